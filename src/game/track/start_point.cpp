/*
 * Reports a marker's place and holder straight from its transform, so (2, 5, 30) yields (2, 1,
 * 30).
 */
#include "game/track/start_point.h"

namespace tr {

Vec3 StartPoint::position() const {
  Vec3 p = transform()->position();
  return {p.x, 1, p.z};
}

GameObject* StartPoint::parent() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject() : nullptr;
}

void StartPoint::Awake() { gameObject()->SetActive(false); }

}  // namespace tr
