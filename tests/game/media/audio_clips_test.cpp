// The synthesised sounds: every name has one, the game plays exactly them from their baked files,
// the loops run on through their seam without a step or a dip, and the one-shots start and stop
// on silence.
#include "game/media/audio_clips.h"

#include "engine/core/paths.h"
#include "game/media/audio_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace tr {
namespace {

float Rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
  return float(std::sqrt(sum / double(count)));
}

// The clips are made once for all tests here.
const AudioClipRef& Get(const std::string& name) {
  static std::map<std::string, AudioClipRef> made;
  auto& c = made[name];
  if (!c) c = MakeGameAudioClip(name);
  return c;
}

std::vector<std::string> AllNames() {
  auto v = GameBgmClipNames();
  for (auto& n : GameSoundClipNames()) v.push_back(n);
  return v;
}

TEST(GameAudioClips, EveryNamedSoundExistsAndIsAudible) {
  EXPECT_EQ(AllNames().size(), 13u);
  for (const std::string& name : AllNames()) {
    SCOPED_TRACE(name);
    const AudioClipRef& c = Get(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), name);
    EXPECT_EQ(c->channels(), 1);
    EXPECT_EQ(c->frequency(), 44100);
    EXPECT_GT(c->length(), 0.05f);
    float peak = 0;
    for (float s : c->data()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 0.9f + 1e-5f);  // headroom for several at once
    EXPECT_GT(Rms(c->data(), 0, c->data().size()), 0.03f);
  }
  EXPECT_EQ(MakeGameAudioClip("NoSuchSound"), nullptr);
}

// The length the game reads without making a sound is the length the sound has once made, and
// the samples it plays, read from the committed baked files, are the ones made.
TEST(GameAudioClips, EveryDeferredClipHasTheLengthAndSamplesOfTheMadeOne) {
  for (const std::string& name : AllNames()) {
    SCOPED_TRACE(name);
    AudioClipRef d = DeferGameAudioClip(name);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->ready());
    EXPECT_EQ(d->samples(), Get(name)->samples());
    EXPECT_EQ(d->data(), Get(name)->data());
  }
  EXPECT_EQ(DeferGameAudioClip("NoSuchSound"), nullptr);
}

// Where the baked files are missing or are not the sound, the game makes the sound itself.
TEST(GameAudioClips, ASoundWhoseBakedFileCannotBeUsedIsMadeInstead) {
  test::TempDir assets;
  const std::string committed = paths::Assets();
  paths::SetAssets(assets.path());
  std::filesystem::create_directories(BakedSoundFolder());
  // Crash: a file of another sound's length; Rotate: not a WAV; the rest: no file at all.
  std::filesystem::copy_file(BakedSoundFile(committed + "/audio", AudioName::Throw),
                             BakedSoundFile(BakedSoundFolder(), AudioName::Crash));
  std::ofstream(BakedSoundFile(BakedSoundFolder(), AudioName::Rotate)) << "not a sound";
  for (const char* name : {AudioName::Crash, AudioName::Rotate, AudioName::CarDriving}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DeferGameAudioClip(name)->data(), Get(name)->data());
  }
  paths::SetAssets(committed);
}

TEST(GameAudioClips, MakingIsDeterministic) {
  EXPECT_EQ(MakeGameAudioClip(AudioName::boomb)->data(), Get(AudioName::boomb)->data());
  EXPECT_EQ(MakeGameAudioClip(AudioName::Accel)->data(), Get(AudioName::Accel)->data());
}

class LoopSeam : public ::testing::TestWithParam<std::string> {};

// Across the seam the clip must step and bend no more than it does just before and after it:
// a cut tone or rumble shows as a kink well beyond its neighbours.
void ExpectSmoothSeam(const std::vector<float>& s) {
  const size_t n = s.size(), near = 300;
  auto at = [&](size_t i) { return s[i % n]; };  // the clip played twice in a row
  float step = 0, bend = 0, seamStep = std::abs(at(n) - at(n - 1)), seamBend = 0;
  for (size_t i = n - near; i < n + near; ++i) {
    float b = std::abs(at(i + 1) - 2 * at(i) + at(i - 1));
    if (i == n - 1 || i == n) {
      seamBend = std::max(seamBend, b);
      continue;
    }
    bend = std::max(bend, b);
    if (i != n - 1) step = std::max(step, std::abs(at(i + 1) - at(i)));
  }
  EXPECT_LE(seamStep, 1.5f * step);
  EXPECT_LE(seamBend, 1.5f * bend);
}

TEST_P(LoopSeam, RunsOnFromTheLastSampleIntoTheFirst) {
  const std::vector<float>& s = Get(GetParam())->data();
  const size_t n = s.size();
  ExpectSmoothSeam(s);
  // No dip or swell in loudness across the seam.
  const size_t w = 2205;  // 50 ms
  float end = Rms(s, n - w, w), start = Rms(s, 0, w), middle = Rms(s, n / 2, w);
  EXPECT_NEAR(end / start, 1.0f, 0.3f);
  EXPECT_NEAR(start / middle, 1.0f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopSeam, ::testing::Values(AudioName::CarDriving, AudioName::Accel));

class OneShot : public ::testing::TestWithParam<std::string> {};

TEST_P(OneShot, StartsAndEndsOnSilence) {
  const std::vector<float>& s = Get(GetParam())->data();
  EXPECT_LT(std::abs(s.front()), 1e-3f);
  EXPECT_LT(std::abs(s.back()), 1e-3f);
  // The last 5 ms are already quiet: the sound has died away, it is not cut.
  EXPECT_LT(Rms(s, s.size() - 220, 220), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Sounds, OneShot, ::testing::ValuesIn(GameSoundClipNames()),
                         [](const auto& info) {
                           std::string n;
                           for (char c : info.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
}  // namespace tr
