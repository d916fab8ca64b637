/*
 * Keeps two upgrade levels in Prefs and looks up their worth and price in static tables. Awake
 * loads the tables, and the getters index them by the current level, with fallbacks when a table
 * is absent. Outside a race, Update sends the buy statuses to the main panel. A purchase, by coins
 * or by video, ends in the level-up method of its track, which stores the level and then refreshes
 * the panel. OnGamePrepare decides which track may offer a video.
 */
#include "game/progression/develop_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_manager.h"
#include "game/media/effect_manager.h"
#include "game/progression/currency_manager.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/sdk/kestrove_sdk.h"
#include "game/ui/main_panel.h"
#include "game/vehicles/player.h"

#include <algorithm>

namespace tr {

namespace {
int ReadLevel(const char* key) {
  if (!Prefs::HasKey(key)) Prefs::SetInt(key, 0);
  // The upper bound stops one short of INT32_MAX, so the level-up methods can add 1 without
  // overflow.
  return Prefs::GetIntInRange(key, 0, INT32_MAX - 1, 0);
}
// The entry at `level`, the last one past the end, `absent` with no table.
template <class T> T AtLevel(const std::optional<std::vector<T>>& t, int level, T absent) {
  // The empty case must leave first: size - 1 would be -1, and clamp needs a low bound no higher
  // than its high one.
  if (!t || t->empty()) return absent;
  return (*t)[size_t(std::clamp(level, 0, int(t->size()) - 1))];
}
// The top level is the last index, so 11 entries give 10. With no table it is 0, and Status then
// reports the track as finished.
int MaxOf(const std::optional<std::vector<float>>& t) { return t && !t->empty() ? int(t->size()) - 1 : 0; }

std::vector<float> Reals(const TableRecord& r, const char* key) {
  const Json& a = r.Get(key);
  if (!a.is_array()) r.Fail(key, "must be an array of numbers");
  std::vector<float> out;
  for (const Json& v : a) out.push_back(float(JsonDouble(v)));  // 1 (no fraction) reads 0, as the table rules say
  return out;
}
std::vector<int> Ints(const TableRecord& r, const char* key) {
  const Json& a = r.Get(key);
  if (!a.is_array()) r.Fail(key, "must be an array of integers");
  std::vector<int> out;
  for (const Json& v : a) out.push_back(JsonInt(v));
  return out;
}
}  // namespace

void DevelopManager::ResetStatics() {
  coinLevelValue.reset();
  boosterLevelValue.reset();
  coinLevelCurrency.reset();
  boosterLevelCurrency.reset();
}

void DevelopManager::LoadTables() { LoadTables(JsonTable::Load(kDataFile)); }

void DevelopManager::LoadTables(const JsonTable& table) {
  // Old tables are dropped first, so a track without a record in the new data ends up empty
  // instead of keeping earlier values.
  ResetStatics();
  table.ForEach([](const TableRecord& r) {
    int id = r.Int("id");
    // Record 2 is the flip boost and record 1 the coin value; other ids are skipped.
    if (id == 2) {
      boosterLevelValue = Reals(r, "value");
      boosterLevelCurrency = Ints(r, "currency");
    } else if (id == 1) {
      coinLevelValue = Reals(r, "value");
      coinLevelCurrency = Ints(r, "currency");
    }
  });
}

int DevelopManager::coinValueLevel() { return ReadLevel(kCoinLevelKey); }
// The cap comes from the loaded table, so the tables must be in place before a level is set:
// without one the cap is 0 and a level of 3 would be stored as 0.
void DevelopManager::SetCoinValueLevel(int v) { Prefs::SetInt(kCoinLevelKey, std::min(v, coinLevelMax())); }
int DevelopManager::filpBoostLevel() { return ReadLevel(kBoostLevelKey); }
void DevelopManager::SetFilpBoostLevel(int v) { Prefs::SetInt(kBoostLevelKey, std::min(v, boostLevelMax())); }
int DevelopManager::coinLevelMax() { return MaxOf(coinLevelValue); }
int DevelopManager::boostLevelMax() { return MaxOf(boosterLevelValue); }
float DevelopManager::coinValueMultiple() { return AtLevel(coinLevelValue, coinValueLevel(), 1.0f); }
float DevelopManager::filpBoostMultiple() { return AtLevel(boosterLevelValue, filpBoostLevel(), 1.0f); }
// The entry at the current level is the price of leaving it: with prices 50 and 100, level 0 pays
// 50. Without a table this track falls back to the scene's baseCurrency, the flip boost to 1.
int DevelopManager::coinLevelUpCoin() const { return AtLevel(coinLevelCurrency, coinValueLevel(), baseCurrency); }
int DevelopManager::filpLevelUpCoin() { return AtLevel(boosterLevelCurrency, filpBoostLevel(), 1); }

void DevelopManager::Awake() {
  KestroveSDK::Init();
  // The tables must be filled before Start, which shows prices taken from them.
  LoadTables();
}

void DevelopManager::Start() {
  if (MainPanel* panel = MainPanel::Get()) {
    panel->SetFilpBoostDevelopInfo(filpBoostLevel(), filpLevelUpCoin());
    panel->SetCoinValueDevelopInfo(coinValueLevel(), coinLevelUpCoin());
  }
}

void DevelopManager::Update() {
  // The statuses depend on the coin balance and on whether a video is ready, so they are worked
  // out again on each update outside a race.
  if (!GameManager::isOutOfGame) return;
  if (MainPanel* panel = MainPanel::Get()) {
    panel->SetCoinValueBtnStatus(CoinValueLevelUpStatus());
    panel->SetFilpBoostBtnStatus(FilpBoostLevelUpStatus());
  }
}

// Returns -2 at the top level, 1 when coins suffice, 2 when a video can pay, and -1 otherwise. The
// order matters, as coins go before a video: at level 3 of 10 with 150 coins and a price of 200,
// the result is 2 with a ready video and the flag set, else -1.
int DevelopManager::Status(int level, int max, int cost, bool videoFlag) {
  if (level >= max) return -2;
  if (CurrencyManager::coinCount() >= cost) return 1;
  if (GameADManager::IsRewardAdReady() && videoFlag) return 2;
  return -1;
}

int DevelopManager::CoinValueLevelUpStatus() const {
  return Status(coinValueLevel(), coinLevelMax(), coinLevelUpCoin(), canADCoin);
}
int DevelopManager::FilpBoostLevelUpStatus() const {
  return Status(filpBoostLevel(), boostLevelMax(), filpLevelUpCoin(), canADAccel);
}

void DevelopManager::OnGamePrepare() {
  int coins = CurrencyManager::coinCount();
  // A track qualifies for a video when its price is out of reach and it has been upgraded at least
  // once.
  canADCoin = coins < coinLevelUpCoin() && coinValueLevel() > 0;
  canADAccel = coins < filpLevelUpCoin() && filpBoostLevel() > 0;
  // When both qualify, an even draw of 0 or 1 keeps one of them, so at most one track offers a
  // video.
  if (canADCoin && canADAccel) {
    if (Random::Range(0, 2) == 0) canADAccel = false;
    else canADCoin = false;
  }
}

void DevelopManager::CoinValueLevelUpWithCostCoin() {
  CurrencyManager* c = CurrencyManager::Instance;
  // The price is read and paid before the level rises; afterwards the same getter would return the
  // next level's price.
  if (c && c->CostCoin(coinLevelUpCoin())) CoinValueLevelUp();
  else log::Warn("NOT ENGOUH COIN");
}

void DevelopManager::filpBoostLevelUpWithCostCoin() {
  CurrencyManager* c = CurrencyManager::Instance;
  if (c && c->CostCoin(filpLevelUpCoin())) FilpBoostLevelUp();
  else log::Warn("NOT ENGOUH COIN");
}

// The member pointers let both tracks share one flow: levelUp raises the track and canAD names the
// flag to clear. The level is compared with the maximum when the video is requested.
void DevelopManager::LevelUpWithAD(int level, int max, void (DevelopManager::*levelUp)(), bool DevelopManager::*canAD) {
  if (level >= max) return;
  Weak<DevelopManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      kVideoTrigger, [] { GameLogManager::LogWithXAL("Revive_home_open"); }, nullptr,
      [] { GameADManager::LoadRewardAd(); },
      [self, levelUp, canAD] {
        DevelopManager* m = self.get();
        if (!m) return;
        (m->*levelUp)();
        // With the flag cleared, Status stops returning 2 for this track until OnGamePrepare sets
        // it again.
        m->*canAD = false;
        GameADManager::LoadRewardAd();
        GameLogManager::LogWithXAL("Revive_home_finish");
      });
}

