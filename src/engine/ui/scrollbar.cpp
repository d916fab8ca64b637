/*
 * Turns a value and a size into the handle's anchors, working them out afresh on each update from
 * the stored numbers and the direction.
 */
#include "engine/ui/scrollbar.h"

#include <cmath>

namespace tr::ui {

void Scrollbar::Reflect(Fields<Scrollbar>& f) {
  f("handleRect", &Scrollbar::handleRect)("direction", &Scrollbar::direction)("value", &Scrollbar::value_)(
      "size", &Scrollbar::size_);
}

void Scrollbar::SetValue(float v) {
  value_ = std::isnan(v) ? 0.0f : mathf::Clamp01(v);
  UpdateVisuals();
}

void Scrollbar::SetSize(float s) {
  size_ = std::isnan(s) ? 0.0f : mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  if (!handleRect) return;
  int axis = direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft ? 0 : 1;
  bool reversed = direction == ScrollDirection::RightToLeft || direction == ScrollDirection::TopToBottom;
  // Clamped again because Reflect binds the fields directly, so loaded numbers bypass the setters.
  float v = mathf::Clamp01(value_), s = mathf::Clamp01(size_);
  float moved = v * (1 - s);
  Vec2 lo(0, 0), hi(1, 1);
  // Value 0.5 with size 0.2 moves the handle 0.4, so it spans 0.4 to 0.6. Reversed, value 0 puts
  // it at 0.8 to 1.
  lo[axis] = reversed ? 1 - moved - s : moved;
  hi[axis] = lo[axis] + s;
  handleRect->anchorMin = lo;
  handleRect->anchorMax = hi;
}

}  // namespace tr::ui
