// The headless run's reports: one JSON line per race (its outcome, its jumps and the economy
// over it) and a summary line over the run. Rounded as written, so a run repeats byte for byte.
#pragma once
#include "game/harness/race_loop.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tr {

// The economy over one race: what was earned and spent from the end of the previous race to the
// end of this one (the upgrades bought on the home panel before it and its payout included), and
// where the balances, levels and vehicles stand then.
struct RaceEconomy {
  long coinsEarned = 0, coinsSpent = 0, diamondsEarned = 0, diamondsSpent = 0;
  long vehicleCoinsSpent = 0, vehicleDiamondsSpent = 0;  // the garage's and shop's share of the spent
  int coinCount = 0, diamondCount = 0;
  int coinValueLevel = 0, filpBoostLevel = 0;
  int upgradesBought = 0;
  int missionsCompleted = 0, missionsDone = 0;  // completed in this race; slots done now
  std::map<int, int> missionsByType;            // completed in this race, by mission type
  int luckyBoxes = 0;                           // collected in this race
  int luckyBoxChance = 0;
  std::vector<int> ownedVehicles;
  // Rewarded videos watched to the end, by the placement that asked for them.
  std::map<std::string, int> videos;
  // The garage pilot's doings: cars bought, tried for a race, videos towards a car, free gifts.
  int carsBought = 0, carsTried = 0, garageVideos = 0, gifts = 0;
};

// `now` with its running totals turned into what happened since `before`.
RaceEconomy EconomySince(const RaceEconomy& before, RaceEconomy now);

// The report line of one race (with its economy when given).
std::string RaceReportLine(int index, const RaceOutcome& r, const RaceEconomy* e = nullptr);

// The summary line of a run: counts over its races, and its economy (`economy` holds one entry a
// race, as the race lines do).
std::string RaceSummaryLine(const std::vector<RaceOutcome>& races, const std::vector<RaceEconomy>& economy,
                            uint64_t seed, const std::string& profile);

}  // namespace tr
