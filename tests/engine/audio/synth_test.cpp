// Synthesis helpers: closing a loop joins its end to its start, ends fade to silence.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tr::synth {
namespace {

// A tone whose period does not divide the loop: cut plainly, the seam jumps.
std::vector<float> OffGridTone(size_t frames) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = std::sin(kTwoPi * 97.3f * float(i) / kRate);
  return s;
}

TEST(Synth, CloseLoopJoinsTheEndToTheStart) {
  const size_t loop = 22050;
  const float usualStep = kTwoPi * 97.3f / kRate;  // steepest step of the tone itself
  for (bool equalPower : {false, true}) {
    SCOPED_TRACE(equalPower ? "equal power" : "linear");
    std::vector<float> cut = OffGridTone(loop);
    ASSERT_GT(std::abs(cut[0] - cut[loop - 1]), 10 * usualStep);  // the fault being fixed
    std::vector<float> s = OffGridTone(loop + 4410);
    CloseLoop(s, loop, equalPower);
    ASSERT_EQ(s.size(), loop);
    EXPECT_LE(std::abs(s[0] - s[loop - 1]), usualStep * 1.01f);
    for (size_t i = 1; i < loop; ++i) ASSERT_LE(std::abs(s[i] - s[i - 1]), 2 * usualStep) << i;
  }
}

TEST(Synth, FadeEndsStartsAndStopsOnSilence) {
  std::vector<float> s(4410, 1.0f);
  FadeEnds(s, 0.01f, 0.02f);
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_EQ(s.back(), 0.0f);
  EXPECT_FLOAT_EQ(s[2205], 1.0f);
  for (size_t i = 1; i < 441; ++i) ASSERT_GE(s[i], s[i - 1]);
}

TEST(Synth, FilterPassesItsBandAndDampsTheRest) {
  auto gain = [](float hz) {
    Filter f;
    f.Set(1000, 1);
    float peak = 0;
    for (size_t i = 0; i < size_t(kRate); ++i) {
      f.Process(std::sin(kTwoPi * hz * float(i) / kRate));
      if (i > size_t(kRate) / 2) peak = std::max(peak, std::abs(f.band));
    }
    return peak;
  };
  EXPECT_NEAR(gain(1000), 1.0f, 0.05f);
  EXPECT_LT(gain(100), 0.15f);
  EXPECT_LT(gain(10000), 0.15f);
}

}  // namespace
}  // namespace tr::synth
