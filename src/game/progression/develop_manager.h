// DevelopManager: the two upgrade tracks bought on the home panel (coin value, flip boost): their
// persisted levels, the multiples and costs of "DevelopData.json", the buy statuses and the one
// video purchase offered per visit to the home panel.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "game/data/json_table.h"
#include "game/events/race_events.h"
#include <optional>
#include <string>
#include <vector>

namespace tr {

class DevelopManager : public Component, public Singleton<DevelopManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr const char* kDataFile = "DevelopData.json";
  static constexpr const char* kCoinLevelKey = "coinValueLevel";
  static constexpr const char* kBoostLevelKey = "filpBoostLevel";
  static constexpr const char* kVideoTrigger = "Revive_home_open";

  // Tables by level; empty when the file has no record for the track.
  static inline std::optional<std::vector<float>> coinLevelValue, boosterLevelValue;
  static inline std::optional<std::vector<int>> coinLevelCurrency, boosterLevelCurrency;

  int baseCurrency = 0;  // set in the scene
  bool canADCoin = false;
  bool canADAccel = false;
  bool scaleAfterGaming = false;

  // Fills the tables from the packaged file, or from a table already read (tests).
  static void LoadTables();
  static void LoadTables(const JsonTable& table);

  static int coinValueLevel();
  static void SetCoinValueLevel(int v);
  static int filpBoostLevel();
  static void SetFilpBoostLevel(int v);
  static int coinLevelMax();
  static int boostLevelMax();
  static float coinValueMultiple();
  static float filpBoostMultiple();
  int coinLevelUpCoin() const;
  static int filpLevelUpCoin();

  void Awake() override;
  void Start() override;
  void Update() override;

  void OnGamePrepare();
  void OnGameOver() { scaleAfterGaming = true; }
  int CoinValueLevelUpStatus() const;
  int FilpBoostLevelUpStatus() const;
  void CoinValueLevelUpWithCostCoin();
  void filpBoostLevelUpWithCostCoin();
  void CoinValueLevelUpWithAD();
  void FilpBoostLevelUpWithAD();
  void CoinValueLevelUp();
  void FilpBoostLevelUp();

  static void Reflect(Fields<DevelopManager>& f) { f("baseCurrency", &DevelopManager::baseCurrency); }
  static void ResetStatics();

 private:
  // Both upgrades paid by a video: the level goes up and the offer is used only in the reward.
  void LevelUpWithAD(int level, int max, void (DevelopManager::*levelUp)(), bool DevelopManager::*canAD);
  static int Status(int level, int max, int cost, bool videoFlag);
  void ShowEffectAtPlayer(const char* effect);
};

}  // namespace tr
