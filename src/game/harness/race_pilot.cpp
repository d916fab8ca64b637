/*
 * Plays the panels with timed button presses. Each Step picks the first panel that is up, in a
 * fixed order from the in-race revive button down to the home panel, and gives only that one a
 * try; Ready holds a press back until the panel has been watched for pressDelay. Hear tells it
 * whether it is home, which allows the start and the closing of stray panels, and NewRace must run
 * once a race so the random choices are drawn anew. While a garage visit runs, Step leaves the
 * buttons to it.
 */
#include "game/harness/race_pilot.h"

#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/harness/garage_pilot.h"
#include "game/ui/gaming_panel.h"
#include "game/ui/lucky_award_panel.h"
#include "game/ui/main_panel.h"
#include "game/ui/mission_panel.h"
#include "game/ui/reborn_panel.h"
#include "game/ui/settlement_panel.h"
#include "game/ui/setting_panel.h"
#include "game/ui/ui_manager.h"

#include <string>

#include "game/vehicles/vehicles_manager.h"

namespace tr {

namespace {
bool Press(ui::Button* b) { return b && b->Click(); }
bool Shown(const ui::Button* b) { return b && b->gameObject()->activeInHierarchy(); }
}  // namespace

void RacePilot::NewRace() {
  ++races_;
  // -1 marks a choice not drawn yet; once drawn it holds for the race, so a second revive offer
  // gets the same answer.
  reviveChoice_ = offerChoice_ = -1;
  reviveTaken_ = false;
  payout_.clear();
}

// Times one panel at a time: another address restarts the wait, and so does every true, which
// spaces repeated presses. With pressDelay 1.5 and steps of 0.5 the third call answers true.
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

void RacePilot::Hear(RaceEvent phase) {
  if (phase == RaceEvent::Prepared || phase == RaceEvent::Over) home_ = true;
  if (phase == RaceEvent::Started || phase == RaceEvent::Continued) home_ = false;
}

bool RacePilot::Step(float dt) {
  dt_ = dt;
  // The visit has the hands until it is back home.
  if (garageVisit_.IsRunning()) return false;
  // Leaving home rearms the garage visit and, below, the look at the missions, so each comes at
  // most once per stay.
  if (!home_) visitedThisRound_ = false;
  bool pressed = false;
  if (!home_) missionsSeen_ = false;
  auto* missions = dynamic_cast<MissionPanel*>(UIManager::Instance ? UIManager::GetPanel("MissionPanel") : nullptr);
  auto* award = dynamic_cast<LuckyAwardPanel*>(UIManager::Instance ? UIManager::GetPanel("LuckyAwardPanel") : nullptr);
  UIPanelBase* consent = UIManager::Instance ? UIManager::GetPanel("GDPRPanel") : nullptr;
  auto* offer = dynamic_cast<RebornPanel*>(UIManager::Instance ? UIManager::GetPanel("RebornPanel") : nullptr);
  auto* result = dynamic_cast<SettlementPanel*>(UIManager::Instance ? UIManager::GetPanel("SettlementPanel") : nullptr);
  if (GamingPanel* hud = GamingPanel::Get(); hud && hud->is_active && hud->isShowReborn)
    pressed = StepGamingPanel(*hud);
  else if (offer && offer->is_active)
    pressed = StepRebornPanel(*offer);
  else if (consent && consent->is_active)
    pressed = StepConsentPanel(*consent);
  else if (missions && missions->is_active)
    pressed = StepMissionPanel(*missions);
  else if (award && award->is_active)
    pressed = StepLuckyAwardPanel(*award);
  else if (result && result->is_active)
    pressed = StepSettlementPanel(*result);
  else if (UIPanelBase* cover = home_ ? CoveringPanel() : nullptr)
    pressed = StepCoveringPanel(*cover);
  else if (MainPanel* home = MainPanel::Get(); home && home->is_active && home_)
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

bool RacePilot::StepConsentPanel(UIPanelBase& consent) {
  if (!Ready(&consent, dt_)) return false;
  auto* gdpr = dynamic_cast<GDPRPanel*>(&consent);
  return gdpr && Press(gdpr->agree);
}

UIPanelBase* RacePilot::CoveringPanel() const {
  UIManager* ui = UIManager::Instance;
  if (!ui) return nullptr;
  // The race's own screens, the tutorial's, and the result and revive offers, which have steps of
  // their own.
  static const char* const kOwnSteps[] = {"MainPanel",       "GamingPanel",     "CurrencyPanel", "GDPRPanel",
                                          "MissionPanel",    "LuckyAwardPanel", "SettlementPanel", "RebornPanel",
                                          "GuidePanel"};
  for (auto& [name, panel] : ui->ui_panels) {
    // A panel whose close button is hidden cannot be left this way and is passed over.
    if (!panel->is_active || !Shown(panel->close)) continue;
    bool own = false;
    for (const char* n : kOwnSteps) own = own || name == n;
    if (!own) return panel;
  }
  return nullptr;
}

bool RacePilot::StepCoveringPanel(UIPanelBase& panel) {
  if (!Ready(&panel, dt_)) return false;
  return Press(panel.close);
}

bool RacePilot::StepMainPanel(MainPanel& home) {
  // The start grid is still filling.
  if (VehiclesManager* vm = VehiclesManager::Instance; vm && vm->creatingStartCars) return false;
  if (!Ready(&home, dt_)) return false;
  // A look at the missions first, as a player checks them between races.
  if (!missionsSeen_ && Shown(home.missionBtn)) {
    // Marked before the press, so a button that does not answer cannot hold up the start.
    missionsSeen_ = true;
    return Press(home.missionBtn);
  }
  // An affordable upgrade next, one press a wait; the start when there is none left.
  if (buyUpgrades && Shopping()) {
    if (Shown(home.coinValueBtnCoinBuy)) return Press(home.coinValueBtnCoinBuy);
    if (Shown(home.filpBoostBtnCoinBuy)) return Press(home.filpBoostBtnCoinBuy);
  }
  // The tutorial's race comes first, as it does for a new player.
  if (visitGarage && !visitedThisRound_ && Shopping() && RookieGuideManager::isClear()) {
    visitedThisRound_ = true;
    // These are statics the visit draws from, so they must be set before it starts.
    GaragePilot::videoChance = videoChance;
    GaragePilot::buyChance = buyChance;
    // Its presses are the visit's own, not counted here.
    if (UIManager* ui = UIManager::Instance) {
      // Visits are numbered from 0: those numbered 4, 9 and 14 may try a car, and 2, 5 and 8 may
      // change it, if nothing is bought or watched.
      garageVisit_ = ui->StartCoroutine(GaragePilot::Visit(visits_++));
      return false;
    }
  }
  return Press(home.startBtn);
}

bool RacePilot::StepMissionPanel(MissionPanel& missions) {
  if (!Shown(missions.okBtn) || !Ready(&missions, dt_)) return false;
  return Press(missions.okBtn);
}

bool RacePilot::StepLuckyAwardPanel(LuckyAwardPanel& award) {
  if (!Ready(&award, dt_)) return false;
  if (Shown(award.waitToTap) && award.waitToTap->interactable) return Press(award.waitToTap);
  // The plain collect: the pilot leaves the videos to players.
  return Shown(award.collect) && Press(award.collect);
}

bool RacePilot::StepRebornPanel(RebornPanel& offer) {
  if (reviveChoice_ < 0) reviveChoice_ = Random::Value() < reviveChance ? 1 : 0;
  ui::Button* b = reviveChoice_ ? offer.adBtn : offer.closeBtn;
  // The revive press also waits for the offer's countdown to begin; until then the press delay
  // does not run.
  if (!Shown(b) || (reviveChoice_ && !offer.startCountDown)) return false;
  if (!Ready(&offer, dt_)) return false;
  if (reviveChoice_) reviveTaken_ = true;
  return Press(b);
}

bool RacePilot::StepSettlementPanel(SettlementPanel& result) {
  if (result.hasCollect || !result.collectShown()) return false;
  if (!Ready(&result, dt_)) return false;
  ui::Button* offer = result.offerButton();
  // Without an offer nothing is drawn from Random; with one, a chance of 0.5 takes it on a draw of
  // 0.3 and not on 0.7.
  if (offerChoice_ < 0) offerChoice_ = offer && Random::Value() < offerChance ? 1 : 0;
  if (offerChoice_ == 1 && Shown(offer)) {
    static const char* const kNames[] = {"coinVideo", "diamondVideo", "tryCar", "", "buyCar"};
    const int type = result.extraRewardType;
    // Type 4 gives buyCar; a type outside the table, such as 7, is noted as offer instead of
    // reading past its end.
    payout_ = type >= 0 && type <= 4 ? kNames[type] : "offer";
    // A video that pays nothing leaves the panel open: the plain collect follows.
    offerChoice_ = 0;
    return Press(offer);
  }
  // Replaces an offer's name too, when that offer left the panel open and the pilot came back for
  // the plain collect.
  payout_ = "plain";
  return Press(result.collectBtn);
}

}  // namespace tr
