/*
 * Makes the vehicle components known to the template loader by name and sets which physics layers
 * ignore one another. The names are the strings that templates are matched against, so renaming
 * one here means changing the templates too.
 */
#include "game/vehicles/register.h"

#include "engine/physics/physics.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "game/shared/global_value.h"
#include "game/vehicles/bounce_vehicles.h"
#include "game/vehicles/moto_vehicles.h"
#include "game/vehicles/player.h"
#include "game/vehicles/playground.h"
#include "game/vehicles/tire_indentation.h"
#include "game/vehicles/vehicles.h"

namespace tr {

void RegisterVehicleComponents() {
  ComponentRegistry::Register<Vehicles>("Vehicles");
  ComponentRegistry::Register<MotoVehicles>("MotoVehicles");
  ComponentRegistry::Register<BounceCar>("BounceCar");
  ComponentRegistry::Register<BounceMoto>("BounceMoto");
  ComponentRegistry::Register<Player>("Player");
  ComponentRegistry::Register<TireIndentation>("TireIndentation");
  ComponentRegistry::Register<PlaygroundDirector>("PlaygroundDirector");
  ComponentRegistry::Register<PlaygroundCamera>("PlaygroundCamera");
  // Registration may run many times, once for each sandbox built, but the reset is to be added
  // only once. It clears the static Player state, which would otherwise outlive its scene.
  static bool resetInstalled = false;
  if (!resetInstalled) {
    SceneManager::AddStaticsReset([] {
      Player::Instance = nullptr;
      Player::awaitedFinger = FingerWait::None;
    });
    resetInstalled = true;
  }
}

void SetVehicleLayerCollisions() {
  Physics::IgnoreLayerCollision(GlobalValue::VehicleLayerNumber, GlobalValue::VehicleLayerNumber);
  // TrackLayer and WallLayer are already bit masks, while the vehicle and probe values are layer
  // numbers and need the shift.
  const int probeIgnores = GlobalValue::TrackLayer | GlobalValue::WallLayer | (1 << GlobalValue::VehicleLayerNumber) |
                           (1 << GlobalValue::ProbeLayerNumber);
  for (int layer = 0; layer < 32; ++layer)
    if (probeIgnores & (1 << layer)) Physics::IgnoreLayerCollision(GlobalValue::ProbeLayerNumber, layer);
}

}  // namespace tr
