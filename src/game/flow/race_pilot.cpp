/*
 * Works the panels for the built-in driver, one decision a frame. Step picks the first open panel
 * in a fixed order (revive prompt, missions, lucky award, home) and hands it to that panel's own
 * step, which presses at most one button. Those steps share one timer through Ready, so a press
 * comes only after its panel has been in front for pressDelay.
 */
#include "game/flow/race_pilot.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/flow/game_manager.h"
#include "game/ui/gaming_panel.h"
#include "game/ui/lucky_award_panel.h"
#include "game/ui/main_panel.h"
#include "game/ui/mission_panel.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles_manager.h"

namespace tr {

namespace {
bool Press(ui::Button* b) { return b && b->Click(); }
bool Shown(const ui::Button* b) { return b && b->gameObject()->activeInHierarchy(); }
}  // namespace

// The pointer serves only as an identity. With pressDelay 1.5 and dt 0.5, the third call in a row
// returns true, and the restart at zero puts the next press another 1.5 seconds away.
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
  // Cleared while a race runs, so each break between races gets one visit to the missions.
  if (!GameManager::isOutOfGame) missionsSeen_ = false;
  auto* missions = dynamic_cast<MissionPanel*>(UIManager::Instance ? UIManager::GetPanel("MissionPanel") : nullptr);
  auto* award = dynamic_cast<LuckyAwardPanel*>(UIManager::Instance ? UIManager::GetPanel("LuckyAwardPanel") : nullptr);
  if (GamingPanel* hud = GamingPanel::Get(); hud && hud->is_active && hud->isShowReborn)
    pressed = StepGamingPanel(*hud);
  else if (missions && missions->is_active)
    pressed = StepMissionPanel(*missions);
  else if (award && award->is_active)
    pressed = StepLuckyAwardPanel(*award);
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
  // Reached only once the grid is filled, so the frames spent filling it add nothing to the wait.
  if (!Ready(&home, dt_)) return false;
  // A look at the missions first, as a player checks them between races.
  if (!missionsSeen_ && Shown(home.missionBtn)) {
    missionsSeen_ = true;
    return Press(home.missionBtn);
  }
  // An affordable upgrade next, one press a wait; the start when there is none left.
  if (buyUpgrades) {
    if (Shown(home.coinValueBtnCoinBuy)) return Press(home.coinValueBtnCoinBuy);
    if (Shown(home.filpBoostBtnCoinBuy)) return Press(home.filpBoostBtnCoinBuy);
  }
  return Press(home.startBtn);
}

bool RacePilot::StepMissionPanel(MissionPanel& missions) {
  if (!Shown(missions.okBtn) || !Ready(&missions, dt_)) return false;
  return Press(missions.okBtn);
}

bool RacePilot::StepLuckyAwardPanel(LuckyAwardPanel& award) {
  if (!Ready(&award, dt_)) return false;
  // Ready has already restarted the wait here, so finding neither button usable costs another full
  // pressDelay before the next try.
  if (Shown(award.waitToTap) && award.waitToTap->interactable) return Press(award.waitToTap);
  // The plain collect: the pilot leaves the videos to players.
  return Shown(award.collect) && Press(award.collect);
}

}  // namespace tr
