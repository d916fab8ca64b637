// Headless races: N races back to back through the real life cycle (prepare, start, race, end,
// over, next prepare) with the built-in driver as the player, one JSON line per race and a final
// summary line. The same seed and options give the same report, byte for byte.
#pragma once
#include "game/harness/race_report.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tr {

struct RaceRunOptions {
  int races = 1;
  uint64_t seed = 0;
  bool seedSet = true;
  // A file name, or "-" for standard output; empty writes no report.
  std::string report = "-";
  // The ad stand-in's fill: "fill", "nofill" or "fail"; empty leaves it as it is.
  std::string adMode;
  bool autopilot = true;
  // The kind of player the driver and the pilot act as (DriverProfiles.json).
  std::string driverProfile = "perfect";
  // Races start from a fresh progress (track 0, level 1, starter vehicle) in a private settings
  // store, so that a run repeats whatever was played before; off, they play on the saved progress.
  bool freshProgress = true;
  // Before each race the pilot presses the home panel's buy buttons while an upgrade is affordable.
  bool buyUpgrades = true;
  // The track of the first race (fresh progress only); -1 keeps the track table's start.
  int startTrack = -1;
  float maxRaceSeconds = 240;
  // One frame of the program (host pump, input, scene); the plain scene frame when empty.
  std::function<void(float seconds)> frame;
  // Told about every race as it is reported (tests, the benchmark).
  std::function<void(const RaceOutcome&)> onRace;
  std::function<void(const RaceEconomy&)> onEconomy;
};

// Plays the races; 0 when all were played, 1 when the run could not be completed (the reason
// is logged and written to standard error).
int RunHeadlessRaces(const RaceRunOptions& options);

}  // namespace tr