void DevelopManager::CoinValueLevelUpWithAD() {
  LevelUpWithAD(coinValueLevel(), coinLevelMax(), &DevelopManager::CoinValueLevelUp, &DevelopManager::canADCoin);
}

void DevelopManager::FilpBoostLevelUpWithAD() {
  LevelUpWithAD(filpBoostLevel(), boostLevelMax(), &DevelopManager::FilpBoostLevelUp, &DevelopManager::canADAccel);
}

void DevelopManager::ShowEffectAtPlayer(const char* effect) {
  // CarPosition fills pos and reports whether it could; without a car or an effect manager nothing
  // is shown.
  Vec3 pos{0};
  if (EffectManager::Instance && Player::CarPosition(pos))
    EffectManager::Instance->CreateEffectToPos(effect, pos);
}

void DevelopManager::CoinValueLevelUp() {
  // The new level is stored first because the getters below read it back: going from 2 to 3, the
  // panel and the log get 3, with the price for leaving level 3.
  SetCoinValueLevel(coinValueLevel() + 1);
  MainPanel* panel = MainPanel::Get();
  if (panel) panel->SetCoinValueDevelopInfo(coinValueLevel(), coinLevelUpCoin());
  ShowEffectAtPlayer("Effect_UI_Coinvalue_A_02");
  if (panel) panel->ShowCoinLevelUpEffect();
  GameLogManager::LogWithXAL("LevelUpGoldValue", {"position_x_l"}, std::vector<int>{coinValueLevel()});
}

void DevelopManager::FilpBoostLevelUp() {
  // As with the coin value, storing comes first so that the panel and the log read the raised
  // level.
  SetFilpBoostLevel(filpBoostLevel() + 1);
  MainPanel* panel = MainPanel::Get();
  if (panel) panel->SetFilpBoostDevelopInfo(filpBoostLevel(), filpLevelUpCoin());
  ShowEffectAtPlayer("Effect_UI_FlipBoost_A_02");
  if (panel) panel->ShowBoosterLevelUpEffect();
  GameLogManager::LogWithXAL("LevelUpBoost", {"position_x_l"}, std::vector<int>{filpBoostLevel()});
}

void DevelopManager::ListenToRace(RaceEvents& ev) {
  // A component that is not the current Instance stays unsubscribed, so the video draw is not made
  // twice for one race.
  if (Instance != this) return;
  ev.On<race::Prepared>(Listener::Develop, this, [this](const race::Prepared&) { OnGamePrepare(); });
  ev.On<race::Over>(Listener::Develop, this, [this](const race::Over&) { OnGameOver(); });
}

}  // namespace tr
