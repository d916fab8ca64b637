/*
 * Turns a JSON table of driver profiles into a map keyed by name, checking each value's type and
 * range on the way. Get and Names fill the map from kFileName on first use and read it from then
 * on, while Load with a table replaces it outright. The profile named by kPerfect has to be
 * present before a new map is accepted.
 */
#include "game/harness/driver_profile.h"

#include "game/data/json_table.h"

#include <sstream>
#include <stdexcept>

namespace tr {

namespace {

// A plain JSON number within [lo, hi]; anything else names the key and what it must be.
float Number(const TableRecord& r, const std::string& key, double lo, double hi) {
  const Json& v = r.Get(key);
  if (!v.is_number()) r.Fail(key, "must be a number");
  const double d = v.get<double>();
  // Both bounds are themselves allowed, and the test runs on the double, before the narrowing to
  // float.
  if (d < lo || d > hi) {
    std::ostringstream m;
    m << "must lie between " << lo << " and " << hi << ", found " << v.dump();
    r.Fail(key, m.str());
  }
  return float(d);
}

}  // namespace

bool DriverProfile::human() const {
  // One limit is enough to make Autopilot run Humanize. misjudgeAngle is left out because it has
  // an effect only when misjudgeChance is above zero.
  return reactionTime > 0 || airTimingNoise > 0 || groundTimingNoise > 0 || groundLiftsPerMinute > 0 ||
         steerNoise > 0 || steerLag > 0 || lookAheadScale < 1 || misjudgeChance > 0;
}

void DriverProfile::Load() {
  if (table_) return;
  Load(JsonTable::Load(kFileName));
}

void DriverProfile::Load(const JsonTable& table) {
  // Filled apart from table_, so an exception part-way leaves the earlier profiles in place.
  std::map<std::string, DriverProfile> list;
  table.ForEach([&](const TableRecord& r) {
    DriverProfile p;
    if (!r.Get("name").is_string() || r.Text("name").empty()) r.Fail("name", "must be a non-empty text");
    p.name = r.Text("name");
    p.reactionTime = Number(r, "reactionTime", 0, 2);
    p.airTimingNoise = Number(r, "airTimingNoise", 0, 1);
    p.groundTimingNoise = Number(r, "groundTimingNoise", 0, 1);
    p.groundLiftsPerMinute = Number(r, "groundLiftsPerMinute", 0, 60);
    p.steerNoise = Number(r, "steerNoise", 0, 1);
    p.steerLag = Number(r, "steerLag", 0, 2);
    p.lookAheadScale = Number(r, "lookAheadScale", 0.1, 1);
    p.misjudgeChance = Number(r, "misjudgeChance", 0, 1);
    p.misjudgeAngle = Number(r, "misjudgeAngle", 0, 180);
    p.reviveChance = Number(r, "reviveChance", 0, 1);
    p.offerChance = Number(r, "offerChance", 0, 1);
    p.videoChance = Number(r, "videoChance", 0, 1);
    const Json& every = r.Get("shopEvery");
    // The type test comes first, so JsonInt sees only integers here: 2.5 fails on its type, 0 on
    // its value.
    if (!every.is_number_integer() || JsonInt(every) < 1) r.Fail("shopEvery", "must be a whole number of races, 1 or more");
    p.shopEvery = JsonInt(every);
    p.buyChance = Number(r, "buyChance", 0, 1);
    const Json& day = r.Get("racesPerDay");
    if (!day.is_number_integer() || JsonInt(day) < 1) r.Fail("racesPerDay", "must be a whole number of races, 1 or more");
    p.racesPerDay = JsonInt(day);
    p.offlineDays = Number(r, "offlineDays", 0, 1);
    if (!list.emplace(p.name, p).second) r.Fail("name", "the profile '" + p.name + "' is given twice");
  });
  if (!list.count(kPerfect)) ThrowDataError(table.file(), table.text(), "", "the profile 'perfect' is missing");
  table_ = std::move(list);
}

// The reference points into table_, so it lasts only until the next Load with a table; a caller
// that keeps a profile copies it, as Autopilot::UseProfile does.
const DriverProfile& DriverProfile::Get(const std::string& name) {
  Load();
  auto it = table_->find(name);
  if (it != table_->end()) return it->second;
  std::string known;
  for (const std::string& n : Names()) known += (known.empty() ? "" : ", ") + n;
  throw std::invalid_argument("unknown driver profile '" + name + "' (" + known + ")");
}

std::vector<std::string> DriverProfile::Names() {
  Load();
  std::vector<std::string> names;
  for (auto& [n, p] : *table_) names.push_back(n);
  return names;
}

}  // namespace tr
