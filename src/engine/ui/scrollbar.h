// A scroll bar that shows a value (0..1) and a size (the handle's share of the track) by
// placing its handle's anchors. It displays; it does not take drags.
#pragma once
#include "engine/ui/enum_field.h"
#include "engine/ui/rect_transform.h"

namespace tr::ui {

enum class ScrollDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Scrollbar : public Component {
 public:
  RectTransform* handleRect = nullptr;
  ScrollDirection direction = ScrollDirection::LeftToRight;

  float value() const { return value_; }
  float size() const { return size_; }
  // Both are clamped to 0..1; the handle moves at once.
  void SetValue(float v);
  void SetSize(float s);
  void UpdateVisuals();

  void Awake() override { UpdateVisuals(); }
  void LateUpdate() override { UpdateVisuals(); }
  static void Reflect(Fields<Scrollbar>& f);

 private:
  float value_ = 0;
  float size_ = 0.2f;
};

}  // namespace tr::ui

TR_UI_ENUM_FIELD(tr::ui::ScrollDirection, {"LeftToRight", tr::ui::ScrollDirection::LeftToRight},
                 {"RightToLeft", tr::ui::ScrollDirection::RightToLeft},
                 {"BottomToTop", tr::ui::ScrollDirection::BottomToTop},
                 {"TopToBottom", tr::ui::ScrollDirection::TopToBottom});
