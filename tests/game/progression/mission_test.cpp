/*
 * Checks the three daily missions, from drawing them out of weighted lists to counting progress,
 * completing them and paying rewards. A refresh picks a library by first day or track level, draws
 * one mission for each of three slots, stores them with the day and clears the counters. Counters
 * then move during play, OnGameEnd turns reached targets into finished slots, and GiveReward pays.
 * The stored settings and the fixed clock are the shared state, so tests steer refreshes by
 * changing refreshDay or the clock. The last test reads the packaged tables instead of the small
 * ones used elsewhere.
 */
#include "game/track/field_manager.h"
#include "tests/engine/storage/log_capture.h"
#include "tests/game/progression/economy_world.h"

namespace tr::test {
namespace {

// The type decides which key holds a mission's target, such as jumpCount for type 1 and winGame
// for type 8. Ids are spaced so that a drawn id reveals its library: 1 to 3 for the first day, 12
// and 13 for level 0, 20 for level 10.
constexpr const char* kMissions = R"([
  {"id": 1, "type": 1, "jumpCount": 2, "reward": {"coin": 100, "diamon": 0}},
  {"id": 2, "type": 8, "winGame": 1, "reward": {"coin": 0, "diamon": 5}},
  {"id": 3, "type": 12, "getCoinGaming": 50, "reward": {"coin": 40, "diamon": 2}},
  {"id": 12, "type": 4, "passOtherCar": 3, "reward": {"coin": 10, "diamon": 0}},
  {"id": 13, "type": 7, "arriveGoal": 1, "reward": {"coin": 10, "diamon": 0}},
  {"id": 20, "type": 9, "getLuckyBox": 1, "reward": {"coin": 10, "diamon": 0}}])";

// A library has three lists, one per slot. A beginLevel of -1 marks the first-day library, and the
// others apply from their beginLevel upwards.
constexpr const char* kLibraries = R"([
  {"beginLevel": -1, "missionLibrary": [{"missionID": [1], "missionWeight": [1]},
                                        {"missionID": [2], "missionWeight": [1]},
                                        {"missionID": [3], "missionWeight": [1]}]},
  {"beginLevel": 0, "missionLibrary": [{"missionID": [12, 13], "missionWeight": [3, 1]},
                                       {"missionID": [13], "missionWeight": [1]},
                                       {"missionID": [12], "missionWeight": [1]}]},
  {"beginLevel": 10, "missionLibrary": [{"missionID": [20], "missionWeight": [1]},
                                        {"missionID": [20], "missionWeight": [1]},
                                        {"missionID": [20], "missionWeight": [1]}]}])";

class Missions : public EconomyWorld {
 protected:
  // Missions are loaded before libraries because a library is rejected when it names an unknown
  // mission id. Removing refreshDay makes the draw that follows count as the first day, whatever
  // the base SetUp already stored.
  void SetUp() override {
    EconomyWorld::SetUp();
    MissionData::Load(Table("MissionData.json", kMissions));
    MissionLibrary::Load(Table("MissionLibrary.json", kLibraries));
    Prefs::DeleteKey("refreshDay");
    missions->ReFreshMission();  // first day: missions 1, 2, 3
  }
  // Goes through missions(), which resolves the ids held in the settings, so the result shows
  // stored slots that no longer resolve by being shorter.
  std::vector<int> Ids() {
    std::vector<int> out;
    for (auto* m : missions->missions()) out.push_back(m->id);
    return out;
  }
};

TEST_F(Missions, ListPicksTheFirstRunningSumAboveTheDraw) {
  // The weights 3 and 1 give running sums of 3 and 4. Draws 0 to 2 lie below 3 and pick mission
  // 12, while a draw of 3 is not below 3 and moves on to 13.
  const MissionList& l = MissionLibrary::ForLevel(0).mission[0];
  EXPECT_EQ(l.totalWeight, 4);
  for (auto [r, id] : std::vector<std::pair<int, int>>{{0, 12}, {1, 12}, {2, 12}, {3, 13}}) EXPECT_EQ(l.Pick(r), id) << r;
}

TEST_F(Missions, LibraryChosenByTrackProgress) {
  // The library with the highest beginLevel that does not exceed the level wins, so 9 still uses
  // library 0 and 10 is the first to use library 10.
  for (auto [level, begin] : std::vector<std::pair<int, int>>{{0, 0}, {9, 0}, {10, 10}, {25, 10}})
    EXPECT_EQ(MissionLibrary::ForLevel(level).beginLevel, begin) << level;
}

TEST_F(Missions, FirstStartDrawsFromTheFirstDayLibraryWhateverTheLevel) {
  Prefs::SetInt(FieldManager::kTrackKey, 12);
  Prefs::DeleteAll();
  EXPECT_TRUE(missions->NeedRefresh());
  missions->ReFreshMission();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Prefs::GetString("refreshDay"), "2026-03-10");
  EXPECT_EQ(missions->missionStatus(), (std::array<bool, 3>{false, false, false}));
}

