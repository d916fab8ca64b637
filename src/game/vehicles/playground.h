// Sandbox scenes for driving the vehicles by hand (in the window, with the mouse) or with the
// built-in driver (tests, headless): a flat road, ramp jumps, walls, a platform gap and a road
// with nothing beside it. Each is a template under assets/scenes/playground/ (the `--sandbox`
// courses; the physics tests load their own scenes from assets/scenes/physics_test/).
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "game/events/race_events.h"

#include <functional>
#include <string>
#include <vector>

namespace tr {

class Vehicles;

struct PlaygroundOptions {
  int vehicleId = 0;          // template "Prefabs/Vehicles/<id>"
  // Given every new player's vehicle, to put a driver of its own on it (the harness's built-in
  // driver); none leaves the finger to the input.
  std::function<void(GameObject& car)> addDriver;
  bool startRace = true;      // set the race flags so the vehicle answers commands
  bool restartAfterEnd = true;  // put a new vehicle on the start 2 s after a crash or the goal
};

// "flat", "ramp", "wall", "gap", "offband".
const std::vector<std::string>& PlaygroundNames();
// Builds the named sandbox in `scene` (adding the physics world when the scene has none) with
// the player's vehicle on its start. Throws std::invalid_argument for an unknown name, and a
// DataError for a damaged template.
GameObject* BuildPlayground(Scene& scene, const std::string& name);
GameObject* BuildPlayground(Scene& scene, const std::string& name, const PlaygroundOptions& options);
// A vehicle from its template at a pose; with `player` it gets the player's input (and
// `addDriver`'s driver on that input).
Vehicles* SpawnVehicle(Scene& scene, int vehicleId, const Vec3& position, const Quat& rotation, bool player,
                       const std::function<void(GameObject& car)>& addDriver = {});

// Keeps a sandbox going: starts the race, and after it ends puts a fresh vehicle on the start.
class PlaygroundDirector : public Component, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  int vehicleId = 0;
  std::function<void(GameObject& car)> addDriver;
  bool restartAfterEnd = true;
  float restartDelay = 2;
  Vec3 startPosition{0, 1, 0};
  Quat startRotation{1, 0, 0, 0};
  Vehicles* vehicle = nullptr;

  void Respawn();
  void Update() override;

 private:
  float endedFor_ = 0;
};

// A plain chase view for the sandboxes: behind and above the player's vehicle, never rolling.
class PlaygroundCamera : public Component {
 public:
  Vec3 offset{0, 5.5f, -12};
  float lookAhead = 8;
  void LateUpdate() override;
  static void Reflect(Fields<PlaygroundCamera>& f) {
    f("offset", &PlaygroundCamera::offset)("lookAhead", &PlaygroundCamera::lookAhead);
  }
};

}  // namespace tr
