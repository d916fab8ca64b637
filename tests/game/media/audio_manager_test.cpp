// AudioManager and AudioPlayer, headless: set-up of the two registries, fades that reach their
// targets over their times, plays that do not interrupt, the saved sound switch, and pauses.
#include "engine/audio/audio_output.h"
#include "engine/core/time.h"
#include "engine/storage/prefs.h"
#include "game/media/audio_manager.h"
#include "game/media/audio_register.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace tr {
namespace {

// A constant signal, since only its length matters here: 0.5 s makes 22050 samples and lasts 30
// frames.
AudioClipRef Clip(const std::string& name, float seconds) {
  return AudioClip::FromFloat(name, std::vector<float>(size_t(seconds * 44100), 0.1f));
}

// Drives one manager by hand, with its own clock and scene. Time moves only when Frame() runs, so
// fades and clip ends can be counted in exact frames.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Use(nullptr);
    AudioOutput::Open(true);
    Time::Use(&clock);
    manager = Make({Clip("CarDriving", 1), Clip("Accel", 1)}, {Clip("Crash", 0.5f), Clip("PickCoin", 0.3f)});
  }
  void TearDown() override {
    // The scene goes first, while the clock is still installed. The clock is a member of the
    // fixture, so the global time source has to let go of it before the fixture is destroyed.
    scene.Clear();
    Time::Use(nullptr);
  }
  // The players exist as soon as this returns, with no frame needed. The scene owns the manager,
  // so the pointer is good only until scene.Clear().
  AudioManager* Make(std::vector<AudioClipRef> bgm, std::vector<AudioClipRef> sounds) {
    GameObject* go = scene.CreateObject("AudioManager");
    go->SetActive(false);  // fields first, then Awake, as a template does
    auto* m = go->AddComponent<AudioManager>();
    m->BGMClip = std::move(bgm);
    m->soundClip = std::move(sounds);
    go->SetActive(true);
    return m;
  }
  // One headless frame: the clock, Update, routines, end of frame.
  void Frame() {
    // The clock advances first so that Update and the routines of this frame see the new time.
    // Routines get both the scaled and the unscaled time, which matters when the time scale is 0.
    clock.BeginFrame(FrameClock::kHeadlessFrameTime);
    scene.RunStarts();
    scene.Update();
    scene.TickRoutines(clock.time(), clock.unscaledTime());
    scene.LateUpdate();
    scene.EndFrame();
  }
  // Frames until `done` holds (at most `limit`); answers how many it took.
  int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    // The condition is tested before the first frame, so 0 means it held already. A result equal
    // to the limit can mean that it never came true.
    int n = 0;
    while (!done() && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  static float Volume(AudioPlayer* p) { return p->audioSource->volume(); }

  FrameClock clock;
  Scene scene{2, "game"};
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, SetUpMakesOneStoppedPlayerPerNameUnderItsHolder) {
  AudioPlayer* car = AudioManager::GetBGMPlayer("CarDriving");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->transform()->parent()->gameObject()->name, "BGMPlayer");
  EXPECT_EQ(car->gameObject()->name, "CarDriving_AudioPlayer");
  EXPECT_EQ(car->audioName, "CarDriving");
  EXPECT_TRUE(car->audioSource->loop());
  EXPECT_FALSE(car->isPlaying());
  AudioPlayer* crash = AudioManager::GetSoundPlayer("Crash");
  ASSERT_NE(crash, nullptr);
  EXPECT_EQ(crash->transform()->parent()->gameObject()->name, "SoundPlayer");
  EXPECT_FALSE(crash->audioSource->loop());
  EXPECT_EQ(manager->transform()->Find("SoundPlayer/PickCoin_AudioPlayer")->gameObject()->name,
            "PickCoin_AudioPlayer");
  // The registries are apart: a sound is no background track.
  EXPECT_EQ(AudioManager::GetBGMPlayer("Crash"), nullptr);
}

