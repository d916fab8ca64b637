#include "game/harness/garage_pilot.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "game/sdk/game_ad_manager.h"
#include "game/ui/carage_panel.h"
#include "game/ui/main_panel.h"
#include "game/ui/offer_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles_manager.h"


namespace tr {

namespace {

constexpr float kPanelSettle = 0.5f;  // a panel's slide in or out, and a look at it
constexpr float kAfterVideo = 1.2f;   // the reward, the panel's answer and the next video's load
constexpr int kTryEvery = 5;
constexpr int kChangeEvery = 3;

bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
// Whether this player watches the video on offer now.
bool WatchesVideo() { return GaragePilot::videoChance >= 1 || Random::Value() < GaragePilot::videoChance; }
bool BuysCar() { return GaragePilot::buyChance >= 1 || Random::Value() < GaragePilot::buyChance; }

// The carousel's swipe to the next card: a drag of one card's width to the left (in screen
// pixels, so at any canvas scale), then the lift.
void SwipeLeft(UIDragComp& c) {
  const float px = UIDragComp::kSpacing * (c.contant ? c.contant->lossyScale().x : 1.0f);
  ui::PointerEventData e;
  c.OnBeginDrag(e);
  e.delta = {-px, 0};
  c.OnDrag(e);
  c.OnEndDrag(e);
}

Routine SwipeAndRest(UIDragComp* c) {
  SwipeLeft(*c);
  for (int i = 0; i < 120 && c->centring.IsRunning(); ++i) co_await NextFrame();
}

// Presses a button that is shown; false when it is hidden or does not answer.
bool Press(ui::Button* b) { return Shown(b) && b->Click(); }

// Opens a panel from the home panel's button when home is there, as a player gets to it.
void OpenFromHome(const std::string& name, ui::Button* MainPanel::* button) {
  MainPanel* home = MainPanel::Get();
  if (home && home->is_active && Press(home->*button)) return;
  UIManager::OpenPanel(name);
}

}  // namespace

Routine GaragePilot::Visit(int visit) {
  ++stats.visits;
  // The shop: the free gifts.
  if (auto* shop = dynamic_cast<OfferPanel*>(UIManager::GetPanel("OffersPanel"))) {
    OpenFromHome("OffersPanel", &MainPanel::buyBtn);
    co_await UiWaitSeconds(kPanelSettle);
    if (Press(shop->FreeGems_5)) ++stats.gifts;
    if (WatchesVideo() && Press(shop->FreeGems_20)) {
      ++stats.gifts;
      co_await UiWaitSeconds(kAfterVideo);
    }
    if (shop->is_active && shop->closeBtn) shop->closeBtn->Click();
    co_await UiWaitSeconds(kPanelSettle);
  }

  auto* garage = dynamic_cast<CaragePanel*>(UIManager::GetPanel("CaragePanel"));
  if (!garage || !garage->carContant) co_return;
  VehiclesManager& vm = Require<VehiclesManager>();
  OpenFromHome("CaragePanel", &MainPanel::carageBtn);
  co_await UiWaitSeconds(kPanelSettle);

  // A look at every card: what each one offers.
  const int count = garage->carContant->objCount();
  const int inUse = vm.usingCar();
  int buy = -1, watch = -1, tryId = -1, other = -1;
  for (int i = 0; i < count && garage->is_active; ++i) {
    co_await NextFrame();  // the buttons follow the centred card
    const int id = garage->SelectedId();
    if (buy < 0 && Shown(garage->buyBtn)) buy = id;
    if (watch < 0 && Shown(garage->ADwatch) && vm.IsJustAD(id)) watch = id;
    if (tryId < 0 && Shown(garage->ADtry)) tryId = id;
    if (Shown(garage->SelectBtn) && id != inUse && vm.HasCarBuy(id)) other = id;
    co_await SwipeAndRest(garage->carContant);
  }

  int target = -1;
  enum class Act { None, Buy, Watch, Try, Select } act = Act::None;
  if (buy >= 0 && BuysCar()) target = buy, act = Act::Buy;
  else if (watch >= 0 && WatchesVideo()) target = watch, act = Act::Watch;
  else if (tryId >= 0 && visit % kTryEvery == kTryEvery - 1) target = tryId, act = Act::Try;
  else if (other >= 0 && visit % kChangeEvery == kChangeEvery - 1) target = other, act = Act::Select;

  if (act != Act::None) {
    for (int i = 0; i < count && garage->is_active && garage->SelectedId() != target; ++i)
      co_await SwipeAndRest(garage->carContant);
    co_await NextFrame();
    if (garage->is_active && garage->SelectedId() == target) {
      switch (act) {
        case Act::Buy:
          if (Press(garage->buyBtn)) ++stats.bought;
          break;
        case Act::Watch:
          if (Press(garage->ADwatch)) {
            ++stats.watched;
            co_await UiWaitSeconds(kAfterVideo);
          }
          break;
        case Act::Try:
          if (Press(garage->ADtry)) {
            ++stats.tried;
            co_await UiWaitSeconds(kAfterVideo);
          }
          break;
        case Act::Select:
          if (Press(garage->SelectBtn)) ++stats.selected;
          break;
        case Act::None:
          break;
      }
    }
  }
  if (garage->is_active && garage->close) garage->close->Click();
  co_await UiWaitSeconds(kPanelSettle);
}

}  // namespace tr
