// The harness on the game's scenes: the shipped game scene holds none of it, and a headless or
// autopilot run asks for it here. It adds the race loop (and through it the built-in driver on
// every player's vehicle) to the game scene, and the driver to the driving sandboxes.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/harness/driver_profile.h"

#include <cstdint>
#include <string>

namespace tr {

class RaceLoop;
struct PlaygroundOptions;

struct HarnessOptions {
  // The built-in driver holds the player's finger, driving as the profile of this name.
  bool autopilot = false;
  std::string driverProfile = DriverProfile::kPerfect;
  uint64_t driverSeed = 0;
  // RaceLoop drives the races; off, something else calls OnGameStart and OnGameOver (the
  // driver is still put on the player's vehicles).
  bool raceLoop = true;
};

// The harness's component types, with the race's own.
void RegisterHarnessComponents();
// Scene 1 as the game scene with the race loop added to it.
void RegisterHarnessedGameScene(const HarnessOptions& options = {});
// Adds the race loop to a game scene built from its template under `root`.
RaceLoop* AddRaceLoop(GameObject& root, const HarnessOptions& options);
// Whether `c` is one of the harness's components (the race loop, the built-in driver).
bool IsHarnessComponent(const Component& c);
// The sandboxes' player vehicles get the built-in driver.
void UseBuiltInDriver(PlaygroundOptions& options);

}  // namespace tr
