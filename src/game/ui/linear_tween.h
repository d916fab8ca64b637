// Straight-line tweens for the race result and revive panels: the value moves by equal steps of
// the interface clock (0.02 a frame while the game is frozen) and ends exactly on its target.
//
// A routine that awaits another resumes one frame after the other ends, so timed sequences step
// a UiTween in place instead of awaiting nested tweens:
//   apply(0);
//   for (UiTween tw(0.5f); tw.running();) { co_await NextFrame(); apply(tw.Step()); }
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

#include <functional>

namespace tr {

class UiTween {
 public:
  explicit UiTween(float seconds) : seconds_(seconds) {}
  bool running() const { return t_ < seconds_ - kSlack; }
  // One frame of interface time; answers the fraction done, exactly 1 on the last frame.
  float Step();

 private:
  // Steps of 0.02 add up a hair short of their sum in float; this keeps 0.5 s at 25 frames.
  static constexpr float kSlack = 1e-4f;
  float seconds_, t_ = 0;
};

// Calls `apply` with the fraction done from 0 (at once) to 1 (on the last frame).
Routine LinearTween(float seconds, std::function<void(float)> apply);
// A pulse that never ends: from -> to -> from, `leg` seconds each way.
Routine PulseScaleForever(Transform* t, Vec3 from, Vec3 to, float leg);
Routine PulseEulerForever(Transform* t, Vec3 from, Vec3 to, float leg);

}  // namespace tr
