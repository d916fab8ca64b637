// AudioSource on the silent output: playback follows the game's real-time clock, so clips end
// and loops run on as with a device; the object's active state starts and stops the sound.
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

// Each test gets its own clock and scene, with Time reading that clock, so playback moves on only
// when the test calls Frames.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioOutput::Open(true);
    Time::Use(&clock);
  }
  // The clock is a member of the fixture and dies with it, so Time must let go of it first.
  void TearDown() override { Time::Use(nullptr); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) clock.BeginFrame(FrameClock::kHeadlessFrameTime);
  }
  // The object stays inactive until the component is set up, so activation finds the clip in place
  // and playOnAwake off. The sound then starts only when the test calls Play.
  AudioSource* Source(AudioClipRef clip, bool loop = false) {
    GameObject* go = scene.CreateObject("src");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(std::move(clip));
    s->SetLoop(loop);
    go->SetActive(true);
    return s;
  }
  // Mono at 44100 Hz: 0.5 s makes 22050 samples.
  static AudioClipRef Clip(float seconds) {
    return AudioClip::FromFloat("tone", std::vector<float>(size_t(seconds * 44100), 0.1f));
  }
  FrameClock clock;
  Scene scene{1, "audio"};
};

TEST_F(AudioSourceTest, SilentOutputPlaysClipsToTheirEndOnTheClock) {
  ASSERT_TRUE(AudioOutput::silent());
  AudioSource* s = Source(Clip(0.5f));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // Frames last 1/60 s, so 15 of them make 0.25 s.
  Frames(15);
  EXPECT_NEAR(s->time(), 0.25f, 1e-4);
  Frames(14);  // 29 frames: 0.483 s
  EXPECT_TRUE(s->isPlaying());
  Frames(2);  // 0.517 s
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowPlayback) {
  AudioSource* s = Source(Clip(0.5f));
  s->Play();
  // Scaled time stands still at 0, yet 31 frames are 0.517 s of real time, enough to end the 0.5 s
  // clip.
  clock.SetTimeScale(0);
  Frames(31);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopRunsOnAndPitchSpeedsItUp) {
  AudioSource* s = Source(Clip(0.5f), true);
  s->SetPitch(2);
  s->Play();
  Frames(60 * 10 + 6);  // 10.1 s at double speed: 20.2 s of clip
  EXPECT_TRUE(s->isPlaying());
  // 20.2 s is 40 full rounds of the 0.5 s clip plus 0.2 s, and time() reports the place within the
  // round.
  EXPECT_NEAR(s->time(), 0.2f, 1e-3);
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysWhenPlayOnAwake) {
  AudioSource* s = Source(Clip(2));
  s->Play();
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject()->SetActive(true);
  EXPECT_FALSE(s->isPlaying());  // playOnAwake is off
  s->playOnAwake = true;
  // Activation is what starts the sound, so the object has to go off and on again after the flag
  // is set.
  s->gameObject()->SetActive(false);
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndPlayRestarts) {
  AudioSource* s = Source(Clip(2));
  s->Play();
  Frames(30);
  s->Pause();
  // These 5 s are longer than the whole clip: if the pause let time run, the position could not
  // still be the 0.5 s reached after 30 frames.
  Frames(300);
  EXPECT_FALSE(s->isPlaying());
  s->UnPause();
  EXPECT_NEAR(s->time(), 0.5f, 1e-4);
  s->Play();
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingAndValuesAreClamped) {
  AudioSource* s = Source(nullptr);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  s->SetVolume(3);
  EXPECT_EQ(s->volume(), 1.0f);
  // NaN fails every ordering comparison and would slip through a plain clamp, so it needs its own
  // result, silence.
  s->SetVolume(NAN);
  EXPECT_EQ(s->volume(), 0.0f);
}

TEST_F(AudioSourceTest, TemplatesNameClipsAndUnknownNamesAreErrors) {
  RegisterAudioComponents();
  AudioClips::Add(AudioClip::FromFloat("Beep", std::vector<float>(4410, 0.1f)));
  auto file = std::make_shared<TemplateFile>();
  file->file = "mem.json";
  file->text = R"({"name": "Horn", "components": [{"type": "AudioSource", "clip": "Audio/Beep", "volume": 0.4,
                   "loop": true, "playOnAwake": true}]})";
  file->root = Json::parse(file->text);
  GameObject* go = Templates::Build(scene, file, file->root, "", nullptr);
  auto* s = go->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  // The template asks for "Audio/Beep" and gets the clip added as "Beep": the folder part doesn't
  // count in the lookup.
  EXPECT_EQ(s->clip()->name(), "Beep");
  EXPECT_FLOAT_EQ(s->volume(), 0.4f);
  EXPECT_TRUE(s->isPlaying());
  file->text = R"({"components": [{"type": "AudioSource", "clip": "Nope"}]})";
  file->root = Json::parse(file->text);
  try {
    Templates::Build(scene, file, file->root, "", nullptr);
    // Reached only if Build accepts the unknown clip. The error must give both the clip name and
    // the JSON path of the bad value, so that a template's author can find it.
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("no audio clip named 'Nope'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("/components/0/clip"), std::string::npos) << e.what();
  }
  // The clip list is static and would otherwise carry "Beep" into later tests.
  AudioClips::Clear();
}

}  // namespace
}  // namespace tr
