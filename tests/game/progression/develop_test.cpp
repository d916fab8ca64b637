/*
 * Checks the two upgrade tracks of DevelopManager, the coin value read from record 1 and the boost
 * read from record 2, against small tables given as text. A table goes in through Use, the tests
 * then set levels and balances through static setters, and prices, multiples and status codes are
 * read back. Levels and coins are shared static state, so a test loads its table first and sets
 * them afterwards. The status codes seen here are 1 for affordable, 2 for a video offer, -1 for
 * neither and -2 for no further level.
 */
#include "tests/game/progression/economy_world.h"

namespace tr::test {
namespace {

class Develop : public EconomyWorld {
 protected:
  // LoadTables is static, so a table can be swapped in after EconomyWorld::SetUp has already
  // created the manager.
  void Use(const std::string& text) { DevelopManager::LoadTables(Table("DevelopData.json", text)); }
};

TEST_F(Develop, TableExampleWithLevelsPastTheEnd) {
  // There is one more value than prices, because value[level] is the current effect and
  // currency[level] the price of the next step. Two prices give a maximum level of 2.
  Use(R"([{"id": 1, "value": [1.0, 1.2, 1.5], "currency": [100, 300]}])");
  EXPECT_EQ(DevelopManager::coinLevelMax(), 2);
  EXPECT_FLOAT_EQ(DevelopManager::coinValueMultiple(), 1.0f);
  EXPECT_EQ(develop->coinLevelUpCoin(), 100);
  DevelopManager::SetCoinValueLevel(5);
  EXPECT_EQ(Prefs::GetInt("coinValueLevel"), 2) << "the setter clamps to the maximum";
  EXPECT_EQ(develop->CoinValueLevelUpStatus(), -2);
  // At level 2 there is no next price, so the last one, 300, is still what gets reported.
  EXPECT_EQ(develop->coinLevelUpCoin(), 300);
  EXPECT_FLOAT_EQ(DevelopManager::coinValueMultiple(), 1.5f);
  Prefs::SetInt("coinValueLevel", 9);  // stored by a data file with more levels
  EXPECT_FLOAT_EQ(DevelopManager::coinValueMultiple(), 1.5f);
  EXPECT_EQ(develop->CoinValueLevelUpStatus(), -2);
}

TEST_F(Develop, MissingRecordAndWholeNumberRealsFollowTheTableRules) {
  develop->baseCurrency = 77;
  // Record 1 is absent, so its track has no levels, a multiple of 1 and baseCurrency as its price.
  // Record 9 shows that empty arrays load without an error.
  Use(R"([{"id": 2, "value": [1, 1.5], "currency": [10, 2.5]}, {"id": 9, "value": [], "currency": []}])");
  EXPECT_EQ(DevelopManager::coinLevelMax(), 0);
  EXPECT_FLOAT_EQ(DevelopManager::coinValueMultiple(), 1.0f);
  EXPECT_EQ(develop->coinLevelUpCoin(), 77);
  EXPECT_EQ(develop->CoinValueLevelUpStatus(), -2);
  EXPECT_FLOAT_EQ(DevelopManager::filpBoostMultiple(), 0.0f) << "a real written as 1 reads 0";
  DevelopManager::SetFilpBoostLevel(1);
  EXPECT_EQ(DevelopManager::filpLevelUpCoin(), 0) << "an int written with a fraction reads 0";
}

TEST_F(Develop, OnlyAnUnaffordableTrackAboveLevelZeroGetsTheVideoFlag) {
  Use(R"([{"id": 1, "value": [1.0, 1.2, 1.5], "currency": [100, 300]},
          {"id": 2, "value": [1.0, 1.1, 1.2], "currency": [100, 300]}])");
  // The next coin step costs 300 against a balance of 50. The boost track cannot pay its 100
  // either, but at level 0 it gets no flag.
  DevelopManager::SetCoinValueLevel(1);
  CurrencyManager::SetCoinCount(50);
  develop->OnGamePrepare();
  EXPECT_TRUE(develop->canADCoin);
  EXPECT_FALSE(develop->canADAccel);
  EXPECT_EQ(develop->CoinValueLevelUpStatus(), -1) << "no video ready";
  LoadedRewardedVideo();
  EXPECT_EQ(develop->CoinValueLevelUpStatus(), 2);
  EXPECT_EQ(develop->FilpBoostLevelUpStatus(), -1);
  CurrencyManager::SetCoinCount(300);
  EXPECT_EQ(develop->CoinValueLevelUpStatus(), 1);
}

TEST_F(Develop, BothTracksUnaffordableOfferOneVideoAtMost) {
  Use(R"([{"id": 1, "value": [1.0, 1.2, 1.5], "currency": [100, 300]},
          {"id": 2, "value": [1.0, 1.1, 1.2], "currency": [100, 300]}])");
  DevelopManager::SetCoinValueLevel(1);
  DevelopManager::SetFilpBoostLevel(1);
  CurrencyManager::SetCoinCount(10);
  int coin = 0, accel = 0;
  // The pick between the tracks varies from call to call. EXPECT_NE demands exactly one flag per
  // round, and 40 rounds give both tracks a chance to appear.
  for (int i = 0; i < 40; ++i) {
    develop->OnGamePrepare();
    EXPECT_NE(develop->canADCoin, develop->canADAccel);
    coin += develop->canADCoin;
    accel += develop->canADAccel;
  }
  EXPECT_GT(coin, 0);
  EXPECT_GT(accel, 0);
}

TEST_F(Develop, BuyingWithCoinsSpendsTheCostOrNothing) {
  Use(R"([{"id": 1, "value": [1.0, 1.2, 1.5], "currency": [100, 300]},
          {"id": 2, "value": [1.0, 1.1, 1.2], "currency": [40, 60]}])");
  // The first step takes 100 of the 120 coins. The remaining 20 cover neither the next coin step
  // at 300 nor the first boost step at 40, so both later calls must change nothing.
  CurrencyManager::SetCoinCount(120);
  develop->CoinValueLevelUpWithCostCoin();
  EXPECT_EQ(DevelopManager::coinValueLevel(), 1);
  EXPECT_EQ(CurrencyManager::coinCount(), 20);
  develop->CoinValueLevelUpWithCostCoin();
  EXPECT_EQ(DevelopManager::coinValueLevel(), 1);
  EXPECT_EQ(CurrencyManager::coinCount(), 20);
  develop->filpBoostLevelUpWithCostCoin();
  EXPECT_EQ(DevelopManager::filpBoostLevel(), 0);
}

TEST_F(Develop, VideoPurchaseRaisesTheLevelAndClearsItsFlag) {
  Use(R"([{"id": 2, "value": [1.0, 1.1, 1.2], "currency": [100, 300]}])");
  develop->canADAccel = true;
  LoadedRewardedVideo();
  develop->FilpBoostLevelUpWithAD();
  // The level is checked after the video has had its full running time.
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(DevelopManager::filpBoostLevel(), 1);
  EXPECT_FALSE(develop->canADAccel);
}

TEST_F(Develop, MalformedTableNamesFileAndKey) {
  try {
    Use(R"([{"id": 1, "value": [1.0]}])");
    FAIL() << "no error";
  } catch (const DataError& e) {
    std::string w = e.what();
    EXPECT_NE(w.find("DevelopData.json"), std::string::npos) << w;
    EXPECT_NE(w.find("/0/currency"), std::string::npos) << w;
  }
  // The key exists here but holds a number where an array is needed.
  EXPECT_THROW(Use(R"([{"id": 1, "value": 3, "currency": []}])"), DataError);
}

}  // namespace
}  // namespace tr::test
