// CurrencyManager: the player's coins and diamonds, the race purse and its three payouts, spending,
// rewards from missions and lucky boxes, and the shop's two free-diamond offers on their timers.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "game/events/race_events.h"
#include <functional>
#include <map>
#include <string>

namespace tr {

class CurrencyPanel;

enum class CurrencyType : int { coin = 0, diamon = 1 };

// Running totals for the headless report: what the economy paid and took since the program began.
struct EconomyStats {
  long coinsEarned = 0, coinsSpent = 0, diamondsEarned = 0, diamondsSpent = 0;
  int missionsCompleted = 0, luckyBoxesCollected = 0;
  std::map<int, int> missionsCompletedByType;  // mission type -> completions by play
  // What vehicle purchases took (a part of the spent totals).
  long vehicleCoinsSpent = 0, vehicleDiamondsSpent = 0;
};

class CurrencyManager : public Component, public Singleton<CurrencyManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr const char* kCoinKey = "coinCount";
  static constexpr const char* kDiamondKey = "diamondCount";
  static constexpr const char* kFreeDiamonDateKey = "FreeDiamonDate";
  static constexpr const char* kLittleFreeDiamonDateKey = "LittleFreeDiamonDate";
  static constexpr const char* kEndGoldTrigger = "Revive_EndGold_open";
  static constexpr const char* kShopGemsTrigger = "Revive_ShopGems_open";

  // Tuning, set on the scene component (assets/scenes/Game.json).
  int pickCoinBase = 0;
  int coinByJumpBase = 0;
  int adCoinMultiple = 0;
  int adDiamon = 0;
  int freeDiamonCount = 0;
  int freeLittleDiamonCount = 0;
  int freeDiamonMin = 0;
  int freeLittleDiamonMin = 0;

  // The currency bar, set in the scene; told of every change of a balance.
  CurrencyPanel* currencyPanel = nullptr;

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
  // What the result panel counts up to: the purse plus the ranking reward as it stands now. Every
  // payout starts from it, so a video never pays less than the plain collect.
  int CountedUpCoin() const;
  void CollectGamingTempCoin();
  // Pays CountedUpCoin() x adCoinMultiple, for a rewarded video.
  void CollectCoinWithAD(std::function<void()> after, std::function<void()> show);
  // Pays CountedUpCoin() and adDiamon diamonds, for a rewarded video.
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

  static void Reflect(Fields<CurrencyManager>& f);

  static void ResetStatics() {
    stats = {};
    rankingReward = nullptr;
  }

 private:
  static bool OfferOpen(const char* key, std::string* deltaTime);
  void AddBoth(int coin, int diamon);
};

}  // namespace tr