TEST_F(AudioManagerTest, FirstClipOfANameWinsAndTheFirstManagerIsTheInstance) {
  // Removes the manager made in SetUp; otherwise that one would be the first and stay the
  // instance.
  scene.Clear();
  AudioManager* first = Make({}, {Clip("Crash", 0.5f), Clip("Crash", 2)});
  Make({}, {Clip("Crash", 3)});
  EXPECT_EQ(AudioManager::Instance, first);
  // 0.5 s rules out both rivals: the 2 s duplicate in the same list and the 3 s clip of the second
  // manager.
  EXPECT_FLOAT_EQ(AudioManager::GetSoundPlayer("Crash")->audioSource->clip()->length(), 0.5f);
}

// The quieter the track, the longer its fade: a volume of 0.3 takes 1 / 0.3 = 3.33 s, which is 200
// frames.
struct FadeCase {
  float maxVolume;
  int frames;  // 1 / maxVolume seconds at 60 frames a second
};

class FadeIn : public AudioManagerTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeIn, RisesLinearlyToFullVolumeInOneOverMaxVolumeSeconds) {
  const FadeCase c = GetParam();
  AudioManager::SetBGMVol("CarDriving", c.maxVolume);
  AudioManager::PlayBGM("CarDriving");
  AudioPlayer* p = AudioManager::GetBGMPlayer("CarDriving");
  EXPECT_TRUE(p->isPlaying());
  EXPECT_TRUE(p->isFadeIn);
  // The volume drops to 0 in the play call itself, before any frame, so no loud first moment is
  // heard.
  EXPECT_EQ(Volume(p), 0.0f);
  for (int i = 0; i < c.frames / 2; ++i) Frame();
  EXPECT_NEAR(Volume(p), c.maxVolume * 0.5f, 0.01f);  // halfway in time: t = 0.5, volume = max x t
  // Half of the frames have run already, so both parts are added: at volume 0.5 that is 60 and
  // about 60 more, 120 in all. One frame of slack covers rounding in the summed frame times.
  int rest = FramesUntil([&] { return !p->isFadeIn; });
  EXPECT_NEAR(c.frames / 2 + rest, c.frames, 1);
  EXPECT_FLOAT_EQ(Volume(p), c.maxVolume);
  EXPECT_FALSE(p->fadeRoutine.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Volumes, FadeIn, ::testing::Values(FadeCase{1, 60}, FadeCase{0.5f, 120}, FadeCase{0.3f, 200}));

TEST_F(AudioManagerTest, StopBGMFadesOutThenStopsAndDeactivates) {
  AudioManager::SetBGMVol("Accel", 0.5f);
  AudioManager::PlayBGMImmediately("Accel");
  AudioPlayer* p = AudioManager::GetBGMPlayer("Accel");
  EXPECT_FLOAT_EQ(Volume(p), 0.5f);
  EXPECT_FALSE(p->isFadeIn);
  // The standard fade-out also lasts 1 / volume seconds, here 2 s or 120 frames. After 60 of them
  // half of the 0.5 is left, 0.25.
  AudioManager::StopBGM("Accel");
  EXPECT_TRUE(p->isFadeOut);
  for (int i = 0; i < 60; ++i) Frame();  // t = 0.5
  EXPECT_NEAR(Volume(p), 0.25f, 0.01f);
  int rest = FramesUntil([&] { return !p->isFadeOut; });
  EXPECT_NEAR(60 + rest, 120, 1);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_FALSE(AudioManager::IsPlayingBGM("Accel"));
}

TEST_F(AudioManagerTest, StopBGMWithFadeTimeIsLinearOverTheGivenTime) {
  AudioManager::PlayBGMImmediately("CarDriving");
  AudioPlayer* p = AudioManager::GetBGMPlayer("CarDriving");
  // The given time replaces the one derived from the volume: 0.5 s is 30 frames, and after 15 of
  // them the volume has gone from 1 to 0.5.
  AudioManager::StopBGMWithFadeTime("CarDriving", 0.5f);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_NEAR(Volume(p), 0.5f, 0.01f);
  EXPECT_NEAR(15 + FramesUntil([&] { return !p->isPlaying(); }), 30, 1);
  EXPECT_FALSE(p->isFadeOut);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(AudioManagerTest, StopImmediatelyAndStopAll) {
  AudioManager::PlayBGMImmediately("CarDriving");
  AudioManager::PlayBGMImmediately("Accel");
  AudioManager::StopBGMImmediately("CarDriving");
  EXPECT_FALSE(AudioManager::IsPlayingBGM("CarDriving"));
  AudioManager::PlayBGMImmediately("CarDriving");
  // A fading track still counts as playing until its fade ends. The later call with true cuts
  // these running fades short.
  AudioManager::StopAllBGM(false);  // with the standard fade
  EXPECT_TRUE(AudioManager::GetBGMPlayer("CarDriving")->isFadeOut);
  EXPECT_TRUE(AudioManager::IsPlayingBGM("Accel"));
  AudioManager::StopAllBGM(true);
  EXPECT_FALSE(AudioManager::IsPlayingBGM("CarDriving"));
  EXPECT_FALSE(AudioManager::IsPlayingBGM("Accel"));
}

TEST_F(AudioManagerTest, PlayBGMOnAPlayingTrackChangesNothingEvenWhileItFadesOut) {
  AudioManager::PlayBGM("CarDriving");
  AudioPlayer* p = AudioManager::GetBGMPlayer("CarDriving");
  for (int i = 0; i < 30; ++i) Frame();
  // Remembered to show that neither play call rewinds the track. The immediate variant does not
  // jump to full volume either, as the fade-in is still running after it.
  float before = p->audioSource->time();
  AudioManager::PlayBGM("CarDriving");
  AudioManager::PlayBGMImmediately("CarDriving");
  EXPECT_TRUE(p->isFadeIn);  // the running fade-in goes on
  EXPECT_FLOAT_EQ(p->audioSource->time(), before);
  FramesUntil([&] { return !p->isFadeIn; });
  AudioManager::StopBGM("CarDriving");
  for (int i = 0; i < 10; ++i) Frame();
  // A play request during a fade-out is dropped and the track still ends. PlayBGMAfresh is the
  // call that brings it back, as the next test shows.
  AudioManager::PlayBGM("CarDriving");
  EXPECT_TRUE(p->isFadeOut);
  // 10 of the 60 fade-out frames have run, which leaves 50.
  EXPECT_NEAR(FramesUntil([&] { return !p->isPlaying(); }), 50, 1);  // the fade-out ran its full second
}

TEST_F(AudioManagerTest, PlayBGMAfreshRestartsFromTheBeginning) {
  AudioManager::PlayBGMImmediately("CarDriving");
  AudioPlayer* p = AudioManager::GetBGMPlayer("CarDriving");
  for (int i = 0; i < 30; ++i) Frame();
  AudioManager::StopBGM("CarDriving");
  Frame();
  AudioManager::PlayBGMAfresh("CarDriving");
  EXPECT_EQ(p->audioSource->time(), 0.0f);
  EXPECT_TRUE(p->isFadeIn);
  EXPECT_FALSE(p->isFadeOut);  // the cut-off fade-out no longer runs
  EXPECT_EQ(Volume(p), 0.0f);
  for (int i = 0; i < 30; ++i) Frame();
  // Called in the middle of the second fade-in: it has to end that fade as well as rewind, or the
  // volume would keep being set from the fade.
  AudioManager::PlayBGMAfreshImmediately("CarDriving");
  EXPECT_EQ(p->audioSource->time(), 0.0f);
  EXPECT_FALSE(p->isFadeIn);
  EXPECT_FLOAT_EQ(Volume(p), 1.0f);
  // Ten seconds, many times the length of the one-second clip.
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_TRUE(p->isPlaying());  // background tracks loop
}

TEST_F(AudioManagerTest, PlaySoundRestartsButNotInterruptLetsItFinish) {
  AudioPlayer* p = AudioManager::GetSoundPlayer("Crash");
  AudioManager::PlaySound("Crash");
  // Sounds start at full volume with no fade.
  EXPECT_FLOAT_EQ(Volume(p), 1.0f);
  for (int i = 0; i < 15; ++i) Frame();
  AudioManager::PlaySoundNotInterrupt("Crash");
  // 15 frames are 0.25 s, so the position shows that the second request did not rewind the clip.
  EXPECT_NEAR(p->audioSource->time(), 0.25f, 1e-3);
  AudioManager::PlaySound("Crash");
  EXPECT_EQ(p->audioSource->time(), 0.0f);
  EXPECT_FALSE(p->audioSource->loop());
  // Counted from the restart: the whole 0.5 s plays again, 30 frames, and then it ends by itself
  // because sounds do not loop.
  EXPECT_NEAR(FramesUntil([&] { return !AudioManager::IsPlayingSound("Crash"); }), 30, 1);
  AudioManager::PlaySoundNotInterrupt("Crash");  // finished: plays again
  EXPECT_TRUE(AudioManager::IsPlayingSound("Crash"));
  AudioManager::StopSound("Crash");
  EXPECT_FALSE(AudioManager::IsPlayingSound("Crash"));
}

TEST_F(AudioManagerTest, StoppingAPlayerThatIsNotPlayingOnlyDeactivatesIt) {
  AudioPlayer* p = AudioManager::GetBGMPlayer("Accel");
  // After set-up a player is stopped but its object is active, so inactive means that it was told
  // to stop or that its fade-out finished.
  ASSERT_TRUE(p->gameObject()->activeSelf());
  AudioManager::StopBGM("Accel");
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_FALSE(p->isFadeOut);
  EXPECT_FALSE(p->fadeRoutine.IsRunning());
  AudioManager::PlayBGMImmediately("Accel");  // playing wakes it again
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(AudioManagerTest, SetVolTakesEffectAtOnceOnlyOnceThePlayerWasUsed) {
  AudioPlayer* p = AudioManager::GetSoundPlayer("PickCoin");
  AudioManager::SetSoundVol("PickCoin", 0.7f);
  // The new maximum is stored even for an unused player, whose source keeps its own volume of 1
  // until the first play.
  EXPECT_FLOAT_EQ(p->_maxVolume, 0.7f);
  EXPECT_FLOAT_EQ(Volume(p), 1.0f);  // never played: only the next play uses it
  AudioManager::PlaySound("PickCoin");
  EXPECT_FLOAT_EQ(Volume(p), 0.7f);
  AudioManager::SetSoundVol("PickCoin", 0.2f);
  EXPECT_FLOAT_EQ(Volume(p), 0.2f);
}

TEST_F(AudioManagerTest, SoundSwitchIsSavedAndSilencesLaterPlays) {
  // Has to be checked before isActive(), which writes the default. The fallback of -5 keeps a
  // missing key apart from any value stored here.
  EXPECT_FALSE(Prefs::HasKey("AudioActive"));
  EXPECT_TRUE(AudioManager::isActive());
  EXPECT_EQ(Prefs::GetInt("AudioActive", -5), 1);  // the first read stored it
  AudioManager::PlayBGMImmediately("CarDriving");
  AudioManager::PlaySound("Crash");
  AudioManager::SetIsActive(false);
  EXPECT_EQ(Prefs::GetInt("AudioActive", -5), 0);
  EXPECT_FALSE(AudioManager::IsPlayingBGM("CarDriving"));  // background tracks stop at once
  // With the switch off, play requests are dropped and not remembered, so switching it on again
  // brings none of them back.
  AudioManager::PlaySound("PickCoin");
  AudioManager::PlayBGMAfresh("Accel");
  EXPECT_FALSE(AudioManager::IsPlayingSound("PickCoin"));
  EXPECT_FALSE(AudioManager::IsPlayingBGM("Accel"));
  AudioManager::SetIsActive(true);
  EXPECT_EQ(Prefs::GetInt("AudioActive", -5), 1);
  EXPECT_FALSE(AudioManager::IsPlayingBGM("CarDriving"));  // nothing restarts by itself
  AudioManager::PlayBGM("CarDriving");
  EXPECT_TRUE(AudioManager::IsPlayingBGM("CarDriving"));
}

TEST_F(AudioManagerTest, StoredZeroOrLessMeansNoSound) {
  // On means greater than zero, not merely nonzero: -1 is off just like 0.
  for (int stored : {0, -1}) {
    Prefs::SetInt("AudioActive", stored);
    EXPECT_FALSE(AudioManager::isActive());
    AudioManager::PlaySound("Crash");
    EXPECT_FALSE(AudioManager::IsPlayingSound("Crash"));
  }
}

TEST_F(AudioManagerTest, FadeStartedWhilePausedCompletesOnlyAfterResume) {
  AudioManager::PlayBGMImmediately("CarDriving");
  AudioPlayer* p = AudioManager::GetBGMPlayer("CarDriving");
  clock.SetTimeScale(0);
  AudioManager::StopBGMWithFadeTime("CarDriving", 0.5f);
  // Five seconds of real frames, ten times the fade, leave the volume at 1 because the fade
  // follows scaled time. After the resume it still needs its full 30 frames.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FLOAT_EQ(Volume(p), 1.0f);
  clock.SetTimeScale(1);
  EXPECT_NEAR(FramesUntil([&] { return !p->isPlaying(); }), 30, 1);
}

TEST_F(AudioManagerTest, UnknownNamesWarnAndDoNothing) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  spdlog::default_logger()->sinks().push_back(sink);
  AudioManager::PlaySound("Nope");
  AudioManager::StopBGMWithFadeTime("Crash", 1);  // a sound, not a background track
  EXPECT_FALSE(AudioManager::IsPlayingBGM("Nope"));
  // Takes off the sink pushed above, which is still the last one. This comes before the checks, so
  // that a failed ASSERT cannot leave it on the shared logger.
  spdlog::default_logger()->sinks().pop_back();
  auto lines = sink->last_formatted();
  // The two calls and the query each log a warning, and the buffer returns them oldest first.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Has not Init: Nope"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Has not Init: Crash"), std::string::npos) << lines[1];
  scene.Clear();  // no manager at all
  // With no instance the static calls must still be harmless: play does nothing and the lookup
  // gives null.
  AudioManager::PlaySound("Crash");
  EXPECT_EQ(AudioManager::GetSoundPlayer("Crash"), nullptr);
}

TEST_F(AudioManagerTest, TemplateListsTheGameClipsByName) {
  scene.Clear();
  // Done before the build, which has to turn the type name and the clip names in the JSON into a
  // component and clips.
  RegisterGameAudio();
  auto file = std::make_shared<TemplateFile>();
  file->file = "scene.json";
  file->text = R"json({"name": "AudioManager", "components": [{"type": "AudioManager",
      "BGMClip": ["CarDriving", "Accel"],
      "soundClip": ["Throw", "Crash", "Rotate", "boomb", "PickCoin", "GetCoin", "levelup", "ClickBtn",
                    "first", "Count Prize (long)", "Click Back (1)"]}]})json";
  file->root = Json::parse(file->text);
  Templates::Build(scene, file, file->root, "", nullptr);
  ASSERT_NE(AudioManager::Instance, nullptr);
  // Looks the players up through the AudioName constants, so a constant whose text differs from
  // the name in the template fails here.
  EXPECT_NE(AudioManager::GetBGMPlayer(AudioName::Driving), nullptr);
  for (const char* n : {AudioName::Jumping, AudioName::OnFloor, AudioName::RotateGetCoin, AudioName::Explore,
                        AudioName::PickCoin, AudioName::GetCoin, AudioName::levelup, AudioName::ClickBtn,
                        AudioName::WinFirst, AudioName::CountCoin, AudioName::ShowBtn})
    EXPECT_NE(AudioManager::GetSoundPlayer(n), nullptr) << n;
  // OnFloor and the clip called "Crash" are the same sound; the constant's name is not the clip's
  // name.
  AudioManager::PlaySound(AudioName::OnFloor);
  EXPECT_TRUE(AudioManager::IsPlayingSound("Crash"));
}

}  // namespace
}  // namespace tr
