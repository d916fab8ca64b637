// The frame clock: the one place that decides how many fixed physics steps a frame runs.
#pragma once
#include <cstdint>

namespace tr {

// What one frame does: how many fixed steps, and the scaled and unscaled frame times.
struct FramePlan {
  int fixedSteps = 0;
  float deltaTime = 0;          // scaled, clamped frame time
  float unscaledDeltaTime = 0;  // clamped frame time before the time scale
};

class FrameClock {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

  // Starts a frame of `realSeconds` wall time; returns its plan and advances the clock.
  FramePlan BeginFrame(float realSeconds);

  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float timeScale() const { return timeScale_; }
  float deltaTime() const { return plan_.deltaTime; }
  float unscaledDeltaTime() const { return plan_.unscaledDeltaTime; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  double time() const { return time_; }                  // scaled seconds since start
  double unscaledTime() const { return unscaledTime_; }  // real seconds since start
  double fixedTime() const { return fixedTime_; }
  int64_t frameCount() const { return frameCount_; }

  // Longest frame accepted; a longer one (a stall, a debugger) is clamped to this.
  float maxFrameTime = 0.1f;
  // Most fixed steps one frame may run; the rest of the backlog is dropped.
  int maxStepsPerFrame = 5;

 private:
  float timeScale_ = 1;
  double accumulator_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  int64_t frameCount_ = 0;
  FramePlan plan_;
};

}  // namespace tr
