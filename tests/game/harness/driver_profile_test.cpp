// The driver profiles table: the committed one and what a bad one is told.
#include "game/harness/driver_profile.h"

#include "engine/core/data_error.h"
#include "engine/core/paths.h"
#include "game/data/json_table.h"
#include "game/progression/mission.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace tr {
namespace {

const char* const kGood = R"({"name": "%N", "reactionTime": 0.2, "airTimingNoise": 0.1, "groundTimingNoise": 0.1,
  "groundLiftsPerMinute": 1.0, "steerNoise": 0.1, "steerLag": 0.1, "lookAheadScale": 0.8, "misjudgeChance": 0.1,
  "misjudgeAngle": 90.0, "reviveChance": 0.5, "offerChance": 0.5, "videoChance": 0.5, "shopEvery": 2,
  "buyChance": 0.5, "racesPerDay": 4, "offlineDays": 0.25})";

// A good record named `name`, with `from` (when given) written as `to`.
std::string Record(const std::string& name, const std::string& from = "", const std::string& to = "") {
  const std::string good = kGood;
  const size_t n = good.find("%N");
  std::string r = good.substr(0, n) + name + good.substr(n + 2);
  if (from.empty()) return r;
  const size_t at = r.find(from);
  return r.substr(0, at) + to + r.substr(at + from.size());
}

class DriverProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::SetAssets("");
    DriverProfile::Unload();
  }
  void TearDown() override { DriverProfile::Unload(); }
};

TEST_F(DriverProfiles, TheCommittedTableHasEveryKindOfPlayerAndPerfectHasNoLimit) {
  DriverProfile::Load();
  for (const char* name : {"novice", "casual", "skilled", "perfect"}) EXPECT_NO_THROW(DriverProfile::Get(name)) << name;
  EXPECT_FALSE(DriverProfile::Get("perfect").human());
  // Each kind is a step down from the next: slower, less steady, more often caught out.
  const char* order[] = {"perfect", "skilled", "casual", "novice"};
  for (int i = 1; i < 4; ++i) {
    const DriverProfile& better = DriverProfile::Get(order[i - 1]);
    const DriverProfile& worse = DriverProfile::Get(order[i]);
    EXPECT_TRUE(worse.human()) << order[i];
    EXPECT_GT(worse.reactionTime, better.reactionTime) << order[i];
    EXPECT_GT(worse.misjudgeChance, better.misjudgeChance) << order[i];
    EXPECT_LT(worse.lookAheadScale, better.lookAheadScale) << order[i];
    EXPECT_GE(worse.shopEvery, better.shopEvery) << order[i];
    EXPECT_LE(worse.buyChance, better.buyChance) << order[i];
  }
}

// The mission counters start again every day, and a race has one goal, one win and one lucky
// box at most: a mission the libraries issue asks for no more of them than a casual player's day
// of races, and the libraries between them issue every kind of mission.
TEST_F(DriverProfiles, TheMissionsOnOfferFitACasualDayAndCoverEveryKind) {
  DriverProfile::Load();
  MissionData::loaded = MissionLibrary::loaded = false;
  MissionData::Load();
  MissionLibrary::Load();
  const int day = DriverProfile::Get("casual").racesPerDay;
  std::set<int> kinds;
  auto look = [&](const MissionLibrary& lib) {
    for (const MissionList& list : lib.mission)
      for (size_t i = 0; i < list.missionId.size(); ++i) {
        if (list.missionWeight[i] <= (i ? list.missionWeight[i - 1] : 0)) continue;  // never drawn
        const MissionData& m = MissionData::Get(list.missionId[i], "test");
        kinds.insert(m.type);
        if (m.type == MissionData::Type_ArraiveGoal || m.type == MissionData::Type_WinGame ||
            m.type == MissionData::Type_GetLuckyBox) {
          EXPECT_LE(m.target(), day) << "mission " << m.id << " of the library from track " << lib.beginLevel;
        }
      }
  };
  ASSERT_TRUE(MissionLibrary::firstDayLibrary.has_value());
  look(*MissionLibrary::firstDayLibrary);
  for (const auto& [level, lib] : MissionLibrary::missionLibrary) look(lib);
  EXPECT_EQ(kinds.size(), 12u);
}

TEST_F(DriverProfiles, AnUnknownNameListsTheKnownOnes) {
  try {
    DriverProfile::Get("expert");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("'expert'"), std::string::npos) << what;
    EXPECT_NE(what.find("casual"), std::string::npos) << what;
  }
}

TEST_F(DriverProfiles, ABadTableNamesTheKeyAndLoadsNothing) {
  struct Case {
    std::string table, key;
  };
  const std::string perfect = Record("perfect");
  const Case cases[] = {
      {"[" + perfect + "," + Record("slow", "\"reactionTime\": 0.2", "\"reactionTime\": \"0.2\"") + "]", "reactionTime"},
      {"[" + perfect + "," + Record("slow", "\"steerLag\": 0.1", "\"steerLag\": -1.0") + "]", "steerLag"},
      {"[" + perfect + "," + Record("slow", "\"misjudgeChance\": 0.1", "\"misjudgeChance\": 1.5") + "]", "misjudgeChance"},
      {"[" + perfect + "," + Record("slow", "\"lookAheadScale\": 0.8, ", "") + "]", "lookAheadScale"},
      {"[" + perfect + "," + Record("slow", "\"shopEvery\": 2", "\"shopEvery\": 0") + "]", "shopEvery"},
      {"[" + perfect + "," + Record("slow", "\"shopEvery\": 2", "\"shopEvery\": 1.5") + "]", "shopEvery"},
      {"[" + perfect + "," + Record("slow", "\"buyChance\": 0.5", "\"buyChance\": -0.1") + "]", "buyChance"},
      {"[" + perfect + "," + Record("slow", "\"racesPerDay\": 4", "\"racesPerDay\": 0") + "]", "racesPerDay"},
      {"[" + perfect + "," + Record("slow", "\"offlineDays\": 0.25", "\"offlineDays\": 2.0") + "]", "offlineDays"},
      {"[" + perfect + "," + Record("slow", "\"slow\"", "7") + "]", "name"},
      {"[" + perfect + "," + perfect + "]", "name"},
      {"[" + Record("slow") + "]", "perfect"},
  };
  for (const Case& c : cases) {
    try {
      DriverProfile::Load(JsonTable::Parse("DriverProfiles.json", c.table));
      ADD_FAILURE() << "no error for " << c.table;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
      EXPECT_EQ(e.file, "DriverProfiles.json");
    }
    // Nothing half-loaded: the committed table comes in on the next ask.
    EXPECT_NO_THROW(DriverProfile::Get("novice"));
    DriverProfile::Unload();
  }
}

}  // namespace
}  // namespace tr
