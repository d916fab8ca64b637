// Rect nodes of the UI: where a UI object sits inside its parent's rectangle (anchors, pivot,
// anchored position, size delta). Canvas space is in canvas units with y up; the canvas maps it
// onto screen pixels (top-left origin), so a node's world position is its screen point.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <array>

namespace tr::ui {

class Canvas;

// An axis-aligned rectangle: min corner and size (y up in canvas space).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  static Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

}  // namespace tr::ui

// A rect in a layout: [x, y, width, height].
template <> struct tr::FieldIO<tr::ui::Rect> {
  static void Read(const tr::Json& j, tr::ui::Rect& v, tr::LoadContext& c, const std::string& p) {
    tr::field_detail::ReadFloats(j, &v.x, 4, c, p);
  }
};

namespace tr::ui {

// The Transform's local position stays the truth (tweens may move it directly); the anchored
// position is read and written through it. When the anchor reference point moves (screen
// resize, parent resized, anchors changed), the local position follows so the anchored position
// is kept.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  // Size minus the size of the anchor box (the plain size when both anchors are together).
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition();
  void SetAnchoredPosition(Vec2 p);
  // Sets sizeDelta so the rect gets this size under its current anchors.
  void SetSize(Vec2 size);
  // Stretches over the whole parent (anchors 0..1, no size delta, centred).
  void StretchToParent();

  // Size in canvas units.
  Vec2 size() const;
  // The rect in this node's own space, relative to its pivot.
  Rect rect() const;
  // Corners in screen pixels, in the order top-left, top-right, bottom-right, bottom-left.
  std::array<Vec2, 4> ScreenCorners() const;
  // Screen-pixel bounding box of the corners: x, y are the top-left corner (y down).
  Rect ScreenBounds() const;
  // The screen point in this node's own space (through rotations), or false when the rect is
  // seen edge-on.
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  RectTransform* parentRect() const;
  // Nearest canvas at or above this node.
  Canvas* canvas() const;

  // Follows a moved anchor reference point; the UI system calls it on every node each frame.
  void Sync();

  static void Reflect(Fields<RectTransform>& f);
  void Awake() override;

 private:
  Vec2 AnchorReference() const;
  // From a template: applied once the node sits in its final place (NaN when not given).
  Vec2 templateAnchored_{NAN, NAN};
  Vec2 lastRef_{0, 0};
  const Transform* lastParent_ = nullptr;
  bool synced_ = false;
};

}  // namespace tr::ui
