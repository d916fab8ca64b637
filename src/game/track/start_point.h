// StartPoint: a place where a vehicle may be put (start slots, opponents' creation points). The
// marker hides its own object as soon as it exists; its position stays readable.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

class StartPoint : public Component {
 public:
  bool isPlayer = false;

  // World x and z of the marker, y fixed at 1.
  Vec3 position() const;
  // The object that directly holds the marker.
  GameObject* parent() const;

  void Awake() override;

  static void Reflect(Fields<StartPoint>& f) { f("isPlayer", &StartPoint::isPlayer); }
};

}  // namespace tr
