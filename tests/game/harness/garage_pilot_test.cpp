// The built-in driver's garage visits in headless runs: a run on a fresh progress keeps what the
// driver buys and watches towards in memory, and leaves the player's own vehicles as they were.
#include "engine/storage/key_value_store.h"
#include "game/harness/race_runner.h"
#include "game/progression/economy_clock.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "game/harness/garage_pilot.h"
#include "tests/game/ui/garage_world.h"

#include <fstream>
#include <set>
#include <sstream>

namespace tr::test {
namespace {

class PilotRun : public RaceWorld {
 protected:
  void SetUp() override {
    // Earlier suites may leave the SDK's statics as they had them (a video load never answered).
    ResetSdkStatics();
    RaceWorld::SetUp();
    GaragePilot::ResetStatics();
    CurrencyManager::ResetStatics();
    // One day for the whole run: the missions drawn at its start stay the ones counted.
    EconomyClock::now = [] { return *GlobalUtil::ParseDateTime("2026-03-10 10:00:00"); };
    store = KeyValueStore::OpenInPersistentData();
    Prefs::Use(store.get());
  }
  void TearDown() override {
    Prefs::Use(nullptr);
    store.reset();
    EconomyClock::now = nullptr;
    RaceWorld::TearDown();
  }
  struct Progress {
    std::set<int> owned;
    int selected = 0, coins = 0, diamonds = 0, boxChance = 0, missionsDone = 0;
    bool operator==(const Progress&) const = default;
  };
  // What the game scene reads back as the saved progress.
  Progress Saved() {
    Progress p;
    for (const auto& r : VehiclesData::VehiclesDictionary->InOrder())
      if (VehiclesData::IsOwned(r->id)) p.owned.insert(r->id);
    p.selected = GameManager::playerVehicles();
    p.coins = CurrencyManager::coinCount();
    p.diamonds = CurrencyManager::diamondCount();
    p.boxChance = LuckyBoxManager::Instance ? LuckyBoxManager::Instance->probability() : -1;
    if (MissionManager::Instance)
      for (bool done : MissionManager::Instance->missionStatus()) p.missionsDone += done;
    return p;
  }
  std::unique_ptr<KeyValueStore> store;
};

// The sanitizer build is many times slower: a shorter season still walks every screen.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRaces = 20;
#else
constexpr int kRaces = 50;
#endif

TEST_F(PilotRun, FiftyRacesBuyCarsCompleteMissionsCollectBoxesAndSurviveARestart) {
  RaceRunOptions o;
  o.races = kRaces;
  o.seed = 21;
  o.freshProgress = false;
  o.report = "";
  // Races cut at a minute: long enough to reach the lucky boxes near the goal.
  o.maxRaceSeconds = 60;
  o.frame = [this](float) { Frame(); };
  ASSERT_EQ(RunHeadlessRaces(o), 0);

  const GaragePilotStats& g = GaragePilot::stats;
  EXPECT_GE(g.visits, kRaces);
  EXPECT_GT(g.bought + g.watched, 0) << "the driver got no car";
  EXPECT_GT(g.gifts, 0);
  EXPECT_GT(CurrencyManager::stats.missionsCompleted, 0);
  EXPECT_GT(CurrencyManager::stats.luckyBoxesCollected, 0);

  // The progress as the game scene sees it, then after the files are read again.
  LoadGame();
  const Progress before = Saved();
  EXPECT_GT(before.owned.size(), 1u) << "only the starter car is owned";
  EXPECT_TRUE(before.owned.count(before.selected)) << before.selected;
  SceneManager::Unload();
  Prefs::Use(nullptr);
  store.reset();
  VehiclesData::ReLoadVehiclesStatus();
  store = KeyValueStore::OpenInPersistentData();
  Prefs::Use(store.get());
  LoadGame();
  const Progress after = Saved();
  EXPECT_EQ(after.owned, before.owned);
  EXPECT_EQ(after.selected, before.selected);
  EXPECT_EQ(after.coins, before.coins);
  EXPECT_EQ(after.diamonds, before.diamonds);
  EXPECT_EQ(after.boxChance, before.boxChance);
  EXPECT_EQ(after.missionsDone, before.missionsDone);
}

TEST_F(PilotRun, AFreshRunLeavesThePlayersCarsAlone) {
  const std::string saved = "4,Rally Star,0,0,0\n\n";
  {
    std::ofstream f(dir.File("VehiclesSave"));
    f << saved;
  }
  RaceRunOptions o;
  o.races = 2;
  o.seed = 4;
  o.report = "";
  o.maxRaceSeconds = 15;
  o.frame = [this](float) { Frame(); };
  ASSERT_EQ(RunHeadlessRaces(o), 0);
  EXPECT_GT(GaragePilot::stats.watched + GaragePilot::stats.bought, 0) << "nothing to keep apart";
  std::ifstream f(dir.File("VehiclesSave"));
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(), saved);
  // The player's own cars are back once the run is over.
  VehiclesData::LoadVehiclesData();
  VehiclesData::LoadVehiclesStatus();
  EXPECT_TRUE(VehiclesData::IsOwned(4));
  EXPECT_FALSE(VehiclesData::IsOwned(9));
}

}  // namespace
}  // namespace tr::test
