/*
 * Derives a node's size and position from its parent's rect through anchors, pivot and sizeDelta,
 * and maps between local space and the screen. The Transform's local position is what is stored;
 * the anchored position is its offset from AnchorReference. Sync remembers the last reference and
 * moves the node when that changes, so it has to run before lastRef_ is used.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"

#include <cmath>

namespace tr::ui {

void RectTransform::Reflect(Fields<RectTransform>& f) {
  f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot)(
      "sizeDelta", &RectTransform::sizeDelta)("anchoredPosition", &RectTransform::templateAnchored_);
}

void RectTransform::Awake() {
  if (!std::isnan(templateAnchored_.x)) {
    Vec2 p = templateAnchored_;
    // NaN means no position is waiting, so the one from the layout is applied only once.
    templateAnchored_ = Vec2(NAN);
    SetAnchoredPosition(p);
  } else if (transform()->localPosition() == Vec3(0)) {
    // No position given: the node sits at its anchors, not at its parent's pivot.
    SetAnchoredPosition({0, 0});
  }
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Vec2 RectTransform::size() const {
  if (auto* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->size();
  RectTransform* p = parentRect();
  Vec2 ps = p ? p->size() : Vec2(0);
  // Recurses up to the root canvas or the topmost rect. In a parent 1000 wide, anchors 0.25 to
  // 0.75 and a sizeDelta of 20 give 520.
  return ps * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSize(Vec2 s) {
  RectTransform* p = parentRect();
  Vec2 ps = p ? p->size() : Vec2(0);
  // The inverse of size(): asking for 300 in that same parent stores -200.
  sizeDelta = s - ps * (anchorMax - anchorMin);
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {0, 0};
  // Comes after the anchors and pivot, because the reference is computed from them.
  SetAnchoredPosition({0, 0});
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return {0, 0};
  Vec2 ps = p->size();
  Vec2 boxMin = -p->pivot * ps + anchorMin * ps;
  Vec2 boxSize = (anchorMax - anchorMin) * ps;
  // In a parent 1000 wide with pivot 0.5, anchors 0.25 to 0.75 start at -250 and span 500, so an
  // own pivot of 0.5 gives 0.
  return boxMin + boxSize * pivot;
}

void RectTransform::Sync() {
  if (auto* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // placed by the canvas
  Vec2 ref = AnchorReference();
  const Transform* par = transform()->parent();
  // A new parent keeps the local position as it was set; only a moved reference shifts it.
  if (synced_ && par == lastParent_ && ref != lastRef_) {
    Vec3 lp = transform()->localPosition();
    // Shifting by the difference keeps the anchored offset: when the reference goes from 500 to
    // 540, a node at 520 moves to 560.
    transform()->SetLocalPosition({lp.x + ref.x - lastRef_.x, lp.y + ref.y - lastRef_.y, lp.z});
  }
  lastRef_ = ref;
  lastParent_ = par;
  synced_ = true;
}

Vec2 RectTransform::anchoredPosition() {
  Sync();
  Vec3 lp = transform()->localPosition();
  return Vec2(lp.x, lp.y) - lastRef_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  // Brings lastRef_ up to date first; any shift it makes in x and y is overwritten below, while z
  // is kept.
  Sync();
  Vec3 lp = transform()->localPosition();
  transform()->SetLocalPosition({lastRef_.x + p.x, lastRef_.y + p.y, lp.z});
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
  Rect r = rect();
  Mat4 m = transform()->localToWorldMatrix();
  auto at = [&](float x, float y) {
    Vec4 w = m * Vec4(x, y, 0, 1);
    return Vec2(w.x, w.y);
  };
  // Top-left, top-right, bottom-right, bottom-left: the corner order AddQuad takes.
  return {at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y), at(r.x, r.y)};
}

Rect RectTransform::ScreenBounds() const {
  auto c = ScreenCorners();
  Vec2 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::MinMax(lo, hi);
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
  Mat4 m = transform()->localToWorldMatrix();
  if (std::fabs(glm::determinant(m)) < 1e-12f) return false;  // scaled to nothing
  Mat4 inv = glm::inverse(m);
  // The ray straight into the screen through the point, met with the node's plane.
  Vec4 o = inv * Vec4(screen.x, screen.y, 0, 1);
  // With w = 0 this is a direction, so the translation does not affect it.
  Vec4 d = inv * Vec4(0, 0, 1, 0);
  // The node is seen edge-on, so the ray does not meet its plane at one point.
  if (std::fabs(d.z) < 1e-6f) return false;
  float t = -o.z / d.z;
  local = Vec2(o.x + t * d.x, o.y + t * d.y);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 l;
  // Tested in local space, so a rotated node is hit by its real shape and not by its larger
  // ScreenBounds.
  return ScreenToLocal(screen, l) && rect().Contains(l);
}

}  // namespace tr::ui
