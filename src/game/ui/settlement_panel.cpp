/*
 * Shows the race result and pays it out. OpenPanel fixes the coins, the place and the drawn offer,
 * then starts Reveal, which brings the parts in one after another and the collect button last.
 * Each payout button checks and sets hasCollect, the shared lock against paying twice, and ends in
 * StartClosing; the video offers release the lock if their callback reports no reward. Closing
 * waits for the currency bar's animation, closes the panel and hands over to
 * GameManager::OnGameOver.
 */
#include "game/ui/settlement_panel.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/media/audio_manager.h"
#include "game/progression/currency_manager.h"
#include "game/promo/native_video.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/track/field_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/linear_tween.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles_manager.h"

#include <cmath>
#include <cstdio>

namespace tr {

namespace {

// Returns null for a missing button, child or component alike, so callers have one pointer to
// test. The name is resolved by Transform::Find from the button itself.
template <class C>
C* Child(ui::Button* b, const char* name) {
  if (!b) return nullptr;
  Transform* t = b->transform()->Find(name);
  return t ? t->gameObject()->GetComponent<C>() : nullptr;
}

// rankingReward is a callable that may be unset; that counts as no bonus.
int RankingRewardNow() { return CurrencyManager::rankingReward ? CurrencyManager::rankingReward() : 0; }

CurrencyPanel* Bar() { return dynamic_cast<CurrencyPanel*>(UIManager::GetPanel("CurrencyPanel")); }

}  // namespace

// The strings are lookup keys, so their spelling has to match the data that fills these fields,
// whatever the members are called.
void SettlementPanel::Reflect(Fields<SettlementPanel>& f) {
  f.Base<UIPanelBase>()("title", &SettlementPanel::title)("rewardGroup", &SettlementPanel::rewardGroup)(
      "reward", &SettlementPanel::reward)("rankingWithIcon", &SettlementPanel::rankingWithIcon)(
      "rankingWithOutIcon", &SettlementPanel::rankingWithOutIcon)("caidDai", &SettlementPanel::caidDai)(
      "endTip", &SettlementPanel::endTip)("starEffect", &SettlementPanel::starEffect)(
      "collectBtn", &SettlementPanel::collectBtn)("extraRewardBtn", &SettlementPanel::extraRewardBtn)(
      "adToCoin", &SettlementPanel::adToCoin)("adToDiamon", &SettlementPanel::adToDiamon)(
      "adToTryCar", &SettlementPanel::adToTryCar)("buyDiamonCar", &SettlementPanel::buyDiamonCar)(
      "exteraRewardWeight", &SettlementPanel::exteraRewardWeight)("nativeVideo", &SettlementPanel::nativeVideo)(
      "buyCarCostIcon", &SettlementPanel::buyCarCostIcon)("coinIcon", &SettlementPanel::coinIcon)(
      "diamonIcon", &SettlementPanel::diamonIcon);
}

// A car with both prices counts as priced in diamonCount, and so does one with neither.
bool SettlementPanel::IsCoinPriced(const VehiclesData& car) { return car.diamonCount <= 0 && car.coinCount > 0; }

std::string SettlementPanel::RewardText(int coins) { return GlobalUtil::AmountText(coins); }

// After a clear, first place gets the track tip, places 2 to 4 the flip tip and later places an
// empty text. After a crash the distance from the start decides by absolute value: 12 and -12 give
// the air-control tip, exactly 10 the other one.
std::string SettlementPanel::EndTipFor(bool clear, int place, float playerX) {
  if (clear) {
    if (place <= 1) return "NEW TRACK UNLOCKED!";
    if (place <= 4) return "MORE FLIPS GIVE HIGHER SPEED!";
    return "";
  }
  return std::fabs(playerX) > 10 ? "DRAG TO CONTROL CAR IN AIR" : "RELEASE TO STOP FLIPPING";
}

void SettlementPanel::SetEndTip(const std::string& str) {
  if (endTip) endTip->SetText(str);
}

// Replaces the base hook: this panel has no close button, only its five payout buttons.
void SettlementPanel::Awake() {
  if (Transform* c = transform()->Find("content")) content = c->gameObject();
  // Awake may run again without adding a second set of listeners, which would call each payout
  // handler twice per tap.
  if (buttonsWired_) return;
  buttonsWired_ = true;
  auto wire = [](ui::Button* b, std::function<void()> f) {
    if (b) b->onClick.AddListener(std::move(f));
  };
  wire(collectBtn, [this] { OnCollectBtnClick(); });
  wire(adToCoin, [this] { OnADCoinClick(); });
  wire(adToDiamon, [this] { OnADDiamonClick(); });
  wire(adToTryCar, [this] { OnADTryCarClick(); });
  wire(buyDiamonCar, [this] { OnBuyCarClick(); });
}

void SettlementPanel::OpenPanel() {
  UIPanelBase::OpenPanel();
  // Kept as a snapshot: RankingReward later counts up from this number, so the display does not
  // depend on what the manager holds by then.
  purse_ = Require<CurrencyManager>().GetGamingCoin();
  if (reward) reward->SetText(RewardText(purse_));

  Show(rankingWithIcon, false);
  Show(rankingWithOutIcon, false);
  Show(caidDai, false);
  // Pulses cut short by the last collect leave their scale behind.
  for (ui::Text* t : {rankingWithIcon, rankingWithOutIcon, reward})
    if (t) t->transform()->SetLocalScale(Vec3(1));
  if (adToCoin) adToCoin->transform()->SetLocalScale(Vec3(1));
  if (auto* m = Child<ui::Text>(adToCoin, "Multiple")) m->transform()->SetLocalScale(Vec3(1));
  if (GameManager::isClear) {
    // Only one of the two labels is turned on. Reveal later reads whether rankingWithIcon is
    // active to tell first place from the rest.
    const int place = GameManager::PlayerRanking();
    ui::Text* t = place == 1 ? rankingWithIcon : rankingWithOutIcon;
    if (t) {
      t->SetText(GlobalUtil::intToRankText(place));
      Show(t, true);
    }
  } else if (rankingWithOutIcon) {
    rankingWithOutIcon->SetText(Random::Value() < 0.5f ? "Ouch!" : "Oops!");
    Show(rankingWithOutIcon, true);
  }

  if (collectBtn) collectBtn->interactable = true;
  Show(collectBtn, true);
  // Closing leaves the lock set, so without this the payout buttons would do nothing after the
  // next race.
  hasCollect = false;

  const VehiclesManager& vm = Require<VehiclesManager>();
  // Works on a copy, so zeroing the last weight, which belongs to the trial offer, lasts for this
  // opening only. The draw has to come before Reveal starts, because SetupExtraButtons reads its
  // result.
  std::vector<int> weights = exteraRewardWeight;
  if (!weights.empty() && !vm.CanTryCar(vm.canTryCarId)) weights.back() = 0;
  extraRewardType = GlobalUtil::RandomWithWeight(weights);

  GameLogManager::LogWithXAL("Revive_End_Show", {"position_x_l"},
                             std::vector<int>{GameADManager::IsRewardAdReady() ? 1 : 2});

  if (nativeVideo && nativeVideo->ShouldShowNativeVideoPage(kNativeVideoPage)) {
    nativeVideo->Play();
    videoPlaying_ = true;
  }
  StartCoroutine(Reveal());
  const ui::Text* place = rankingWithIcon && rankingWithIcon->gameObject()->activeSelf() ? rankingWithIcon : rankingWithOutIcon;
  log::Info("race result: {} \"{}\", {} coins, offer {}", place ? place->text : "?", endTip ? endTip->text : "",
            purse_, extraRewardType);
}

void SettlementPanel::ClosePanel() {
  // The flag limits the stop to a video this panel started, and it is cleared so that a second
  // close does not stop it again.
  if (videoPlaying_ && nativeVideo) nativeVideo->StopPlay();
  videoPlaying_ = false;
  UIPanelBase::ClosePanel();
}

void SettlementPanel::SetupExtraButtons() {
  // With a video ready, the drawn offer's button is shown and the other three are hidden. Without
  // one, the video offers make no sense, so the draw is dropped and replaced by a car purchase if
  // the car can be bought.
  const VehiclesManager& vm = Require<VehiclesManager>();
  VehiclesData::Ptr car = vm.GetTryCarMsg();
  auto picture = [&vm](int id) -> std::shared_ptr<const tr::Image> {
    auto it = vm.tryCarImg.find(id);
    return it == vm.tryCarImg.end() ? nullptr : it->second;
  };
  if (GameADManager::IsRewardAdReady()) {
    ui::Button* shown = nullptr;
    if (extraRewardType == kAdCoin) shown = adToCoin;
    if (extraRewardType == kAdDiamon) shown = adToDiamon;
    if (extraRewardType == kAdTryCar) shown = adToTryCar;
    // A draw that matches no video offer leaves before any button is touched.
    if (!shown) return;
    for (ui::Button* b : {adToCoin, adToDiamon, adToTryCar, buyDiamonCar}) Show(b, b == shown);
    const CurrencyManager& cm = Require<CurrencyManager>();
    // Appended rather than "x" + text: GCC 12 warns about a string insert it inlines here.
    if (auto* m = Child<ui::Text>(adToCoin, "Multiple"))
      m->SetText(std::string("x").append(std::to_string(cm.adCoinMultiple)));
    if (auto* d = Child<ui::Text>(adToDiamon, "Count"))
      d->SetText(std::string("+").append(std::to_string(cm.adDiamon)));
    if (shown == adToTryCar && car) {
      if (auto* t = Child<ui::Text>(adToTryCar, "Text")) t->SetText(car->name);
      if (auto* i = Child<ui::RawImage>(adToTryCar, "Icon")) i->picture = picture(car->id);
    }
    return;
  }
  // Reveal shows the offer block for values from 0 up, so the draw must be reset here, or a video
  // offer would appear with no video behind it.
  extraRewardType = kNoOffer;
  if (vm.CanBuyCar(vm.canTryCarId) && car) {
    Show(buyDiamonCar, true);
    if (auto* t = Child<ui::Text>(buyDiamonCar, "CarName")) t->SetText(car->name);
    ShowBuyPrice(*car);
    if (auto* i = Child<ui::RawImage>(buyDiamonCar, "Icon")) i->picture = picture(car->id);
    for (ui::Button* b : {adToCoin, adToDiamon, adToTryCar}) Show(b, false);
    extraRewardType = kBuyCar;
  }
}

// Most offered cars are priced in coins: the tag shows what the tap will take, in its currency.
void SettlementPanel::ShowBuyPrice(const VehiclesData& car) {
  // With coinCount 5000 and diamonCount 0 the tag reads the 5000 with the coin icon. Amount and
  // icon come from the same flag, so they cannot disagree.
  const bool coins = IsCoinPriced(car);
  if (auto* t = Child<ui::Text>(buyDiamonCar, "diamonCount"))
    t->SetText(GlobalUtil::AmountText(coins ? car.coinCount : car.diamonCount));
  if (buyCarCostIcon) buyCarCostIcon->SetSprite(coins ? coinIcon : diamonIcon);
}

// --- reveal ------------------------------------------------------------------------------------

// Steps a tween in place inside a routine (see UiTween): `apply` gets 0 now and 1 on the last
// frame, and the routine goes on in that same frame.
#define TR_TWEEN(seconds, apply)               \
  apply(0.0f);                                 \
  for (UiTween tw_(seconds); tw_.running();) { \
    co_await NextFrame();                      \
    apply(tw_.Step());                         \
  }

// With an offer the main line takes 0.1 s for the title, 0.2 s for the reward, 0.3 s for the offer
// and a 1 s pause, so the collect button starts to fade in after 1.6 s; without an offer, after
// 0.3 s. The place text and the ranking bonus run beside it as routines of their own and delay
// nothing.
Routine SettlementPanel::Reveal() {
  SetupExtraButtons();
  Show(extraRewardBtn, false);
  Show(collectBtn, false);
  Show(starEffect, false);
  const bool clear = GameManager::isClear;
  const bool first = clear && rankingWithIcon && rankingWithIcon->gameObject()->activeSelf();
  StartCoroutine(PlaceAndTip(first));
  // Title, then the reward block, then the stars.
  if (title) {
    Show(title, true);
    auto fade = [this](float a) { title->SetAlpha(a); };
    // TR_TWEEN expands to a call followed by a loop, so it needs braces around it: as the bare
    // body of an if, the loop would run regardless. It also contains co_await, so it works only
    // directly inside a routine, not in a lambda.
    TR_TWEEN(0.1f, fade);
  }
  if (rewardGroup) {
    auto fade = [this](float a) { rewardGroup->alpha = a; };
    TR_TWEEN(0.2f, fade);
  }
  Show(starEffect, true);
  if (clear) StartCoroutine(RankingReward(first ? rankingWithIcon : rankingWithOutIcon));
  if (extraRewardType >= 0 && extraRewardBtn) {
    Show(extraRewardBtn, true);
    Transform* t = extraRewardBtn->transform();
    auto grow = [t](float k) { t->SetLocalScale(Vec3(k)); };
    TR_TWEEN(0.3f, grow);
  }
  // The coin offer pulses its own button and, at a different pace, the multiplier on it; the other
  // offers pulse the whole block.
  if (extraRewardType == kAdCoin && adToCoin) {
    StartCoroutine(PulseScaleForever(adToCoin->transform(), Vec3(1), Vec3(1.1f), 1.0f));
    if (auto* m = Child<ui::Text>(adToCoin, "Multiple"))
      StartCoroutine(PulseScaleForever(m->transform(), Vec3(1), Vec3(1.2f), 1.5f));
  } else if (extraRewardType >= 0 && extraRewardBtn) {
    StartCoroutine(PulseScaleForever(extraRewardBtn->transform(), Vec3(1), Vec3(1.1f), 0.5f));
  }
  if (extraRewardType >= 0) {
    // An empty step function turns the tween into a plain wait, which leaves the offer alone on
    // screen for a second before the collect button appears.
    auto none = [](float) {};
    TR_TWEEN(1.0f, none);
  }
  // The handle is kept because collectShown uses it to tell a finished fade from a running one.
  collectFade_ = StartCoroutine(CollectFadeIn());
}

Routine SettlementPanel::PlaceAndTip(bool firstPlace) {
  Transform* tip = endTip ? endTip->transform() : nullptr;
  if (firstPlace) {
    // No null test is needed: Reveal passes true only after checking rankingWithIcon.
    Transform* place = rankingWithIcon->transform();
    auto grow = [place, tip](float k) {
      place->SetLocalScale(Vec3(k));
      if (tip) tip->SetLocalScale(Vec3(k));
    };
    TR_TWEEN(0.2f, grow);
    Show(caidDai, true);
  } else {
    Transform* place = rankingWithOutIcon ? rankingWithOutIcon->transform() : nullptr;
    auto slide = [place, tip](float k) {
      // Slides along x to 0 and keeps y and z. Halfway, the place stands at 392.5 and the tip at
      // 402.5; sharing k, both arrive on the same frame.
      auto at = [k](Transform* t, float from) {
        Vec3 p = t->localPosition();
        t->SetLocalPosition(Vec3(mathf::LerpUnclamped(from, 0, k), p.y, p.z));
      };
      if (place) at(place, 785);
      if (tip) at(tip, 805);
    };
    TR_TWEEN(0.2f, slide);
  }
}

Routine SettlementPanel::RankingReward(ui::Text* place) {
  // Changes the display only: purse_ itself stays as it was, and nothing is paid here.
  const int bonus = RankingRewardNow();
  if (bonus <= 0) co_return;
  if (place) {
    Transform* t = place->transform();
    auto up = [t](float k) { t->SetLocalScale(Vec3(mathf::LerpUnclamped(1, 1.3f, k))); };
    auto down = [t](float k) { t->SetLocalScale(Vec3(mathf::LerpUnclamped(1.3f, 1, k))); };
    TR_TWEEN(0.5f, up);
    TR_TWEEN(0.5f, down);
    t->SetLocalScale(Vec3(1));
  }
  if (!reward) co_return;
  Transform* t = reward->transform();
  // With 100 coins and a bonus of 50, k = 0.25 gives 112.5, shown as 113, at scale 1.15; at k =
  // 0.5 the text reads 125 at its full 1.3, and at k = 0.75 the scale is back to 1.15.
  const int from = purse_, to = purse_ + bonus;
  // The amount counts up over 1 s, rounded up, while the text swells and settles twice as fast.
  auto count = [this, t, from, to](float k) {
    reward->SetText(RewardText(int(std::ceil(mathf::LerpUnclamped(float(from), float(to), k)))));
    float s = k < 0.5f ? mathf::LerpUnclamped(1, 1.3f, k * 2) : mathf::LerpUnclamped(1.3f, 1, k * 2 - 1);
    t->SetLocalScale(Vec3(s));
  };
  TR_TWEEN(1.0f, count);
  // Written once more from the integer, since a float cannot hold every large amount exactly and
  // the rounded-up count could end slightly off.
  reward->SetText(RewardText(to));
  t->SetLocalScale(Vec3(1));
}

Routine SettlementPanel::CollectFadeIn() {
  if (!collectBtn) co_return;
  // The button is active from the first frame of the fade and can already be tapped, though
  // collectShown stays false until the fade ends.
  Show(collectBtn, true);
  auto* img = collectBtn->gameObject()->GetComponent<ui::Image>();
  auto* label = Child<ui::Text>(collectBtn, "Text");
  auto fade = [img, label](float a) {
    if (img) img->SetAlpha(a);
    if (label) label->SetAlpha(a);
  };
  TR_TWEEN(1.0f, fade);
}

#undef TR_TWEEN

// A handle left from the previous opening also counts as finished, so it is the button being
// hidden that keeps this false during the reveal.
bool SettlementPanel::collectShown() const {
  return is_active && collectBtn && collectBtn->gameObject()->activeInHierarchy() && collectFade_ &&
         !collectFade_.IsRunning();
}

ui::Button* SettlementPanel::offerButton() const {
  // While the block is hidden there is no offer to tap, whatever extraRewardType already says.
  if (!extraRewardBtn || !extraRewardBtn->activeInHierarchy()) return nullptr;
  switch (extraRewardType) {
    case kAdCoin: return adToCoin;
    case kAdDiamon: return adToDiamon;
    case kAdTryCar: return adToTryCar;
    case kBuyCar: return buyDiamonCar;
    default: return nullptr;
  }
}

// --- payouts -----------------------------------------------------------------------------------

void SettlementPanel::PayAndClose() {
  // Locked before the coins are collected, so a further tap during the closing cannot collect them
  // again.
  hasCollect = true;
  Require<CurrencyManager>().CollectGamingTempCoin();
  StartClosing();
}

void SettlementPanel::OnCollectBtnClick() {
  // A press after the payout pays nothing; it stops the currency bar's effect, which Closing may
  // be waiting for.
  if (hasCollect) {
    if (CurrencyPanel* bar = Bar(); bar && bar->effect) bar->effect->StopAni();
    return;
  }
  PayAndClose();
}

// A video that can no longer be shown leaves the buttons usable instead of locking the panel.
bool SettlementPanel::VideoAvailable() const {
  if (GameADManager::IsRewardAdReady() && !GameADManager::once) return true;
  log::Info("result panel: no rewarded video to show; the offer waits");
  return false;
}

void SettlementPanel::OnADCoinClick() {
  // The lock is tested first and set only when a video can be shown, so a refused tap leaves the
  // other buttons usable.
  if (hasCollect || !VideoAvailable()) return;
  hasCollect = true;
  Weak<SettlementPanel> self(this);
  // The success callback calls StartClosing, not PayAndClose: the coins are handled by the call
  // itself, and PayAndClose would collect again. The second callback opens the lock so the player
  // can choose anew.
  Require<CurrencyManager>().CollectCoinWithAD(
      [self] {
        if (SettlementPanel* p = self.get()) p->StartClosing();
      },
      [self] {
        GameLogManager::LogWithXAL("Revive_EndGold_open");
        if (SettlementPanel* p = self.get()) p->hasCollect = false;
      });
}

void SettlementPanel::OnADDiamonClick() {
  if (hasCollect || !VideoAvailable()) return;
  hasCollect = true;
  Weak<SettlementPanel> self(this);
  Require<CurrencyManager>().CollectCoinAndDiamonWithAD(
      [self] {
        if (SettlementPanel* p = self.get()) p->StartClosing();
      },
      [self] {
        GameLogManager::LogWithXAL("Revive_EndGems_open");
        if (SettlementPanel* p = self.get()) p->hasCollect = false;
      });
}

void SettlementPanel::OnADTryCarClick() {
  if (hasCollect || !VideoAvailable()) return;
  VehiclesManager& vm = Require<VehiclesManager>();
  hasCollect = true;
  // Copied now, because canTryCarId may name another car by the time the callback logs it.
  const int id = vm.canTryCarId;
  Weak<SettlementPanel> self(this);
  // The callbacks come in the opposite order to the two offers above: the first one opens the
  // lock, the second one pays and closes. Here PayAndClose is right, since a trial does not
  // collect the race's coins by itself.
  vm.OnTryCar(
      "Revive_EndCar_open", id,
      [self, id] {
        if (SettlementPanel* p = self.get()) p->hasCollect = false;
        GameLogManager::LogWithXAL("Revive_EndCar_open", {"position_x_l"}, std::vector<int>{id});
      },
      [self] {
        GameLogManager::LogWithXAL("Revive_End_finish");
        if (SettlementPanel* p = self.get()) p->PayAndClose();
      });
}

void SettlementPanel::OnBuyCarClick() {
  if (hasCollect) return;
  VehiclesManager& vm = Require<VehiclesManager>();
  vm.OnBuyCar(vm.canTryCarId, false);
  PayAndClose();
  Show(buyDiamonCar, false);
}

void SettlementPanel::StartClosing() {
  // Ends the reveal, the count-up and the endless pulses. It has to come before Closing starts, or
  // it would stop that routine as well.
  StopAllCoroutines();
  if (gameObject()->activeInHierarchy()) StartCoroutine(Closing());
}

Routine SettlementPanel::Closing() {
  hasCollect = true;
  Show(extraRewardBtn, false);
  Show(collectBtn, false);
  AudioManager::PlaySound("ClickBtn");
  // The bar is looked up again on each frame, so the wait also ends if it goes away meanwhile.
  while (CurrencyPanel* bar = Bar()) {
    if (!bar->isPlaying()) break;
    co_await NextFrame();
  }
  // Closed directly, not through the manager: the back-key stack keeps its entry.
  ClosePanel();
  // Called after the panel is closed; the log line then reads the track id, which by now belongs
  // to the next race.
  Require<GameManager>().OnGameOver();
  log::Info("race result collected; the next race is prepared on track {}", FieldManager::racingTrackId());
}

}  // namespace tr
