#include "engine/core/frame_clock.h"

#include <algorithm>

namespace tr {

FramePlan FrameClock::BeginFrame(float realSeconds) {
  FramePlan p;
  p.unscaledDeltaTime = std::clamp(realSeconds, 0.0f, maxFrameTime);
  p.deltaTime = p.unscaledDeltaTime * timeScale_;
  accumulator_ += p.deltaTime;
  // Small tolerance so 1/60 s frames do not drift a step late through float error.
  const double eps = 1e-6;
  while (accumulator_ + eps >= kFixedDeltaTime && p.fixedSteps < maxStepsPerFrame) {
    accumulator_ -= kFixedDeltaTime;
    ++p.fixedSteps;
  }
  if (p.fixedSteps == maxStepsPerFrame && accumulator_ >= kFixedDeltaTime) accumulator_ = 0;
  if (accumulator_ < 0) accumulator_ = 0;
  time_ += p.deltaTime;
  unscaledTime_ += p.unscaledDeltaTime;
  fixedTime_ += p.fixedSteps * double(kFixedDeltaTime);
  ++frameCount_;
  plan_ = p;
  return p;
}

}  // namespace tr
