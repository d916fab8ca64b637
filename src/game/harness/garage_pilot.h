// The built-in driver's visit to the shop and the garage between races: it claims the free
// diamonds, buys a car it can afford (as often as the player would), watches videos towards a video car, now and then tries a
// car for a race or picks another owned one, all by pressing the panels' own buttons and swiping
// the carousel as a finger would.
#pragma once
#include "engine/scene/object.h"

namespace tr {

struct GaragePilotStats {
  int visits = 0, bought = 0, selected = 0, watched = 0, tried = 0, gifts = 0;
};

class GaragePilot {
 public:
  static inline GaragePilotStats stats;
  // Chance of watching a video offered in the shop or the garage (drawn only below 1).
  static inline float videoChance = 1;
  // Chance that a visit which finds a car it can afford buys it (drawn only below 1): a careful
  // player keeps the coins a while.
  static inline float buyChance = 1;
  // One visit; `visit` counts the visits of a run (tries and changes of car come every few).
  static Routine Visit(int visit);
  static void ResetStatics() {
    stats = {};
    videoChance = 1;
    buyChance = 1;
  }
};

}  // namespace tr
