/*
 * Keeps both balances in Prefs and reads them back on each use; the panel is merely told the
 * results. During a race, the events hooked up in ListenToRace fill gamingTempCoin, and a collect
 * method later moves it into the balance and puts the purse back to 10. The video variants do that
 * inside the reward callback, so nothing is paid before it runs. The free offers store the time at
 * which they open again, and OfferOpen compares it with EconomyClock.
 */
#include "game/progression/currency_manager.h"

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "game/media/audio_manager.h"
#include "game/progression/develop_manager.h"
#include "game/progression/economy_clock.h"
#include "game/progression/mission.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/gaming_panel.h"

#include <cmath>

namespace tr {

namespace {
// A missing balance is created as 0 on first read, so the store always holds both keys.
int ReadBalance(const char* key) {
  if (!Prefs::HasKey(key)) Prefs::SetInt(key, 0);
  return Prefs::GetIntInRange(key, 0, INT32_MAX, 0);
}
}  // namespace

int CurrencyManager::coinCount() { return ReadBalance(kCoinKey); }
void CurrencyManager::SetCoinCount(int v) { Prefs::SetInt(kCoinKey, v); }
int CurrencyManager::diamondCount() { return ReadBalance(kDiamondKey); }
void CurrencyManager::SetDiamondCount(int v) { Prefs::SetInt(kDiamondKey, v); }

void CurrencyManager::Reflect(Fields<CurrencyManager>& f) {
  f("pickCoinBase", &CurrencyManager::pickCoinBase)("coinByJumpBase", &CurrencyManager::coinByJumpBase)(
      "adCoinMultiple", &CurrencyManager::adCoinMultiple)("adDiamon", &CurrencyManager::adDiamon)(
      "freeDiamonCount", &CurrencyManager::freeDiamonCount)("freeLittleDiamonCount",
                                                            &CurrencyManager::freeLittleDiamonCount)(
      "freeDiamonMin", &CurrencyManager::freeDiamonMin)("freeLittleDiamonMin", &CurrencyManager::freeLittleDiamonMin)(
      "currencyPanel", &CurrencyManager::currencyPanel);
}

int CurrencyManager::RoundGain(double gain) { return int(std::lround(gain)); }

void CurrencyManager::Start() {
  // Both balances are read before the panel is checked, so missing keys are created even when no
  // panel is set.
  int coins = coinCount(), diamonds = diamondCount();
  if (currencyPanel) {
    currencyPanel->SetDiamonCount(diamonds);
    currencyPanel->SetCoinCount(coins);
  }
}

void CurrencyManager::OnGameStart() {
  // The purse opens at 10, so a race without a single gain still has something to collect. The
  // shown total starts at 0 because it counts just what was earned in play.
  gamingTempCoin = 10;
  showingCointTotal = 0;
}

void CurrencyManager::OnGetCoinWhenGaming(int value, bool pickUpCoin) {
  int gain;
  if (pickUpCoin) {
    // Pick-ups are scaled by the coin value table at the current level, a factor of 1 when that
    // table is absent.
    gain = RoundGain(double(value) * double(DevelopManager::coinValueMultiple()));
    MissionCounter::SetPickUpCoin(MissionCounter::pickUpCoin() + gain);
  } else {
    // Flips use no table: each level of either track adds a tenth. A value of 4 with boost level 2
    // and coin level 1 gives 4 x 1.3 = 5.2, rounded to 5.
    int levels = DevelopManager::filpBoostLevel() + DevelopManager::coinValueLevel();
    gain = RoundGain(double(value) * (1.0 + 0.1 * levels));
    MissionCounter::SetGetCoinJumping(MissionCounter::getCoinJumping() + gain);
  }
  gamingTempCoin += gain;
  showingCointTotal += gain;
  // Both kinds of gain also count here, on top of their own counter above, so this one holds the
  // sum of the two.
  MissionCounter::SetGetCoinGaming(MissionCounter::getCoinGaming() + gain);
  if (auto* hud = GamingPanel::Get()) hud->ShowGetCoin(showingCointTotal);
}

// Calling an empty std::function would throw, so an unset rankingReward counts as 0.
int CurrencyManager::CountedUpCoin() const { return gamingTempCoin + (rankingReward ? rankingReward() : 0); }

void CurrencyManager::CollectGamingTempCoin() {
  OnAddCoin(CountedUpCoin());
  AudioManager::PlaySound("GetCoin");
  // The purse is reset last because OnAddCoin above is given its amount through CountedUpCoin.
  gamingTempCoin = 10;
}

void CurrencyManager::CollectCoinWithAD(std::function<void()> after, std::function<void()> show) {
  // The reward callback may run after this component is gone, so it holds a weak handle and pays
  // nothing when that no longer resolves.
  Weak<CurrencyManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      kEndGoldTrigger, [show] { if (show) show(); }, nullptr, [] { GameADManager::LoadRewardAd(); },
      [self, after] {
        CurrencyManager* m = self.get();
        if (!m) return;
        // The sum is taken when the reward arrives, not when the video is requested, and the
        // multiple covers the ranking reward too: purse 40, ranking 20 and multiple 3 pay 180.
        m->OnAddCoin(m->CountedUpCoin() * m->adCoinMultiple);
        AudioManager::PlaySound("GetCoin");
        m->gamingTempCoin = 10;
        GameADManager::LoadRewardAd();
        // The caller's step runs after payment and reset, so it sees the new balance and a purse
        // of 10.
        if (after) after();
        GameLogManager::LogWithXAL("Revive_EndGold_open");
      });
}

