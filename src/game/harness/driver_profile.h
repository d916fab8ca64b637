// How a kind of player drives, from the table "DriverProfiles.json": how late the finger answers
// what the eyes see, how unsteady it is, how far ahead the walls are noticed, how often a
// landing is misjudged, and how the player treats the panels (revives, videos, shopping). The
// built-in driver and its hands on the panels follow one of these; "perfect" is the driver
// without any human limit.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tr {

class JsonTable;

struct DriverProfile {
  static constexpr const char* kFileName = "DriverProfiles.json";
  static constexpr const char* kPerfect = "perfect";

  std::string name = kPerfect;
  // Seconds from what the driver sees to the finger or the slide acting on it.
  float reactionTime = 0;
  // Spread (seconds) of when the finger actually goes down or up, in the air and on the ground.
  float airTimingNoise = 0;
  float groundTimingNoise = 0;
  // Moments of hesitation on the ground, when the finger comes off for a while.
  float groundLiftsPerMinute = 0;
  // Wobble of the slide (a share of full steering) and how slowly the hand follows the wish.
  float steerNoise = 0;
  float steerLag = 0;
  // The share of the full look-ahead at which walls and gaps are noticed.
  float lookAheadScale = 1;
  // Chance, per jump, of misjudging the landing by up to misjudgeAngle degrees.
  float misjudgeChance = 0;
  float misjudgeAngle = 0;
  // The panels: chances of watching the revive video, of taking the result's extra offer and of
  // watching a garage or shop video; upgrades and cars are shopped for once in shopEvery races.
  float reviveChance = 0.5f;
  float offerChance = 0.5f;
  float videoChance = 1;
  int shopEvery = 1;
  // Chance that a look into the garage that finds a car within reach buys it.
  float buyChance = 1;
  // A day of play: the races played before the day ends, and the share of days spent with no
  // network (on the bus, say), when no video loads. Headless seasons follow both.
  int racesPerDay = 10;
  float offlineDays = 0;

  // Any limit at all: a driver without one draws no noise and plays as the perfect one.
  bool human() const;

  // Loads the packaged table unless it is loaded already; a malformed one stops with a DataError
  // naming the file, the record and the key, and leaves nothing loaded.
  static void Load();
  static void Load(const JsonTable& table);
  // The profile of `name`; a std::invalid_argument listing the known names when there is none.
  static const DriverProfile& Get(const std::string& name);
  static std::vector<std::string> Names();
  static void Unload() { table_.reset(); }

 private:
  static inline std::optional<std::map<std::string, DriverProfile>> table_;
};

}  // namespace tr
