// The game scene (scene 1): every race manager, the follow camera, light and sky and the
// interface, built from the template "Scenes/Game". RaceLoop watches each race for its report;
// with the built-in driver on (or `pilotStarts`) its RacePilot presses the panels' buttons: start
// on the home panel, the revive offer, the end-of-race panels and the result's payout. A scene
// without a result panel is ended (over, then the next prepare) by the loop once its end has run.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "game/harness/race_pilot.h"
#include "game/harness/driver_profile.h"
#include "game/flow/race_events.h"
#include "game/vehicles/jump_telemetry.h"

#include <array>
#include <cstdint>
#include <vector>

#include <functional>
#include <string>

namespace tr {

class Vehicles;

// The template the game scene is built from.
inline constexpr const char* kGameSceneTemplate = "Scenes/Game";

struct GameSceneOptions {
  // The built-in driver holds the player's finger, driving as the profile of this name.
  bool autopilot = false;
  std::string driverProfile = DriverProfile::kPerfect;
  uint64_t driverSeed = 0;
  // RaceLoop drives the races; off, something else calls OnGameStart and OnGameOver.
  bool raceLoop = true;
};

// Registers the components of the race (track, vehicles' helpers) and scene 1.
void RegisterGameScene(const GameSceneOptions& options = {});
// The components only (tests build the scene template themselves).
void RegisterRaceComponents();
// Fills `scene` with the game scene's template and ties the managers together.
GameObject* BuildGameScene(Scene& scene, const GameSceneOptions& options = {});

// What RaceLoop saw of one race.
struct RaceOutcome {
  std::string result;  // "finished", "crashed" or "timeout"
  int trackId = 0;
  int level = 0;
  int place = 0;
  int racers = 0;
  double raceTime = 0;  // seconds of game time from start to end
  int flips = 0;
  int slopeJumps = 0, platformJumps = 0;  // the jumps the slope and platform missions counted
  int boosts = 0;
  int coins = 0;
  bool reviveOffered = false;
  bool reviveTaken = false;  // the revive video was asked for
  // How the result panel was collected: "plain", "coinVideo", "diamondVideo", "tryCar", "buyCar";
  // empty when no one pressed for it (a scene without the panel, a race played by a person).
  std::string payout;
  std::string endReason;
  std::string endPiece;  // the race piece the player's vehicle was over at the end
  float endZ = 0;
  // The player's jumps, the crashed car's before a revive first.
  std::vector<JumpRecord> jumps;
  // The missions completed in the race, by type.
  std::vector<int> missionTypes;
  // What the race told the loop: its phases in order, from the start to the next prepare, and
  // how often each event of the player's car came (the car before a revive too).
  std::vector<RaceEvent> phases;
  std::array<int, size_t(RaceEvent::Count)> carEvents{};
};

// Watches each race through the race's events and reports it; with the pilot it plays the panels.
class RaceLoop : public Component, public RaceListener {
 public:
  float startDelay = 1.5f;  // seconds on the grid before the start
  float overDelay = 2.5f;   // seconds after the end has run before the next race is built
  // A race still running after this many seconds is ended as a crash.
  float maxRaceSeconds = 240;
  bool autopilot = false;
  // The pilot presses the panels' buttons even without the built-in driver (headless runs).
  bool pilotStarts = false;
  RacePilot pilot;
  std::function<void(const RaceOutcome&)> onRaceOver;
  // The kind of player the built-in driver and the pilot act as; each new driver draws its noise
  // from a generator seeded from `seed` and how many came before it.
  void UseDriverProfile(const DriverProfile& profile, uint64_t seed);
  const DriverProfile& driverProfile() const { return profile_; }
  int racesStarted = 0;

  void Awake() override;
  void Update() override;
  void ListenToRace(RaceEvents& events) override;

  static void Reflect(Fields<RaceLoop>& f) {
    f("startDelay", &RaceLoop::startDelay)("overDelay", &RaceLoop::overDelay)(
        "maxRaceSeconds", &RaceLoop::maxRaceSeconds)("autopilot", &RaceLoop::autopilot);
  }

 private:
  enum class Phase { Waiting, Racing, Ending, Over };
  // The last phase the race told of; acted on at this loop's own update, where the report reads
  // the car (so an end heard in a physics step is read a frame later, as the player sees it).
  enum class Heard { Prepared, Started, EndPending, Ended, Continued, Over };
  Heard heard_ = Heard::Prepared;
  void Hear(RaceEvent e);
  std::vector<RaceEvent> phases_;
  std::array<int, size_t(RaceEvent::Count)> carEvents_{};
  void Begin();
  void NoteEnd();
  void Report();
  int LivePlace() const;
  void InstallRankingStandIns();
  Phase phase_ = Phase::Waiting;
  float waited_ = 0;
  double startedAt_ = 0;
  bool sawEndPending_ = false;
  RaceOutcome current_;
  RaceOutcome carried_;  // counts of the car before a revive
  void AddDriver(GameObject& car);
  DriverProfile profile_;
  uint64_t driverSeed_ = 0;
  int drivers_ = 0;
};

}  // namespace tr
