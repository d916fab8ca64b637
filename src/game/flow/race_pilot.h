// The built-in driver's hands on the panels: between races it presses the buttons a player
// would (buy an affordable upgrade, start), and it taps the continue prompt after a revive. One
// small step per panel, tried in turn each frame; the race itself is driven by Autopilot.
#pragma once

namespace tr {

class GamingPanel;
class MainPanel;

class RacePilot {
 public:
  // Seconds a panel stays in view before the pilot presses something on it (a person watching
  // attract mode sees each screen).
  float pressDelay = 1.5f;
  bool buyUpgrades = true;

  // One frame of `dt` real seconds; true when a button was pressed.
  bool Step(float dt);
  // Presses made so far, for tests and the attract mode's log.
  int presses() const { return presses_; }

 private:
  bool StepGamingPanel(GamingPanel& hud);
  bool StepMainPanel(MainPanel& home);
  // Waits pressDelay on the panel last seen, then true once; a new panel starts the wait again.
  bool Ready(const void* panel, float dt);

  const void* watching_ = nullptr;
  float dt_ = 0;
  float waited_ = 0;
  int presses_ = 0;
};

}  // namespace tr
