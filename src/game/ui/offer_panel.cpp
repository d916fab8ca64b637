/*
 * Keeps the shop's page matching the player's state by polling it. Update runs Refresh each frame,
 * which asks the currency, video and vehicle managers what is available and redraws both gifts and
 * the car block, so no button handler has to redraw anything after handing its request to a
 * manager. Opening also asks for the video card page, and cardsPending_ carries that request from
 * frame to frame until the page reports it is current. Two routines, a price shake and a gift
 * block pulse, change the layout for a moment, and OnDisable undoes whichever is cut short.
 */
#include "game/ui/offer_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shared/global_util.h"
#include "game/media/audio_manager.h"
#include "game/progression/currency_manager.h"
#include "game/promo/video_cards.h"
#include "game/promo/video_manager.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/carage_panel.h"
#include "game/ui/currency_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles_manager.h"

#include <algorithm>
#include <cmath>

namespace tr {

void OfferPanel::Reflect(Fields<OfferPanel>& f) {
  f.Base<UIPanelBase>();
  // The kept positions, the pending flag and the routine state are left out: they are worked out
  // while the panel runs.
  f("FreeGems_20", &OfferPanel::FreeGems_20)("freeGem_20_Wait", &OfferPanel::freeGem_20_Wait)(
      "freeGem_20_WaitTime", &OfferPanel::freeGem_20_WaitTime)("freeGem_20_WaitBg", &OfferPanel::freeGem_20_WaitBg)(
      "FreeGems_5", &OfferPanel::FreeGems_5)("freeGem_5_Wait", &OfferPanel::freeGem_5_Wait)(
      "freeGem_5_WaitTime", &OfferPanel::freeGem_5_WaitTime)("carContant", &OfferPanel::carContant)(
      "freeContant", &OfferPanel::freeContant)("carName", &OfferPanel::carName)("skillName", &OfferPanel::skillName)(
      "skillIcon", &OfferPanel::skillIcon)("carIcon", &OfferPanel::carIcon)("carCost", &OfferPanel::carCost)(
      "carCostIcon", &OfferPanel::carCostIcon)("coinIcon", &OfferPanel::coinIcon)(
      "diamonIcon", &OfferPanel::diamonIcon)("WatchADForCar", &OfferPanel::WatchADForCar)(
      "BuyForCar", &OfferPanel::BuyForCar)("closeBtn", &OfferPanel::closeBtn)("videoCards", &OfferPanel::videoCards);
}

void OfferPanel::Awake() {
  // Handed over before the base Awake runs, so the base finds its close button already set. A
  // close button set earlier is kept.
  if (closeBtn && !close) close = closeBtn;
  UIPanelBase::Awake();
  if (FreeGems_20) FreeGems_20->onClick.AddListener([this] { OnFreeGems20(); });
  if (FreeGems_5) FreeGems_5->onClick.AddListener([this] { OnFreeGems5(); });
  if (WatchADForCar) WatchADForCar->onClick.AddListener([this] { OnWatchADForCar(); });
  if (BuyForCar) BuyForCar->onClick.AddListener([this] { OnBuyForCar(); });
}

void OfferPanel::OnDisable() {
  // Routines stop with the panel: the price and the block are put back as they were.
  if (cannotPay_.IsRunning() && carCost) {
    // The saved colour and position are valid only once CannotPay has started, hence the running
    // test. Without it a panel that never shook would get the white and zero defaults. The test
    // also has to come before Stop.
    carCost->color = carCostColor_;
    carCost->rectTransform()->SetAnchoredPosition(carCostPos_);
  }
  if (giftsPulse_.IsRunning() && freeContant) freeContant->transform()->SetLocalScale(Vec3(1));
  cannotPay_.Stop();
  giftsPulse_.Stop();
}

void OfferPanel::Start() { Refresh(); }
void OfferPanel::Update() {
  Refresh();
  if (cardsPending_) PlayCards();
}

// The page's cards register when it first wakes, which may be after the shop opened.
void OfferPanel::PlayCards() {
  // With no controller yet the pending flag stays set, so Update tries again next frame. The same
  // holds below while no video is cached.
  VideoCanvasController* c = Cards();
  if (!c) return;
  // Empty frames are no offer: the page shows once a promoted video is in the cache.
  const bool any = !VideoManager::VideoPath.empty();
  if (c->gameObject()->activeSelf() != any) c->gameObject()->SetActive(any);
  if (!any) return;
  c->PlayVideo(kVideoPage);
  // The request counts as done only when the controller reports the page as current. Otherwise
  // Update repeats it.
  cardsPending_ = c->currentPage() != kVideoPage;
}

VideoCanvasController* OfferPanel::Cards() const { return videoCards ? videoCards : VideoCanvasController::Instance; }

// Taken once the whole layout is awake (the panel's own wake comes before its children place
// themselves).
void OfferPanel::KeepPositions() {
  // Captured once only, because Refresh later moves the free block into the car's place. A second
  // capture would take that moved position for its home.
  if (positionsKept) return;
  if (carContant) carContantPos = carContant->transform()->localPosition();
  if (freeContant) freeContantPos = freeContant->transform()->localPosition();
  positionsKept = true;
}

void OfferPanel::Refresh() {
  KeepPositions();
  CurrencyManager* cm = CurrencyManager::Instance;
  const bool ready = GameADManager::IsRewardAdReady();
  std::string wait;
  // The timer is asked before the video's readiness is tested, so wait is filled in even when no
  // video is ready. The claim button needs both.
  if (cm && cm->CanGetFreeDiamon(&wait) && ready) {
    Show(freeGem_20_Wait, false);
    Show(FreeGems_20, true);
  } else {
    Show(FreeGems_20, false);
    Show(freeGem_20_Wait, true);
    // Two reasons lead here. With a video ready the timer is still running, so the background and
    // the time show. With none ready both are hidden, leaving only the rest of the wait object.
    if (freeGem_20_WaitBg) freeGem_20_WaitBg->SetAlpha(ready ? kWaitBgAlpha : 0.0f);
    Show(freeGem_20_WaitTime, ready);
    if (ready && freeGem_20_WaitTime) freeGem_20_WaitTime->SetText(wait);
  }
  // Cleared so the large gift's time can't appear under the small one. The small gift does not
  // depend on a video.
  wait.clear();
  if (cm && cm->CanGetLittleFreeDiamon(&wait)) {
    Show(freeGem_5_Wait, false);
    Show(FreeGems_5, true);
  } else {
    Show(FreeGems_5, false);
    Show(freeGem_5_Wait, true);
    if (freeGem_5_WaitTime) freeGem_5_WaitTime->SetText(wait);
  }

  VehiclesManager* vm = VehiclesManager::Instance;
  // Null when there is no manager or the current car can't be tried. The whole car block is then
  // hidden.
  VehiclesData::Ptr car = vm && vm->CanTryCar(vm->canTryCarId) ? vm->GetTryCarMsg() : nullptr;
  if (car) {
    Show(BuyForCar, true);
    Show(carContant, true);
    // Undoes the move made in the other branch, since a car can come back while the panel is open.
    if (freeContant) freeContant->transform()->SetLocalPosition(freeContantPos);
    if (carName) carName->SetText(car->name);
    if (skillName) skillName->SetText(car->description);
    if (skillIcon) {
      skillIcon->picture = vm->GetSkillImg(*car);
      Show(skillIcon, skillIcon->picture != nullptr);
    }
    if (carIcon) {
      // A lookup with find, so a car without a picture gets null and no empty entry is added to
      // the map.
      auto it = vm->tryCarImg.find(car->id);
      carIcon->picture = it == vm->tryCarImg.end() ? nullptr : it->second;
    }
    // The price is shown in what the purchase takes: diamonds, or coins for a coin-priced car.
    const bool diamonds = car->diamonCount > 0 || car->coinCount <= 0;
    if (carCost) carCost->SetText(GlobalUtil::AmountText(diamonds ? car->diamonCount : car->coinCount));
    if (carCostIcon) carCostIcon->SetSprite(diamonds ? diamonIcon : coinIcon);
  } else {
    Show(carContant, false);
    // With no car on offer the free gifts take its place, so no gap is left.
    if (freeContant) freeContant->transform()->SetLocalPosition(carContantPos);
  }
}

void OfferPanel::OpenPanel() {
  UIPanelBase::OpenPanel();
  if (auto* garage = dynamic_cast<CaragePanel*>(UIManager::GetPanel("CaragePanel"))) garage->Set3DObjsActice(true);
  GameLogManager::LogCoreShow("ShopShow");
  GameLogManager::LogWithXAL("ShopShow");
  // Logs 1 when a rewarded video is ready at opening, 2 when it is not.
  GameLogManager::LogWithXAL("Revive_Shop_Show", {"selection_position_l"},
                             std::vector<int>{GameADManager::IsRewardAdReady() ? 1 : 2});
  // Drawn now rather than at the next Update, so the panel does not open on old contents.
  Refresh();
  cardsPending_ = true;
  PlayCards();
}

void OfferPanel::ClosePanel() {
  // Cleared before playback stops, so a request left from this opening can't start the page again.
  cardsPending_ = false;
  if (VideoCanvasController* c = Cards()) c->StopPlay();
  UIPanelBase::ClosePanel();
  UIManager::OpenPanel("MainPanel");
  AudioManager::PlaySound("ClickBtn");
}

void OfferPanel::OnFreeGems20() {
  AudioManager::PlaySound("ClickBtn");
  Require<CurrencyManager>().GetFreeDiamon();
}

void OfferPanel::OnFreeGems5() {
  AudioManager::PlaySound("ClickBtn");
  Require<CurrencyManager>().GetFreeLittleDia();
}

void OfferPanel::OnWatchADForCar() {
  AudioManager::PlaySound("ClickBtn");
  VehiclesManager& vm = Require<VehiclesManager>();
  // Copied because the callback may run after canTryCarId has moved on. The log then still names
  // the car that was tapped.
  const int id = vm.canTryCarId;
  vm.OnTryCar(
      "Revive_ShopCar_open", id,
      [id] { GameLogManager::LogWithXAL("Revive_ShopCar_open", {"position_x_l"}, std::vector<int>{id}); },
      [] { GameLogManager::LogWithXAL("Revive_Shop_finish"); });
}

void OfferPanel::OnBuyForCar() {
  AudioManager::PlaySound("ClickBtn");
  VehiclesManager& vm = Require<VehiclesManager>();
  const int id = vm.canTryCarId;
  VehiclesData::Ptr car = vm.GetTryCarMsg();
  // An owned car, or none at all, skips this branch and goes on to OnBuyCar.
  if (car && !VehiclesData::IsOwned(id) && !vm.CanBuyCar(id)) {
    // A tap that cannot buy says why: the price flashes red and shakes, and the bar's "+" of the
    // missing currency pulses, the way to more.
    if (!cannotPay_.IsRunning()) cannotPay_ = StartCoroutine(CannotPay());
    if (CurrencyPanel* bar = CurrencyPanel::Get()) {
      const CurrencyManager& cm = Require<CurrencyManager>();
      // Each currency is tested by itself, so a car priced in both can pulse both when both are
      // short.
      if (car->coinCount > 0 && !cm.CanCostCoin(car->coinCount)) bar->PulsePlus(CurrencyType::coin);
      if (car->diamonCount > 0 && !cm.CanCostDiamon(car->diamonCount)) bar->PulsePlus(CurrencyType::diamon);
    }
    return;
  }
  vm.OnBuyCar(id, false);
}

// Only one run at a time is started. A second would save the red and the shifted position as the
// resting values, and the price would stay that way.
Routine OfferPanel::CannotPay() {
  if (!carCost) co_return;
  ui::RectTransform* rt = carCost->rectTransform();
  carCostColor_ = carCost->color;
  carCostPos_ = rt->anchoredPosition();
  carCost->color = kCannotPayColor;
  // 0.5 s of shaking that dies away, then the red holds a moment.
  constexpr float kShake = 0.5f;
  for (float e = 0; e < kShake;) {
    e += UiDeltaTime();
    const float k = std::min(1.0f, e / kShake);
    // Six swings whose reach shrinks from 18 to 0. At e = 0.0625, k is 0.125, which is three
    // quarters of a swing, so the offset is 18 * 0.875 * -1 = -15.75. At k = 1 it is 0.
    rt->SetAnchoredPosition(carCostPos_ + Vec2(18 * (1 - k) * std::sin(k * 6 * 6.2831853f), 0));
    co_await NextFrame();
  }
  rt->SetAnchoredPosition(carCostPos_);
  co_await UiWaitSeconds(0.7f);
  carCost->color = carCostColor_;
}

void OfferPanel::PointAtFreeGifts() {
  // A pulse already running is left to finish. GiftsPulse relies on this check for a non-null
  // block.
  if (freeContant && freeContant->activeInHierarchy() && !giftsPulse_.IsRunning())
    giftsPulse_ = StartCoroutine(GiftsPulse());
}

Routine OfferPanel::GiftsPulse() {
  Transform* t = freeContant->transform();
  for (int beat = 0; beat < 2; ++beat)
    for (float e = 0; e < 0.35f;) {
      e += UiDeltaTime();
      // Half a sine wave per beat: scale 1 at the start, 1.08 at 0.175 s, back to 1 at 0.35 s. The
      // clamp keeps a long frame from running past the end.
      t->SetLocalScale(Vec3(1 + 0.08f * std::sin(std::min(1.0f, e / 0.35f) * 3.14159265f)));
      co_await NextFrame();
    }
  t->SetLocalScale(Vec3(1));
}

}  // namespace tr
