// GuideAI: the tutorial's opponent driver. It keeps near the player, driving on while less than
// stopDistance ahead and letting the car slow down beyond, gives one spin command as the car
// leaves the ground, and never steers sideways.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

class Vehicles;

class GuideAI : public Component {
 public:
  Vehicles* car = nullptr;
  float stopDistance = 20;
  bool wasFloating = false;

  void Awake() override;
  // Driving commands go with the physics steps, as every driver's do: a frozen race gets none.
  void FixedUpdate() override;

  static void Reflect(Fields<GuideAI>& f) { f("stopDistance", &GuideAI::stopDistance); }
};

}  // namespace tr
