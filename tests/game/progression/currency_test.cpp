/*
 * Drives the currency manager through first launch, races, spending, free offers and video
 * payouts, and checks the balances it leaves in the stored preferences. Balances are read and set
 * through static calls, while the race purse, offer amounts and multipliers are fields of the
 * instance, so a test sets up both before it acts. Offer times are measured against the fixture's
 * clock, which moves only when a test sets it. A video payout needs a loaded video and then enough
 * simulated seconds for it to play through, so the balances are checked after both.
 */
#include "tests/engine/storage/log_capture.h"
#include "tests/game/progression/economy_world.h"

#include <vector>

namespace tr::test {
namespace {

using Currency = EconomyWorld;

TEST_F(Currency, FirstLaunchCreatesZeroBalancesAndOpensTheOffers) {
  // The fixture has already run a frame, so the store is wiped here to get back to a first launch.
  // The keys come back when the balances are first read.
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("coinCount"));
  EXPECT_EQ(CurrencyManager::coinCount(), 0);
  EXPECT_EQ(CurrencyManager::diamondCount(), 0);
  EXPECT_TRUE(Prefs::HasKey("coinCount"));
  EXPECT_TRUE(Prefs::HasKey("diamondCount"));
  EXPECT_TRUE(currency->CanGetLittleFreeDiamon());
  // The text starts as "x" so that an empty result proves the call cleared it.
  std::string wait = "x";
  EXPECT_FALSE(currency->CanGetFreeDiamon(&wait)) << "the large offer needs a video";
  EXPECT_EQ(wait, "");
  LoadedRewardedVideo();
  EXPECT_TRUE(currency->CanGetFreeDiamon());
  EXPECT_TRUE(currency->HasNewFreeDiamon());
}

TEST_F(Currency, RaceWithoutGainsPaysTenPlusTheRankingReward) {
  CurrencyManager::rankingReward = [] { return 25; };
  // Left over from an earlier race. OnGameStart puts the purse back to 10, so the payout is 10 +
  // 25 = 35; had the 99 been kept it would be 124.
  currency->gamingTempCoin = 99;
  currency->OnGameStart();
  currency->CollectGamingTempCoin();
  EXPECT_EQ(CurrencyManager::coinCount(), 35);
  EXPECT_EQ(currency->GetGamingCoin(), 10);
}

TEST_F(Currency, SpendingExactlyTheBalanceLeavesZeroAndOneMoreFails) {
  CurrencyManager::SetCoinCount(300);
  EXPECT_TRUE(currency->CanCostCoin(300));
  EXPECT_TRUE(currency->CostCoin(300));
  EXPECT_EQ(CurrencyManager::coinCount(), 0);
  CurrencyManager::SetDiamondCount(4);
  // A cost above the balance is refused as a whole: 4 stays 4 and is not run down to 0.
  EXPECT_FALSE(currency->CostDiamon(5));
  EXPECT_EQ(CurrencyManager::diamondCount(), 4);
  EXPECT_TRUE(currency->CostDiamon(4));
  EXPECT_EQ(CurrencyManager::diamondCount(), 0);
}

TEST_F(Currency, JointAddCases) {
  struct Case { int coin, diamon, coinsAfter, diamondsAfter; };
  // Both balances go back to 10 for each row, so every row stands alone. An amount of 0 leaves its
  // balance as it was, and the last row pays both at once.
  for (Case c : {Case{0, 0, 10, 10}, Case{0, 5, 10, 15}, Case{7, 0, 17, 10}, Case{7, 3, 17, 13}}) {
    CurrencyManager::SetCoinCount(10);
    CurrencyManager::SetDiamondCount(10);
    currency->OnAddDiamonAndCoint(c.coin, c.diamon);
    EXPECT_EQ(CurrencyManager::coinCount(), c.coinsAfter) << c.coin << "," << c.diamon;
    EXPECT_EQ(CurrencyManager::diamondCount(), c.diamondsAfter) << c.coin << "," << c.diamon;
  }
  CurrencyManager::SetCoinCount(0);
  currency->OnAddCurrency(static_cast<CurrencyType>(5), 100);
  EXPECT_EQ(CurrencyManager::coinCount(), 0) << "an unknown currency adds nothing";
}

TEST_F(Currency, GainsRoundHalvesAwayFromZeroAndFeedTheCounters) {
  DevelopManager::LoadTables(Table("DevelopData.json", R"([
    {"id": 1, "value": [1.5, 1.5, 1.5, 1.5], "currency": [1, 1, 1]},
    {"id": 2, "value": [1.0, 1.0, 1.0, 1.0], "currency": [1, 1, 1]}])"));
  // The counters are cleared so that the sums at the end hold only the three gains of this test.
  MissionCounter::ClearAll();
  currency->OnGameStart();
  currency->OnGetCoinWhenGaming(1, true);  // 1.5 -> 2
  EXPECT_EQ(currency->GetGamingCoin(), 12);
  DevelopManager::SetCoinValueLevel(1);
  DevelopManager::SetFilpBoostLevel(1);
  currency->OnGetCoinWhenGaming(2, false);  // 2 * 1.2 = 2.4 -> 2
  EXPECT_EQ(currency->GetGamingCoin(), 14);
  DevelopManager::SetCoinValueLevel(2);
  DevelopManager::SetFilpBoostLevel(3);
  currency->OnGetCoinWhenGaming(2, false);  // 2 * 1.5 = 3
  EXPECT_EQ(currency->GetGamingCoin(), 17);
  // The gains alone, 2 + 2 + 3 = 7, without the 10 the purse starts with.
  EXPECT_EQ(currency->showingCointTotal, 7);
  // The second argument picks the counter: true feeds pickUpCoin, with 2, and false feeds
  // getCoinJumping, with 2 + 3 = 5. Both kinds add to getCoinGaming.
  EXPECT_EQ(MissionCounter::pickUpCoin(), 2);
  EXPECT_EQ(MissionCounter::getCoinJumping(), 5);
  EXPECT_EQ(MissionCounter::getCoinGaming(), 7);
}

TEST_F(Currency, SmallOfferWaitsItsCooldownAndShowsTheWait) {
  currency->freeLittleDiamonMin = 240;
  currency->freeLittleDiamonCount = 5;
  // Claimed at 10:00:00, so 240 minutes later is 14:00:00. The end itself is still closed with a
  // wait of 00:00:00, and the offer opens one second later.
  currency->GetFreeLittleDia();
  EXPECT_EQ(CurrencyManager::diamondCount(), 5);
  struct Case { const char* now; bool open; const char* wait; };
  for (Case c : {Case{"2026-03-10 13:59:30", false, "00:00:30"}, Case{"2026-03-10 14:00:00", false, "00:00:00"},
                 Case{"2026-03-10 14:00:01", true, ""}}) {
    clock = At(c.now);
    std::string wait = "x";
    EXPECT_EQ(currency->CanGetLittleFreeDiamon(&wait), c.open) << c.now;
    EXPECT_EQ(wait, c.wait) << c.now;
  }
  // The clock goes back into the cooldown. The loop only asked and claimed nothing, so the end is
  // still 14:00:00.
  clock = At("2026-03-10 12:00:00");
  currency->GetFreeLittleDia();
  EXPECT_EQ(CurrencyManager::diamondCount(), 5) << "a claim during the cooldown pays nothing";
}

TEST_F(Currency, UnreadableTimerCountsAsAvailableWithAWarning) {
  for (const char* key : {"LittleFreeDiamonDate", "FreeDiamonDate"}) {
    Prefs::SetString(key, "10/03/2026 2:00:00 PM");
    // Without a loaded video the large offer would be closed for that reason, and the timer would
    // not decide the result.
    LoadedRewardedVideo();
    LogCapture log;
    std::string wait = "x";
    const bool open = std::string(key) == "FreeDiamonDate" ? currency->CanGetFreeDiamon(&wait)
                                                            : currency->CanGetLittleFreeDiamon(&wait);
    EXPECT_TRUE(open) << key;
    EXPECT_EQ(wait, "") << key;
    auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      // rfind with position 0 matches only at the start of the line, where the level stands.
      return l.rfind("warning", 0) == 0 && l.find(key) != std::string::npos;
    })) << key << ": no warning naming the key";
  }
}

