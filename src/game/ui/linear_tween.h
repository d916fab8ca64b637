// Straight-line tweens for the interface panels (pop-ins, pulses, fades): the value moves by equal
// steps of the interface clock (0.02 a frame while the game is frozen) and ends exactly on its
// target. Start them on the panel that owns the object; hiding the panel stops them.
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
#include <vector>

namespace tr::ui {
class Graphic;
}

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
// Scale from `from` to `to` over `seconds`.
Routine ScaleLinear(Transform* t, float from, float to, float seconds);
// Alpha of each graphic from `from` to `to` over `seconds` (their colours kept).
Routine FadeLinear(std::vector<ui::Graphic*> graphics, float from, float to, float seconds);
// A pulse that never ends: from -> to -> from, `leg` seconds each way.
Routine PulseScaleForever(Transform* t, Vec3 from, Vec3 to, float leg);
Routine PulseEulerForever(Transform* t, Vec3 from, Vec3 to, float leg);

}  // namespace tr