TEST_F(Missions, LaterDayRefreshesAtOnceAndUsesTheLevelLibrary) {
  // Track level 11 selects the library that starts at 10. Its lists hold nothing but mission 20,
  // which also shows that one mission may fill several slots.
  Prefs::SetInt(FieldManager::kTrackKey, 11);
  MissionCounter::SetJumpCount(5);
  // Days are compared by calendar date, not by elapsed hours: one second before midnight is still
  // the same day.
  clock = At("2026-03-10 23:59:59");
  EXPECT_FALSE(missions->NeedRefresh());
  clock = At("2026-03-11 15:00:00");
  EXPECT_TRUE(missions->NeedRefresh());
  missions->ReFreshMission();
  EXPECT_EQ(Ids(), (std::vector<int>{20, 20, 20}));
  EXPECT_EQ(MissionCounter::jumpCount(), 0);
}

TEST_F(Missions, MidnightRefreshWaitsForTheFirstHourOutsideARace) {
  // Half past midnight is inside the first hour, so the race flag alone holds this refresh back.
  clock = At("2026-03-11 00:30:00");
  GameManager::isOutOfGame = false;
  Frame();
  EXPECT_EQ(Prefs::GetString("refreshDay"), "2026-03-10") << "not during a race";
  GameManager::isOutOfGame = true;
  Frame();
  EXPECT_EQ(Prefs::GetString("refreshDay"), "2026-03-11");
  // Puts the old day back so that a refresh is due again. The limit is exclusive, so exactly
  // 01:00:00 is already too late for the automatic refresh.
  Prefs::SetString("refreshDay", "2026-03-10");
  clock = At("2026-03-11 01:00:00");
  Frame();
  EXPECT_EQ(Prefs::GetString("refreshDay"), "2026-03-10") << "past the first hour the open game waits";
}

TEST_F(Missions, TimeUntilTheNextRefresh) {
  clock = At("2026-03-10 18:30:00");
  EXPECT_EQ(missions->deltaRefreshTime(), "05:30:00");
}

TEST_F(Missions, DamagedRefreshDayCountsAsNeverRefreshed) {
  Prefs::SetInt(FieldManager::kTrackKey, 11);
  // A day in another notation cannot be parsed. It has to behave like a missing one and lead to
  // the first-day library, even though level 11 would select library 10.
  Prefs::SetString("refreshDay", "3/10/2026");
  // The capture has to be in place before NeedRefresh, which is where the warning is expected.
  LogCapture log;
  EXPECT_TRUE(missions->NeedRefresh());
  auto lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("warning", 0) == 0 && l.find("refreshDay") != std::string::npos;
  })) << "no warning naming the key";
  missions->ReFreshMission();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Missions, StoredMissionMissingFromTheTableIsDrawnAgain) {
  // Mission 777 is not in the table. The list ends at the first slot that fails to resolve, so
  // slot 3 is lost too although its own id is valid.
  Prefs::SetInt("missionData_2", 777);
  EXPECT_EQ(Ids(), (std::vector<int>{1}));
  EXPECT_TRUE(missions->NeedRefresh());
  missions->ReFreshMission();
  EXPECT_EQ(missions->missions().size(), 3u);
}

TEST_F(Missions, CountingDuringARaceFlagsAndTheEndOfTheRaceCompletes) {
  // Slots are numbered from 1 in GetMissionProcess, SlotDone and LastMissionHasPass, but from 0 in
  // hasMissionValueHasChange, finishToGiveReward and GiveReward.
  missions->OnGameStart();
  GameManager::isGaming = true;
  MissionCounter::OnFlip(1);
  EXPECT_TRUE(missions->hasMissionValueHasChange[0]);
  // The second flip brings mission 1 to its target of 2, hence the progress of 1.0 below.
  MissionCounter::OnFlip(2);
  int now = 0, total = 0;
  EXPECT_FLOAT_EQ(missions->GetMissionProcess(1, now, total), 1.0f);
  EXPECT_FALSE(MissionManager::SlotDone(1)) << "done only at the end of the race";
  EXPECT_FALSE(missions->hasMissionValueHasChange[2]);
  GameManager::isGaming = false;
  // Turns reached targets into finished slots. Slot 1 finishes, while slot 2 still waits for a win
  // and has no reward to give.
  missions->OnGameEnd();
  EXPECT_TRUE(MissionManager::SlotDone(1));
  EXPECT_TRUE(missions->finishToGiveReward[0]);
  EXPECT_FALSE(missions->finishToGiveReward[1]);
  CurrencyManager::SetCoinCount(0);
  missions->GiveReward(0);
  missions->GiveReward(1);  // not finished: pays nothing
  missions->GiveReward(0);  // paid already: a completion pays once
  EXPECT_EQ(CurrencyManager::coinCount(), 100);
  EXPECT_EQ(CurrencyManager::diamondCount(), 0);
  EXPECT_TRUE(missions->LastMissionHasPass(1));
  EXPECT_FALSE(missions->LastMissionHasPass(2));
  EXPECT_FALSE(missions->ALLMissionHasPass());
}