void CurrencyManager::CollectCoinAndDiamonWithAD(std::function<void()> after, std::function<void()> show) {
  Weak<CurrencyManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      kEndGoldTrigger, [show] { if (show) show(); }, nullptr, [] { GameADManager::LoadRewardAd(); },
      [self, after] {
        CurrencyManager* m = self.get();
        if (!m) return;
        // The coins are paid once, without the multiple; the diamonds are the extra for watching.
        // One call lets the panel show both changes together.
        m->OnAddDiamonAndCoint(m->CountedUpCoin(), m->adDiamon);
        AudioManager::PlaySound("GetCoin");
        m->gamingTempCoin = 10;
        GameADManager::LoadRewardAd();
        if (after) after();
        GameLogManager::LogWithXAL("Revive_EndGems_open");
      });
}

// A short balance returns false with nothing changed; an exact one is accepted and leaves 0.
// Callers must hand over the goods just on true, as DevelopManager does for its upgrades.
bool CurrencyManager::CostCoin(int value) {
  int have = coinCount();
  if (have < value) return false;
  SetCoinCount(have - value);
  stats.coinsSpent += value;
  if (currencyPanel) currencyPanel->SetCoinCount(coinCount());
  return true;
}

bool CurrencyManager::CostDiamon(int value) {
  int have = diamondCount();
  if (have < value) return false;
  SetDiamondCount(have - value);
  stats.diamondsSpent += value;
  if (currencyPanel) currencyPanel->SetDiamonCount(diamondCount());
  return true;
}

void CurrencyManager::OnAddCoin(int count) {
  // The old balance is kept because the panel needs both ends of the change. The new one is read
  // back from the store, so the panel shows what was really saved.
  int before = coinCount();
  SetCoinCount(before + count);
  stats.coinsEarned += count;
  if (currencyPanel) currencyPanel->SetCoinWithEffect(before, coinCount());
}

void CurrencyManager::OnAddDiamon(int count) {
  int before = diamondCount();
  SetDiamondCount(before + count);
  stats.diamondsEarned += count;
  if (currencyPanel) currencyPanel->SetDiamonWithEffect(before, diamondCount());
}

void CurrencyManager::OnAddCurrency(CurrencyType type, int count) {
  if (type == CurrencyType::coin) OnAddCoin(count);
  else if (type == CurrencyType::diamon) OnAddDiamon(count);
}

void CurrencyManager::OnAddDiamonAndCoint(int coin, int diamon) {
  // Diamonds alone take the single path and two zeros do nothing. Coins alone have no shortcut: 7
  // coins and 0 diamonds go through AddBoth.
  if (coin == 0 && diamon > 0) {
    OnAddDiamon(diamon);
    return;
  }
  if (coin == 0 && diamon == 0) return;
  AddBoth(coin, diamon);
}

