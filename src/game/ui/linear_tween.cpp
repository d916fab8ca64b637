/*
 * Moves interface values along straight lines over time. A UiTween adds up frame time, and the
 * coroutines hand the fraction it answers to a callback that writes a scale, an angle or an alpha.
 * The one-way tweens are LinearTween with a callback of their own, and the endless ones share
 * PulseForever, which plays the same callback forwards and then backwards.
 */
#include "game/ui/linear_tween.h"

#include "engine/ui/graphic.h"
#include "game/ui/panel_ani.h"

#include <algorithm>

namespace tr {

float UiTween::Step() {
  t_ += UiDeltaTime();
  return running() ? std::min(1.0f, t_ / seconds_) : 1.0f;
}

Routine LinearTween(float seconds, std::function<void(float)> apply) {
  apply(0);
  for (UiTween tw(seconds); tw.running();) {
    co_await NextFrame();
    apply(tw.Step());
  }
  // With a duration of zero the loop above never runs, so this call is what still brings the value
  // to its end.
  apply(1);
}

Routine ScaleLinear(Transform* t, float from, float to, float seconds) {
  return LinearTween(seconds, [t, from, to](float k) { t->SetLocalScale(Vec3(glm::mix(from, to, k))); });
}

Routine FadeLinear(std::vector<ui::Graphic*> graphics, float from, float to, float seconds) {
  return LinearTween(seconds, [graphics = std::move(graphics), from, to](float k) {
    for (ui::Graphic* g : graphics)
      if (g) g->SetAlpha(glm::mix(from, to, k));
  });
}

namespace {
Routine PulseForever(float leg, std::function<void(float)> apply) {
  while (true) {
    for (bool back : {false, true}) {
      apply(back ? 1 : 0);
      for (UiTween tw(leg); tw.running();) {
        co_await NextFrame();
        float k = tw.Step();
        apply(back ? 1 - k : k);
      }
    }
    if (leg <= 0) co_await NextFrame();  // a zero leg must still give the frame back
  }
}
}  // namespace

Routine PulseScaleForever(Transform* t, Vec3 from, Vec3 to, float leg) {
  return PulseForever(leg, [t, from, to](float k) { t->SetLocalScale(glm::mix(from, to, k)); });
}

Routine PulseEulerForever(Transform* t, Vec3 from, Vec3 to, float leg) {
  return PulseForever(leg, [t, from, to](float k) { t->SetLocalEulerAngles(glm::mix(from, to, k)); });
}

}  // namespace tr
