/*
 * Checks that the economy's state survives closing and reopening the settings file. Restart swaps
 * in a freshly opened store and a new scene with new managers, so whatever the tests read
 * afterwards must have come from disk. The clock is moved between restarts to separate a same-day
 * restart from one on a later day.
 */
#include "engine/storage/key_value_store.h"
#include "tests/game/progression/economy_world.h"

namespace tr::test {
namespace {

class EconomyRestart : public EconomyWorld {
 protected:
  // Prefs works through a plain pointer to the store, so it is detached before the store is
  // destroyed. Only then does the base class tear down.
  void TearDown() override {
    Prefs::Use(nullptr);
    store.reset();
    EconomyWorld::TearDown();
  }
  // Closes the settings file and opens it again, then builds a new game scene with the managers.
  void Restart() {
    Prefs::Use(nullptr);
    store.reset();
    // Makes the new managers load their tables again, as a fresh process would.
    MissionData::loaded = MissionLibrary::loaded = LuckyBoxData::loaded = false;
    store = KeyValueStore::OpenInPersistentData();
    Prefs::Use(store.get());
    SceneManager::LoadScene(0);
    GameObject* g = SceneManager::current()->CreateObject("Economy");
    // Loading the scene ends the old managers, so the fixture's pointers are replaced and copies
    // taken before a restart must not be used.
    currency = g->AddComponent<CurrencyManager>();
    develop = g->AddComponent<DevelopManager>();
    missions = g->AddComponent<MissionManager>();
    lucky = g->AddComponent<LuckyBoxManager>();
    Frame();
  }
  std::unique_ptr<KeyValueStore> store;
};

TEST_F(EconomyRestart, BalancesLevelsMissionsAndChanceSurviveARestart) {
  Restart();  // from here on the settings live in the file
  currency->OnAddCoin(1000);
  currency->OnAddDiamon(12);
  develop->CoinValueLevelUpWithCostCoin();
  develop->filpBoostLevelUpWithCostCoin();
  // The free gift has a wait of 240 minutes and pays 5 diamonds: 12 + 5 = 17 in total. After two
  // hours, two of the four remain.
  currency->freeLittleDiamonMin = 240;
  currency->freeLittleDiamonCount = 5;
  currency->GetFreeLittleDia();
  std::vector<int> ids;
  for (auto* m : missions->missions()) ids.push_back(m->id);
  ASSERT_EQ(ids.size(), 3u);
  // Jumps count towards missions while a race is running, so the flag is raised around the flip.
  GameManager::isGaming = true;
  MissionCounter::OnFlip(3);
  GameManager::isGaming = false;
  Prefs::SetInt("missionStatus_2", 1);
  lucky->SetProbability(35);
  // Remembered rather than written as a number, because the two upgrades above cost what the
  // loaded table says.
  const int coins = CurrencyManager::coinCount();

  clock += std::chrono::hours(2);
  Restart();
  EXPECT_EQ(CurrencyManager::coinCount(), coins);
  EXPECT_EQ(CurrencyManager::diamondCount(), 17);
  EXPECT_EQ(DevelopManager::coinValueLevel(), 1);
  EXPECT_EQ(DevelopManager::filpBoostLevel(), 1);
  std::vector<int> after;
  for (auto* m : missions->missions()) after.push_back(m->id);
  EXPECT_EQ(after, ids) << "the same day keeps its missions";
  EXPECT_EQ(missions->missionStatus(), (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(MissionCounter::jumpCount(), 1);
  EXPECT_EQ(MissionCounter::tripleJumpCount(), 1);
  EXPECT_EQ(lucky->probability(), 35);
  std::string wait;
  EXPECT_FALSE(currency->CanGetLittleFreeDiamon(&wait));
  EXPECT_EQ(wait, "02:00:00");

  // With the earlier two hours this is 12:00 on the following day, so a refresh is due as soon as
  // the managers start.
  clock += std::chrono::hours(24);
  Restart();
  EXPECT_EQ(MissionCounter::jumpCount(), 0) << "a later day draws anew and clears the counters";
  EXPECT_EQ(missions->missionStatus(), (std::array<bool, 3>{false, false, false}));
}

}  // namespace
}  // namespace tr::test
