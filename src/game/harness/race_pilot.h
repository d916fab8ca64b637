// The built-in driver's hands on the panels: between races it presses the buttons a player
// would (agree to the consent question, look at the missions, buy an affordable upgrade,
// start), it taps the continue prompt after a revive, opens and collects a lucky box, and closes
// a screen left over the home panel. One small step per panel, tried in turn each frame (a
// panel's own step before the catch-all close); the race itself is driven by Autopilot.
#pragma once
#include <string>
#include "engine/scene/routine.h"
#include "game/events/race_events.h"

namespace tr {

class GamingPanel;
class LuckyAwardPanel;
class MainPanel;
class MissionPanel;
class RebornPanel;
class SettlementPanel;
class UIPanelBase;

class RacePilot {
 public:
  // Seconds a panel stays in view before the pilot presses something on it (a person watching
  // attract mode sees each screen).
  float pressDelay = 1.5f;
  bool buyUpgrades = true;
  // Chances of watching the revive video and of taking the result panel's extra offer.
  float reviveChance = 0.5f;
  float offerChance = 0.5f;
  // Once between races, before the start: a look into the shop and the garage (GaragePilot).
  bool visitGarage = true;
  // Chance of watching a video in the shop or the garage, and how many races go by between two
  // rounds of shopping (upgrades, the garage visit): a new player buys later.
  float videoChance = 1;
  int shopEvery = 1;
  // Chance that a garage visit buys a car it can afford.
  float buyChance = 1;

  // One frame of `dt` real seconds; true when a button was pressed.
  bool Step(float dt);
  // A phase of the race as the channel told it (RaceLoop passes them on): from prepare or over
  // until start or a revive's continue no race is under way, and the pilot plays the home screen.
  void Hear(RaceEvent phase);
  // Presses made so far, for tests and the attract mode's log.
  int presses() const { return presses_; }
  // What it chose in this race (see RaceOutcome); NewRace forgets it.
  bool reviveTaken() const { return reviveTaken_; }
  const std::string& payout() const { return payout_; }
  void NewRace();

 private:
  bool StepGamingPanel(GamingPanel& hud);
  bool StepMainPanel(MainPanel& home);
  // The missions: looked at once between races from the home panel, and closed by OK (also at
  // the end of a race, once the presentation lets it).
  bool StepMissionPanel(MissionPanel& missions);
  // The lucky box: tapped open, then collected.
  bool StepLuckyAwardPanel(LuckyAwardPanel& award);
  bool StepConsentPanel(UIPanelBase& consent);
  // Any other open screen with a close button, so the home panel comes back to the front.
  bool StepCoveringPanel(UIPanelBase& panel);
  UIPanelBase* CoveringPanel() const;
  // The revive offer: the video once its button has come in, or the close button once it shows.
  bool StepRebornPanel(RebornPanel& offer);
  // The result: once the collect button is in, the extra offer or the plain collect.
  bool StepSettlementPanel(SettlementPanel& result);
  // Waits pressDelay on the panel last seen, then true once; a new panel starts the wait again.
  bool Ready(const void* panel, float dt);

  bool home_ = true;  // no race under way
  const void* watching_ = nullptr;
  bool missionsSeen_ = false;  // the missions were opened on this visit home
  float dt_ = 0;
  float waited_ = 0;
  int presses_ = 0;
  int reviveChoice_ = -1, offerChoice_ = -1;  // -1: not drawn yet
  bool reviveTaken_ = false;
  std::string payout_;
  RoutineHandle garageVisit_;
  bool visitedThisRound_ = false;
  int visits_ = 0;
  int races_ = 0;  // NewRace calls, for shopEvery
  bool Shopping() const { return shopEvery <= 1 || races_ % shopEvery == 0; }
};

}  // namespace tr
