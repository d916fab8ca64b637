// Game-wide access to the running frame clock (scaled and real time, time scale, frame count).
#pragma once
#include "engine/core/frame_clock.h"

namespace tr {

class Time {
 public:
  static FrameClock& clock();
  // Points the game at another clock (a test's own); nullptr returns to the default one.
  static void Use(FrameClock* c);
  static float deltaTime() { return inFixedStep ? FrameClock::kFixedDeltaTime : clock().deltaTime(); }
  static float unscaledDeltaTime() { return clock().unscaledDeltaTime(); }
  static float fixedDeltaTime() { return clock().fixedDeltaTime(); }
  static float timeScale() { return clock().timeScale(); }
  static void SetTimeScale(float s) { clock().SetTimeScale(s); }
  static double time() { return clock().time(); }
  static double unscaledTime() { return clock().unscaledTime(); }
  static int64_t frameCount() { return clock().frameCount(); }
  // While fixed steps run, deltaTime answers the fixed step, as game code expects there.
  static bool inFixedStep;
};

}  // namespace tr