void CurrencyManager::AddBoth(int coin, int diamon) {
  // Both old values are taken before either write, so the panel can show the two changes in a
  // single call.
  int coinBefore = coinCount(), diamonBefore = diamondCount();
  SetCoinCount(coinBefore + coin);
  SetDiamondCount(diamonBefore + diamon);
  stats.coinsEarned += coin;
  stats.diamondsEarned += diamon;
  if (currencyPanel) currencyPanel->SetDiamonAndCoinWithEffect(coinBefore, coinCount(), diamonBefore, diamondCount());
}

// The text under the key is the moment the offer opens again, not the last claim, and no key means
// it was never claimed. deltaTime is written just when the answer is false, which is why the
// callers clear it first.
bool CurrencyManager::OfferOpen(const char* key, std::string* deltaTime) {
  if (!Prefs::HasKey(key)) return true;
  DateTime now = EconomyClock::Now();
  // An unreadable timer (damaged store) opens the offer rather than locking it for ever.
  DateTime until = EconomyClock::ReadStored(key, Prefs::GetString(key), GlobalUtil::MinDateTime());
  // The comparison is strict, so the offer is still closed at the exact stored moment.
  if (until < now) return true;
  if (deltaTime) *deltaTime = GlobalUtil::DeltaTimeBetween(now, until, "hh:mm:ss");
  return false;
}

bool CurrencyManager::CanGetFreeDiamon(std::string* deltaTime) const {
  if (deltaTime) deltaTime->clear();
  // With no video ready the answer is false and the text stays empty, which lets a caller tell
  // this case from a running timer.
  if (!GameADManager::IsRewardAdReady()) return false;
  return OfferOpen(kFreeDiamonDateKey, deltaTime);
}

bool CurrencyManager::CanGetLittleFreeDiamon(std::string* deltaTime) const {
  if (deltaTime) deltaTime->clear();
  return OfferOpen(kLittleFreeDiamonDateKey, deltaTime);
}

void CurrencyManager::GetFreeDiamon() {
  if (!CanGetFreeDiamon()) return;
  Weak<CurrencyManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      kShopGemsTrigger, [] { GameLogManager::LogWithXAL("Revive_ShopGems_open"); }, nullptr,
      [] { GameADManager::LoadRewardAd(); },
      [self] {
        CurrencyManager* m = self.get();
        if (!m) return;
        m->OnAddDiamon(m->freeDiamonCount);
        AudioManager::PlaySound("GetCoin");
        // The timer starts at the reward, so a video that pays nothing leaves the offer open. With
        // freeDiamonMin at 30, a reward at 12:00 closes it until just after 12:30.
        Prefs::SetString(kFreeDiamonDateKey,
                         GlobalUtil::DateTimeText(EconomyClock::Now() + std::chrono::minutes(m->freeDiamonMin)));
        GameADManager::LoadRewardAd();
        GameLogManager::LogWithXAL("Revive_Shop_finish");
      });
}

void CurrencyManager::GetFreeLittleDia() {
  // The timer is checked again here, so a call during the wait pays nothing. This offer needs no
  // video and pays at once.
  if (!CanGetLittleFreeDiamon()) return;
  OnAddDiamon(freeLittleDiamonCount);
  Prefs::SetString(kLittleFreeDiamonDateKey,
                   GlobalUtil::DateTimeText(EconomyClock::Now() + std::chrono::minutes(freeLittleDiamonMin)));
  GameLogManager::LogWithXAL("FreeGems", {"position_x_l"}, std::vector<int>{freeLittleDiamonCount});
}

void CurrencyManager::ListenToRace(RaceEvents& ev) {
  // Just the current Instance subscribes; a second component would otherwise add the same coin
  // again.
  if (Instance != this) return;
  ev.On<race::Started>(Listener::Currency, this, [this](const race::Started&) { OnGameStart(); });
  ev.On<race::FlipCounted>(Listener::Currency, this,
                           [this](const race::FlipCounted&) { OnGetCoinWhenGaming(coinByJumpBase, false); });
  ev.On<race::CoinPicked>(Listener::Currency, this,
                          [this](const race::CoinPicked&) { OnGetCoinWhenGaming(pickCoinBase, true); });
}

}  // namespace tr
