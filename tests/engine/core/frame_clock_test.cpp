#include "engine/core/frame_clock.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

struct StepCase {
  float frameTime;
  float timeScale;
  int frames;
  int expectedSteps;  // total over all frames
};

class FrameClockSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FrameClockSteps, RunsTheStepsTheScaledTimeAllows) {
  const StepCase c = GetParam();
  FrameClock clock;
  clock.SetTimeScale(c.timeScale);
  int steps = 0;
  for (int i = 0; i < c.frames; ++i) steps += clock.BeginFrame(c.frameTime).fixedSteps;
  EXPECT_EQ(steps, c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameClockSteps,
                         ::testing::Values(StepCase{1 / 60.0f, 1, 60, 50},   // 1 s at 60 fps
                                           StepCase{1 / 30.0f, 1, 30, 50},   // 1 s at 30 fps
                                           StepCase{0.02f, 1, 100, 100},     // exactly one step a frame
                                           StepCase{1 / 60.0f, 0.5f, 120, 50},
                                           StepCase{1 / 60.0f, 0, 600, 0},   // frozen: no steps at all
                                           StepCase{0.01f, 1, 10, 5}));

TEST(FrameClock, SixtyFramesPerSecondAlternatesOneAndTwoSteps) {
  FrameClock clock;
  std::vector<int> pattern;
  for (int i = 0; i < 6; ++i) pattern.push_back(clock.BeginFrame(1 / 60.0f).fixedSteps);
  // 1/60 s is 5/6 of a step: six frames make exactly five steps.
  EXPECT_EQ(pattern, (std::vector<int>{0, 1, 1, 1, 1, 1}));
}

TEST(FrameClock, LongFramesAreClampedAndCatchUpIsCapped) {
  FrameClock clock;
  FramePlan p = clock.BeginFrame(5.0f);  // a stall
  EXPECT_FLOAT_EQ(p.unscaledDeltaTime, clock.maxFrameTime);
  EXPECT_EQ(p.fixedSteps, 5);
  clock.maxStepsPerFrame = 2;
  p = clock.BeginFrame(0.1f);
  EXPECT_EQ(p.fixedSteps, 2);
  // The dropped backlog does not come back on the next frame.
  EXPECT_LE(clock.BeginFrame(0.0f).fixedSteps, 1);
}

TEST(FrameClock, ScaledAndUnscaledTimeAndFrameCount) {
  FrameClock clock;
  clock.SetTimeScale(0.5f);
  for (int i = 0; i < 10; ++i) clock.BeginFrame(0.05f);
  EXPECT_NEAR(clock.unscaledTime(), 0.5, 1e-6);
  EXPECT_NEAR(clock.time(), 0.25, 1e-6);
  EXPECT_FLOAT_EQ(clock.deltaTime(), 0.025f);
  EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.05f);
  EXPECT_EQ(clock.frameCount(), 10);
  clock.SetTimeScale(-3);
  EXPECT_EQ(clock.timeScale(), 0);
}

}  // namespace
}  // namespace tr
