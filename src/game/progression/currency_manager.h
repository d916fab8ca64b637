// CurrencyManager: the player's coins and diamonds, the race purse and its three payouts, spending,
// rewards from missions and lucky boxes, and the shop's two free-diamond offers on their timers.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include <functional>
#include <string>

namespace tr {

enum class CurrencyType : int { coin = 0, diamon = 1 };

// Running totals for the headless report: what the economy paid and took since the program began.
struct EconomyStats {
  long coinsEarned = 0, coinsSpent = 0, diamondsEarned = 0, diamondsSpent = 0;
  int missionsCompleted = 0, luckyBoxesCollected = 0;
};

class CurrencyManager : public Component, public Singleton<CurrencyManager> {
 public:
  static constexpr const char* kCoinKey = "coinCount";
  static constexpr const char* kDiamondKey = "diamondCount";
  static constexpr const char* kFreeDiamonDateKey = "FreeDiamonDate";
  static constexpr const char* kLittleFreeDiamonDateKey = "LittleFreeDiamonDate";
  static constexpr const char* kEndGoldTrigger = "Revive_EndGold_open";
  static constexpr const char* kShopGemsTrigger = "Revive_ShopGems_open";

  // Tuning, set on the scene component.
  int pickCoinBase = 1;
  int coinByJumpBase = 2;
  int adCoinMultiple = 3;
  int adDiamon = 5;
  int freeDiamonCount = 20;
  int freeLittleDiamonCount = 5;
  int freeDiamonMin = 240;
  int freeLittleDiamonMin = 240;

  // Race state.
  int gamingTempCoin = 10;
  int showingCointTotal = 0;

  static inline EconomyStats stats;
  // The ranking's reward for the player's final place (RankingManager answers it once it lands).
  static inline std::function<int()> rankingReward;

  static int coinCount();
  static void SetCoinCount(int v);
  static int diamondCount();
  static void SetDiamondCount(int v);

  void Start() override;

  void OnGameStart();
  void OnGetCoinWhenGaming(int value, bool pickUpCoin);
  void OnCleanShowingCurrency() { showingCointTotal = 0; }
  int GetGamingCoin() const { return gamingTempCoin; }
  void CollectGamingTempCoin();
  void CollectCoinWithAD(std::function<void()> after, std::function<void()> show);
  void CollectCoinAndDiamonWithAD(std::function<void()> after, std::function<void()> show);

  bool CostCoin(int value);
  bool CostDiamon(int value);
  bool CanCostCoin(int value) const { return coinCount() >= value; }
  bool CanCostDiamon(int value) const { return diamondCount() >= value; }
  void OnAddCoin(int count);
  void OnAddDiamon(int count);
  void OnAddCurrency(CurrencyType type, int count);
  void OnAddDiamonAndCoint(int coin, int diamon);

  // The wait text goes to deltaTime when given ("" when there is nothing to wait for).
  bool CanGetFreeDiamon(std::string* deltaTime = nullptr) const;
  bool CanGetLittleFreeDiamon(std::string* deltaTime = nullptr) const;
  void GetFreeDiamon();
  void GetFreeLittleDia();
  bool HasNewFreeDiamon() const { return CanGetFreeDiamon() || CanGetLittleFreeDiamon(); }

  // Rounds a gain to whole coins, halves away from zero.
  static int RoundGain(double gain);

  static void Reflect(Fields<CurrencyManager>& f) {
    f("pickCoinBase", &CurrencyManager::pickCoinBase)("coinByJumpBase", &CurrencyManager::coinByJumpBase)(
        "adCoinMultiple", &CurrencyManager::adCoinMultiple)("adDiamon", &CurrencyManager::adDiamon)(
        "freeDiamonCount", &CurrencyManager::freeDiamonCount)("freeLittleDiamonCount",
                                                              &CurrencyManager::freeLittleDiamonCount)(
        "freeDiamonMin", &CurrencyManager::freeDiamonMin)("freeLittleDiamonMin", &CurrencyManager::freeLittleDiamonMin);
  }

  static void ResetStatics() {
    stats = {};
    rankingReward = nullptr;
  }

 private:
  static bool OfferOpen(const char* key, std::string* deltaTime);
  void AddBoth(int coin, int diamon);
};

}  // namespace tr
