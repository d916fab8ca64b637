// RotateSelf: turns its object steadily about an axis of its own (rings, halos, spinning icons).
#pragma once
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace tr {

class RotateSelf : public Component {
 public:
  float speed = 90;       // degrees per second
  Vec3 axis{0, 1, 0};     // in the object's own space

  void Update() override;

  static void Reflect(Fields<RotateSelf>& f) { f("speed", &RotateSelf::speed)("axis", &RotateSelf::axis); }
};

}  // namespace tr
