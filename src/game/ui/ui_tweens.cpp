/*
 * Each tween writes its start value, then advances once per frame by interface time until its
 * duration has passed; the pulse is built by awaiting the scale tween in alternating directions.
 */
#include "game/ui/ui_tweens.h"

#include "engine/ui/graphic.h"
#include "game/ui/panel_ani.h"

#include <algorithm>

namespace tr {

Routine ScaleLinear(Transform* t, float from, float to, float seconds) {
  t->SetLocalScale(Vec3(from));
  for (float e = 0; e < seconds;) {
    co_await NextFrame();
    e += UiDeltaTime();
    // The lerp does not clamp, so progress is capped here: 0.6 s into a 0.5 s tween gives 1, not
    // 1.2.
    t->SetLocalScale(Vec3(mathf::LerpUnclamped(from, to, std::min(1.0f, e / seconds))));
  }
  // With zero or negative seconds the loop is skipped and this line alone sets the scale.
  t->SetLocalScale(Vec3(to));
}

Routine PulseForever(Transform* t, float peak, float half) {
  if (half <= 0) co_return;  // a pulse of no length would never yield
  while (true) {
    co_await ScaleLinear(t, 1, peak, half);
    co_await ScaleLinear(t, peak, 1, half);
  }
}

// The list is taken by value so that it lives in the coroutine across its waits; null entries are
// skipped.
Routine FadeLinear(std::vector<ui::Graphic*> graphics, float from, float to, float seconds) {
  auto apply = [&](float a) {
    for (ui::Graphic* g : graphics)
      if (g) g->SetAlpha(a);
  };
  apply(from);
  for (float e = 0; e < seconds;) {
    co_await NextFrame();
    e += UiDeltaTime();
    apply(mathf::LerpUnclamped(from, to, std::min(1.0f, e / seconds)));
  }
  apply(to);
}

}  // namespace tr