TEST_F(Missions, WinCounterFlagsOutsideARaceToo) {
  missions->OnGameStart();
  // isGaming is not set in this test. The win counter raises its flag even so, whereas the jump
  // counter needs a running race to do it.
  MissionCounter::SetWinGame(1);
  EXPECT_TRUE(missions->hasMissionValueHasChange[1]);
  MissionCounter::SetJumpCount(1);
  EXPECT_FALSE(missions->hasMissionValueHasChange[0]);
}

TEST_F(Missions, VideoFinishesASlotAndPaysCoinsAndDiamondsTogether) {
  CurrencyManager::SetCoinCount(0);
  CurrencyManager::SetDiamondCount(0);
  LoadedRewardedVideo();
  // Slot 3 holds mission 3, worth 40 coins and 2 diamonds. The video path pays by itself, without
  // a GiveReward call, and accepts null callbacks.
  missions->FinishMissionWithAD(3, nullptr, nullptr);
  Seconds(RewardedVideoSeconds());
  EXPECT_TRUE(MissionManager::SlotDone(3));
  EXPECT_EQ(CurrencyManager::coinCount(), 40);
  EXPECT_EQ(CurrencyManager::diamondCount(), 2);
}

TEST_F(Missions, MalformedTablesNameFileAndKey) {
  struct Case { const char* file; const char* text; const char* where; };
  // In order: a missing target key for the type, a reward without its diamond part, no library
  // with beginLevel -1, a list whose weights add up to 0, and a mission id that is not in the
  // table. For the incomplete reward the error names the reward object, not the absent key.
  for (Case c : {Case{"MissionData.json", R"([{"id": 1, "type": 1, "reward": {"coin": 1, "diamon": 0}}])", "/0/jumpCount"},
                 Case{"MissionData.json", R"([{"id": 1, "type": 1, "jumpCount": 1, "reward": {"coin": 1}}])", "/0/reward"},
                 Case{"MissionLibrary.json", R"([{"beginLevel": 0, "missionLibrary": [
                      {"missionID": [1], "missionWeight": [1]}, {"missionID": [1], "missionWeight": [1]},
                      {"missionID": [1], "missionWeight": [1]}]}])", "first-day"},
                 Case{"MissionLibrary.json", R"([{"beginLevel": -1, "missionLibrary": [
                      {"missionID": [1], "missionWeight": [0]}, {"missionID": [1], "missionWeight": [1]},
                      {"missionID": [1], "missionWeight": [1]}]}])", "/0/missionLibrary/0/missionWeight"},
                 Case{"MissionLibrary.json", R"([{"beginLevel": -1, "missionLibrary": [
                      {"missionID": [99], "missionWeight": [1]}, {"missionID": [1], "missionWeight": [1]},
                      {"missionID": [1], "missionWeight": [1]}]}])", "/0/missionLibrary/0/missionID/0"}}) {
    try {
      if (std::string(c.file) == "MissionData.json") MissionData::Load(Table(c.file, c.text));
      else MissionLibrary::Load(Table(c.file, c.text));
      // A non-fatal failure, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.where;
    } catch (const DataError& e) {
      std::string w = e.what();
      EXPECT_NE(w.find(c.file), std::string::npos) << w;
      EXPECT_NE(w.find(c.where), std::string::npos) << w;
    }
  }
}

TEST(MissionTables, PackagedTablesCoverEveryTypeAndEveryLibraryId) {
  // This test has no fixture, and an earlier one may have left its small tables loaded. Clearing
  // the flags before the calls without arguments makes them read the packaged data.
  MissionData::loaded = MissionLibrary::loaded = false;
  MissionData::Load();
  MissionLibrary::Load();
  std::set<int> types;
  for (auto& [id, m] : MissionData::missionDictionary) {
    types.insert(m.type);
    EXPECT_GT(m.target(), 0) << id;
    EXPECT_FALSE(m.info.empty()) << id;
  }
  EXPECT_EQ(types.size(), 12u);
  ASSERT_TRUE(MissionLibrary::firstDayLibrary.has_value());
  // Level 0 must find a library of its own and not fall back on the first-day one.
  EXPECT_EQ(MissionLibrary::ForLevel(0).beginLevel, 0);
}

}  // namespace
}  // namespace tr::test
