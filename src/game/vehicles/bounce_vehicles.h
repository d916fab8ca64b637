// Vehicles with the bounce skill: they never crash out. Off the band or below the road, or held
// up on a wall's top or a rail, they fly back to the middle of the track in 1 s; lying turned
// over on the road they hop and turn upright in 1 s. BounceCar is the car, BounceMoto the
// motorbike.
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
// A vehicle turned over with the road no further below it than this is turned upright there.
constexpr float kRoadBelow = 2;
// After the base update: starts the recovery the vehicle needs, if it is not already running.
void Recover(Vehicles& v, RoutineHandle& backToRace, RoutineHandle& turnBackUp, bool moto);
// Where a car whose probe box is `size` is put back: 2 above the centre of the road at z, or
// behind it, where the road runs on clear of gaps and walls (FindRoadSpot).
Vec3 RoadPointAtOrBehind(float z, const Vec3& size);
Routine BackToRace(Vehicles& v, RoutineHandle& handle, bool moto);
Routine TurnBackUp(Vehicles& v, RoutineHandle& handle, bool moto);
}  // namespace bounce_detail

}  // namespace tr
