// The built-in driver's garage visits in headless runs: a run on a fresh progress keeps what the
// driver buys and watches towards in memory, and leaves the player's own vehicles as they were.
#include "engine/storage/key_value_store.h"
#include "game/flow/race_runner.h"
#include "game/progression/economy_clock.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "game/ui/garage_pilot.h"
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