// One stored value and what reading it must give. An expected value of -1 stands for the manager's
// base chance, which is known only once the fixture is up.
struct StoredCase {
  const char* key;
  int stored;
  int (*read)();
  int expected;
};

// A stored number outside what the game can hold (an edited or damaged store) is set back to
// its first-run value with one warning, instead of a negative balance or level being used.
TEST_F(Currency, StoredNumbersOutOfRangeFallBackWithOneWarning) {
  for (const StoredCase& c : std::vector<StoredCase>{
           {CurrencyManager::kCoinKey, -50, [] { return CurrencyManager::coinCount(); }, 0},
           {CurrencyManager::kCoinKey, 70, [] { return CurrencyManager::coinCount(); }, 70},
           {CurrencyManager::kDiamondKey, -1, [] { return CurrencyManager::diamondCount(); }, 0},
           {DevelopManager::kCoinLevelKey, -3, [] { return DevelopManager::coinValueLevel(); }, 0},
           {DevelopManager::kCoinLevelKey, 2, [] { return DevelopManager::coinValueLevel(); }, 2},
           {"winGame", -7, [] { return MissionCounter::winGame(); }, 0},
           {LuckyBoxManager::kProbabilityKey, 250, [] { return LuckyBoxManager::Instance->probability(); },
            -1},  // the table's base chance
       }) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // Written straight to the store, past the setters, so that the read has to deal with the
    // value.
    Prefs::SetInt(c.key, c.stored);
    LogCapture log;
    const int expected = c.expected >= 0 ? c.expected : lucky->baseProbability;
    EXPECT_EQ(c.read(), expected);
    // The first read repairs the store and warns. The second finds the repaired value, so the
    // count below stays at one line.
    EXPECT_EQ(c.read(), expected);
    const bool fallsBack = c.stored != expected;
    EXPECT_EQ(log.lines().size(), fallsBack ? 1u : 0u);
    if (fallsBack) { EXPECT_EQ(Prefs::GetInt(c.key), expected); }
  }
}

