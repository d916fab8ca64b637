/*
 * Makes the vehicle components known by name to the template loader and gives the race flow a
 * callback that answers where the player's vehicle is. It also has the static player state cleared
 * on a statics reset, since that state outlives a scene.
 */
#include "game/vehicles/register.h"

#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/game_manager.h"
#include "game/vehicles/autopilot.h"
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
  ComponentRegistry::Register<Autopilot>("Autopilot");
  ComponentRegistry::Register<TireIndentation>("TireIndentation");
  ComponentRegistry::Register<PlaygroundDirector>("PlaygroundDirector");
  ComponentRegistry::Register<PlaygroundCamera>("PlaygroundCamera");
  // Looks the player up at each call instead of capturing a pointer, so a respawned vehicle is
  // found. Without a player or car it returns false and leaves out untouched.
  GameManager::playerPosition = [](Vec3& out) {
    Player* p = Player::GetPlayer();
    if (!p || !p->car) return false;
    out = p->position();
    return true;
  };
  // BuildPlayground runs this function on each build; the flag keeps the reset from being added
  // again.
  static bool resetInstalled = false;
  if (!resetInstalled) {
    SceneManager::AddStaticsReset([] {
      Player::Instance = nullptr;
      Player::awaitedFinger = FingerWait::None;
    });
    resetInstalled = true;
  }
}

}  // namespace tr
