// MotoVehicles: the motorbike. Two visible wheels, each driven by a pair of wheel colliders side by
// side (so the bike stands), a handlebar that turns with the heading, and a backward air spin.
#pragma once
#include "game/vehicles/vehicles.h"

namespace tr {

class MotoVehicles : public Vehicles {
 public:
  Transform* carModel = nullptr;  // not used by the controller
  Transform* motoHead = nullptr;  // handlebar and front fork

  void RotateCar() override;
  void RuningToJumping() override;
  void ModelFollowCollider() override;
  void ShowEffect(bool on) override;
  void StuntJump() override;

  static void Reflect(Fields<MotoVehicles>& f) {
    f.Base<Vehicles>();
    f("carModel", &MotoVehicles::carModel)("motoHead", &MotoVehicles::motoHead);
  }
};

}  // namespace tr