// A video payout is the plain collect plus its promise: x3 multiplies the amount counted up on the
// result panel (purse and ranking reward), and the diamonds come on top of that amount.
TEST_F(Currency, VideoPayoutsPayThePlainCollectPlusTheirPromise) {
  struct Case {
    const char* name;
    int purse, ranking;
    bool multiply;  // else coins plus diamonds
    int coins, diamonds;
  };
  const Case cases[] = {
      {"x3 with a ranking reward", 94, 340, true, 1302, 0},
      {"x3 without one", 40, 0, true, 120, 0},
      {"diamonds with a ranking reward", 94, 340, false, 434, 5},
      {"diamonds without one", 40, 0, false, 40, 5},
  };
  currency->adCoinMultiple = 3;
  currency->adDiamon = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrencyManager::SetCoinCount(0);
    CurrencyManager::SetDiamondCount(0);
    // The reward is copied into the lambda, since the static function outlives the local table of
    // cases.
    CurrencyManager::rankingReward = [r = c.ranking] { return r; };
    currency->gamingTempCoin = c.purse;
    // Taken before the payout, because collecting puts the purse back to 10.
    const int plain = currency->CountedUpCoin();
    LoadedRewardedVideo();
    bool after = false;
    if (c.multiply)
      currency->CollectCoinWithAD([&] { after = true; }, nullptr);
    else
      currency->CollectCoinAndDiamonWithAD([&] { after = true; }, nullptr);
    Seconds(RewardedVideoSeconds());
    EXPECT_TRUE(after);
    EXPECT_EQ(CurrencyManager::coinCount(), c.coins);
    EXPECT_EQ(CurrencyManager::diamondCount(), c.diamonds);
    EXPECT_GE(CurrencyManager::coinCount(), plain);
    EXPECT_EQ(currency->GetGamingCoin(), 10);
  }
}

TEST_F(Currency, LargeOfferPaysOnTheVideoRewardAndStartsItsTimer) {
  currency->freeDiamonCount = 20;
  currency->freeDiamonMin = 60;
  LoadedRewardedVideo();
  currency->GetFreeDiamon();
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(CurrencyManager::diamondCount(), 20);
  // The stored time is the end of the wait, not the moment of the claim: the clock stands at
  // 10:00:00, so 11:00:00 is expected.
  EXPECT_EQ(GlobalUtil::ParseDateTime(Prefs::GetString("FreeDiamonDate")), clock + std::chrono::minutes(60));
}

}  // namespace
}  // namespace tr::test
