/*
 * Builds a named test course and keeps a player's vehicle running on it. BuildPlayground registers
 * the components, prepares physics, layers and sound, instantiates the course and hands the
 * options to a director, which spawns the vehicle. A goal or a crash clears GameManager::isGaming,
 * and the director's Update reads that flag to time the next respawn. The camera finds the vehicle
 * through the static Player reference, so it follows each new one without being told.
 */
#include "game/vehicles/playground.h"

#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "game/flow/game_manager.h"
#include "game/settings/setting_manager.h"
#include "game/flow/game_scene.h"
#include "game/shared/global_value.h"
#include "game/media/audio_manager.h"
#include "game/media/audio_register.h"
#include "game/vehicles/player.h"
#include "game/vehicles/register.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_manager.h"

#include <stdexcept>

namespace tr {

const std::vector<std::string>& PlaygroundNames() {
  static const std::vector<std::string> names = {"flat", "ramp", "wall", "gap", "offband"};
  return names;
}

// The driver callback runs after Player is added, so it can find that component on the car.
// Without `player` the callback is ignored.
Vehicles* SpawnVehicle(Scene& scene, int vehicleId, const Vec3& position, const Quat& rotation, bool player,
                       const std::function<void(GameObject& car)>& addDriver) {
  GameObject* go = Templates::Instantiate(scene, GlobalValue::VehiclesPrefabFolder + std::to_string(vehicleId),
                                          position, rotation);
  Vehicles* v = go->GetComponent<Vehicles>();
  if (!v) {
    // The half-made object is removed before the throw, so a bad template leaves nothing behind in
    // the scene.
    scene.DestroyImmediate(go);
    throw std::invalid_argument("vehicle template " + std::to_string(vehicleId) + " has no Vehicles component");
  }
  // The catalogue's handling and skills: the template's own numbers are not the game's.
  VehiclesManager::SetUpFromCatalogue(*v, vehicleId);
  if (player) {
    go->AddComponent<Player>();
    if (addDriver) addDriver(*go);
  }
  return v;
}

namespace {

// The race's sounds, from the game scene's own audio manager (so its clips and volumes are the
// race's), unless the scene has one.
void AddRaceAudio(Scene& scene) {
  // An existing manager is kept, so building a second sandbox does not add another set of sounds.
  if (AudioManager::Instance) return;
  RegisterGameAudio();
  auto game = Templates::Get(kGameSceneTemplate);
  const Json& children = game->root["children"];
  for (size_t i = 0; children.is_array() && i < children.size(); ++i)
    if (children[i].value("name", "") == "AudioManager")
      Templates::Build(scene, game, children[i], "/children/" + std::to_string(i), nullptr);
  GameManager::SetAudioVol();
}

}  // namespace

GameObject* BuildPlayground(Scene& scene, const std::string& name) { return BuildPlayground(scene, name, {}); }

GameObject* BuildPlayground(Scene& scene, const std::string& name, const PlaygroundOptions& options) {
  bool known = false;
  std::string list;
  // The loop runs to the end even after a match, because the same pass gathers the list of names
  // for the error text.
  for (const std::string& n : PlaygroundNames()) {
    known = known || n == name;
    list += (list.empty() ? "" : ", ") + n;
  }
  if (!known) throw std::invalid_argument("no sandbox named '" + name + "' (there are: " + list + ")");
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterVehicleComponents();
  if (!PhysicsWorld::Of(scene)) scene.AddSystem(std::make_unique<PhysicsWorld>(scene));
  RaceEvents::Of(scene);
  SetVehicleLayerCollisions();
  AddRaceAudio(scene);
  // A crash shakes the phone here too.
  if (!SettingManager::Instance) scene.CreateObject("SettingManager")->AddComponent<SettingManager>();

  GameObject* root = Templates::Instantiate(scene, "Scenes/playground/" + name);
  Transform* start = root->transform()->Find("Start");
  auto* director = root->AddComponent<PlaygroundDirector>();
  director->vehicleId = options.vehicleId;
  director->addDriver = options.addDriver;
  director->restartAfterEnd = options.restartAfterEnd;
  // A course with no "Start" child keeps the director's default pose, one metre above the origin.
  if (start) {
    director->startPosition = start->position();
    director->startRotation = start->rotation();
  }
  // Respawn reads the vehicle id, the driver and the start pose from the director, so it has to
  // come after all of them are set.
  director->Respawn();
  if (options.startRace) {
    GameManager::isGaming = true;
    GameManager::isPause = false;
    GameManager::isOutOfGame = false;
    GameManager::isClear = false;
  }
  return root;
}

// The driver is passed on again here because it sits on the car and goes with the old one.
void PlaygroundDirector::Respawn() {
  if (vehicle) scene()->Destroy(vehicle->gameObject());
  vehicle = SpawnVehicle(*scene(), vehicleId, startPosition, startRotation, true, addDriver);
  endedFor_ = 0;
}

// No race manager here: the goal and a crash stop the race as the game's end stops it.
void PlaygroundDirector::ListenToRace(RaceEvents& ev) {
  // Both handlers are added together, so finding the Goal one is enough to know that a repeated
  // call has nothing to add.
  if (ev.Listens(RaceEvent::Goal, Listener::Sandbox)) return;
  auto stop = [] {
    GameManager::isGaming = false;
    GameManager::isPause = false;
  };
  ev.On<race::Goal>(Listener::Sandbox, this, [stop](const race::Goal&) { stop(); });
  ev.On<race::Crashed>(Listener::Sandbox, this, [stop](const race::Crashed&) { stop(); });
}

void PlaygroundDirector::Update() {
  if (!restartAfterEnd) return;
  if (GameManager::isGaming) {
    endedFor_ = 0;
    return;
  }
  // Time adds up only while the race is stopped. With the default delay of 2 and frames of 0.5 s,
  // the fourth stopped frame respawns the car and sets the race going again.
  endedFor_ += Time::deltaTime();
  if (endedFor_ < restartDelay) return;
  Respawn();
  GameManager::isGaming = true;
  GameManager::isOutOfGame = false;
}

void PlaygroundCamera::LateUpdate() {
  Player* p = Player::GetPlayer();
  if (!p || !p->car) return;
  Vec3 target = p->position();
  Vec3 eye = target + offset;
  // The eye never sinks below the offset's own height: with the default 5.5, a car that has fallen
  // to y = -3 would put it at 2.5, and it is held at 5.5 instead, looking down after the car.
  eye.y = std::max(eye.y, offset.y);
  transform()->SetPosition(eye);
  transform()->SetRotation(quat::LookRotation(target + Vec3(0, 1, lookAhead) - eye));
}

}  // namespace tr
