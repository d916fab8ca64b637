#include "game/flow/race_pilot.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/flow/game_manager.h"
#include "game/ui/gaming_panel.h"
#include "game/ui/main_panel.h"
#include "game/vehicles/vehicles_manager.h"

namespace tr {

namespace {
bool Press(ui::Button* b) { return b && b->Click(); }
bool Shown(const ui::Button* b) { return b && b->gameObject()->activeInHierarchy(); }
}  // namespace

bool RacePilot::Ready(const void* panel, float dt) {
  if (panel != watching_) {
    watching_ = panel;
    waited_ = 0;
  }
  waited_ += dt;
  if (waited_ < pressDelay) return false;
  waited_ = 0;
  return true;
}

bool RacePilot::Step(float dt) {
  dt_ = dt;
  bool pressed = false;
  if (GamingPanel* hud = GamingPanel::Get(); hud && hud->is_active && hud->isShowReborn)
    pressed = StepGamingPanel(*hud);
  else if (MainPanel* home = MainPanel::Get(); home && home->is_active && GameManager::isOutOfGame)
    pressed = StepMainPanel(*home);
  else
    watching_ = nullptr;
  if (pressed) ++presses_;
  return pressed;
}

bool RacePilot::StepGamingPanel(GamingPanel& hud) {
  if (!Ready(&hud, dt_)) return false;
  return hud.rebronStart && Press(hud.rebronStart->gameObject()->GetComponent<ui::Button>());
}

bool RacePilot::StepMainPanel(MainPanel& home) {
  // The start grid is still filling.
  if (VehiclesManager* vm = VehiclesManager::Instance; vm && vm->creatingStartCars) return false;
  if (!Ready(&home, dt_)) return false;
  // An affordable upgrade first, one press a wait; the start when there is none left.
  if (buyUpgrades) {
    if (Shown(home.coinValueBtnCoinBuy)) return Press(home.coinValueBtnCoinBuy);
    if (Shown(home.filpBoostBtnCoinBuy)) return Press(home.filpBoostBtnCoinBuy);
  }
  return Press(home.startBtn);
}

}  // namespace tr
