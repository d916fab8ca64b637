// RaceLoop watches each race of the game scene for its report; with the built-in driver on (or
// `pilotStarts`) its RacePilot presses the panels' buttons: start on the home panel, the revive
// offer, the end-of-race panels and the result's payout. A scene without a result panel is ended
// (over, then the next prepare) by the loop once its end has run.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/events/race_events.h"
#include "game/harness/driver_profile.h"
#include "game/harness/race_pilot.h"
#include "game/vehicles/jump_telemetry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tr {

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
  RaceEvent heard_ = RaceEvent::Prepared;
  void Hear(RaceEvent e);
  // At the delayed end: the place and the field the ranking froze.
  void NoteFrozenPlace();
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
