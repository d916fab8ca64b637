/*
 * Puts the race loop and the built-in driver onto scenes through the hooks the game leaves open:
 * component registration, the scene table's entry for scene 1, and the sandboxes' addDriver
 * callback.
 */
#include "game/harness/harness_scene.h"

#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/game_scene.h"
#include "game/harness/autopilot.h"
#include "game/harness/race_loop.h"
#include "game/vehicles/playground.h"

namespace tr {

void RegisterHarnessComponents() {
  RegisterRaceComponents();
  ComponentRegistry::Register<RaceLoop>("RaceLoop");
  ComponentRegistry::Register<Autopilot>("Autopilot");
}

RaceLoop* AddRaceLoop(GameObject& root, const HarnessOptions& options) {
  // Last under the scene's root: it looks at the race after every manager has run its frame.
  GameObject* go = root.scene()->CreateObject("RaceLoop", root.transform());
  auto* loop = go->AddComponent<RaceLoop>();
  // The loop's vehicle callback reads this flag when a car is created, so setting it after
  // AddComponent is soon enough.
  loop->autopilot = options.autopilot;
  if (options.autopilot) loop->UseDriverProfile(DriverProfile::Get(options.driverProfile), options.driverSeed);
  if (!options.raceLoop) loop->SetEnabled(false);
  return loop;
}

void RegisterHarnessedGameScene(const HarnessOptions& options) {
  RegisterHarnessComponents();
  // The builder can run after this function has returned, so it keeps its own copy of the options.
  SceneManager::Register(1, {"Game", [] { Templates::Get(kGameSceneTemplate); },
                             [options](Scene& s) { AddRaceLoop(*BuildGameScene(s), options); }});
}

bool IsHarnessComponent(const Component& c) {
  return dynamic_cast<const RaceLoop*>(&c) || dynamic_cast<const Autopilot*>(&c);
}

void UseBuiltInDriver(PlaygroundOptions& options) {
  options.addDriver = [](GameObject& car) { car.AddComponent<Autopilot>(); };
}

}  // namespace tr
