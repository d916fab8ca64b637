// Vehicles with the bounce skill: they never crash out. Off the band or below the road they
// fly back to the middle of the track in 1 s; lying turned over they hop and turn upright in 1 s.
// BounceCar is the car, BounceMoto the motorbike.
#pragma once
#include "game/vehicles/moto_vehicles.h"
#include "game/vehicles/vehicles.h"

namespace tr {

class BounceCar : public Vehicles {
 public:
  RoutineHandle backToRace, turnBackUp;

  void Update() override;
  bool IsTurnOver(bool isFloat) override { return false; }

  static void Reflect(Fields<BounceCar>& f) { f.Base<Vehicles>(); }
};

class BounceMoto : public MotoVehicles {
 public:
  RoutineHandle backToRace, turnBackUp;

  void Update() override;
  bool IsTurnOver(bool isFloat) override { return false; }

  static void Reflect(Fields<BounceMoto>& f) { f.Base<MotoVehicles>(); }
};

namespace bounce_detail {
// Seconds each recovery takes.
constexpr float kRecoverTime = 1;
// After the base update: starts the recovery the vehicle needs, if it is not already running.
void Recover(Vehicles& v, RoutineHandle& backToRace, RoutineHandle& turnBackUp, bool moto);
// Where a car is put back: the centre of the road at z, 2 above it, or behind a gap at z.
Vec3 RoadPointAtOrBehind(float z);
Routine BackToRace(Vehicles& v, RoutineHandle& handle, bool moto);
Routine TurnBackUp(Vehicles& v, RoutineHandle& handle, bool moto);
}  // namespace bounce_detail

}  // namespace tr
