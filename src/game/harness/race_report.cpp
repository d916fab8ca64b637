/*
 * Turns race outcomes and economy figures into single-line JSON text. EconomySince first reduces
 * two snapshots of running totals to one race's share; the runner then fills in that race's videos
 * and upgrades, prints the entry through RaceReportLine and keeps it, and RaceSummaryLine adds the
 * kept entries up again at the end of the run. Both line builders write the economy through
 * AddEconomy, so its keys match in race and summary lines. The JSON type keeps insertion order, so
 * the order of the assignments is the order of the fields in the output.
 */
#include "game/harness/race_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tr {

namespace {

using ordered_json = nlohmann::ordered_json;

// Rounds in double, so a float such as 12.3f, which widens to 12.3000001907..., prints as 12.3.
// Halves go away from zero; 37.4567 becomes 3745.67, then 3746, then 37.46.
double Round2(double v) { return std::round(v * 100) / 100; }

void AddEconomy(ordered_json& j, const RaceEconomy& e) {
  j["coinsEarned"] = e.coinsEarned;
  j["coinsSpent"] = e.coinsSpent;
  j["diamondsEarned"] = e.diamondsEarned;
  j["diamondsSpent"] = e.diamondsSpent;
  j["vehicleCoinsSpent"] = e.vehicleCoinsSpent;
  j["vehicleDiamondsSpent"] = e.vehicleDiamondsSpent;
  j["coinCount"] = e.coinCount;
  j["diamondCount"] = e.diamondCount;
  j["coinValueLevel"] = e.coinValueLevel;
  j["filpBoostLevel"] = e.filpBoostLevel;
  j["upgradesBought"] = e.upgradesBought;
  j["missionsCompleted"] = e.missionsCompleted;
  j["missionsDone"] = e.missionsDone;
  // The keys are turned into text by hand because the library writes a map with integer keys as an
  // array of pairs, not as an object.
  ordered_json byType = ordered_json::object();
  for (const auto& [type, n] : e.missionsByType) byType[std::to_string(type)] = n;
  j["missionsByType"] = byType;
  j["luckyBoxes"] = e.luckyBoxes;
  j["luckyBoxChance"] = e.luckyBoxChance;
  j["carsBought"] = e.carsBought;
  j["carsTried"] = e.carsTried;
  j["garageVideos"] = e.garageVideos;
  j["gifts"] = e.gifts;
  j["videos"] = e.videos;
}

double Round1(double v) { return std::round(v * 10) / 10; }

// Speeds, spin and angles keep one decimal; air time keeps two, as it is a small number of
// seconds.
ordered_json JumpJson(const JumpRecord& r) {
  ordered_json j;
  j["takeOffSpeed"] = Round1(r.takeOffSpeed);
  j["takeOffSpin"] = Round1(r.takeOffSpin);
  j["airTime"] = Round2(r.airTime);
  j["flips"] = r.flips;
  j["countedFlips"] = r.countedFlips;
  j["landed"] = r.landed;
  j["landingTilt"] = Round1(r.landingTilt);
  j["landingRoll"] = Round1(r.landingSideAngle);
  j["boost"] = ToString(r.boost);
  j["speedAfter"] = Round1(r.speedAfterBoost);
  return j;
}

}  // namespace

// `now` is taken by value, so the caller's snapshot stays intact to serve as the next `before`.
// With 500 coins earned before and 820 now, the race earned 320. Balances, levels, slots done, box
// chance and owned vehicles are not subtracted, as they tell where things stand. upgradesBought
// and videos also pass through unchanged; the runner sets them after this call.
RaceEconomy EconomySince(const RaceEconomy& before, RaceEconomy now) {
  now.coinsEarned -= before.coinsEarned;
  now.coinsSpent -= before.coinsSpent;
  now.diamondsEarned -= before.diamondsEarned;
  now.diamondsSpent -= before.diamondsSpent;
  now.vehicleCoinsSpent -= before.vehicleCoinsSpent;
  now.vehicleDiamondsSpent -= before.vehicleDiamondsSpent;
  now.missionsCompleted -= before.missionsCompleted;
  for (const auto& [type, n] : before.missionsByType) now.missionsByType[type] -= n;
  // Drops types with nothing new: {1:2, 3:1} before and {1:2, 3:4} now leave {1:0, 3:3}, then
  // {3:3}.
  std::erase_if(now.missionsByType, [](const auto& kv) { return kv.second == 0; });
  now.luckyBoxes -= before.luckyBoxes;
  now.carsBought -= before.carsBought;
  now.carsTried -= before.carsTried;
  now.garageVideos -= before.garageVideos;
  now.gifts -= before.gifts;
  return now;
}

std::string RaceReportLine(int index, const RaceOutcome& r, const RaceEconomy* e) {
  ordered_json j;
  j["race"] = index;
  j["trackId"] = r.trackId;
  j["level"] = r.level;
  j["result"] = r.result;
  j["place"] = r.place;
  j["racers"] = r.racers;
  j["raceTime"] = Round2(r.raceTime);
  j["flips"] = r.flips;
  j["slopeJumps"] = r.slopeJumps;
  j["platformJumps"] = r.platformJumps;
  j["boosts"] = r.boosts;
  j["coins"] = r.coins;
  j["reviveOffered"] = r.reviveOffered;
  j["reviveTaken"] = r.reviveTaken;
  j["payout"] = r.payout;
  j["endReason"] = r.endReason;
  j["endPiece"] = r.endPiece;
  j["endZ"] = Round2(r.endZ);
  ordered_json jumps = ordered_json::array();
  for (const JumpRecord& jr : r.jumps) jumps.push_back(JumpJson(jr));
  j["jumps"] = jumps;
  j["missionTypes"] = r.missionTypes;
  // Without an economy these keys are absent, not zero.
  if (e) {
    AddEconomy(j, *e);
    j["ownedVehicles"] = e->ownedVehicles;
  }
  // With no indent given, dump writes no line breaks; the caller adds the newline. It throws if a
  // string is not valid UTF-8.
  return j.dump();
}

std::string RaceSummaryLine(const std::vector<RaceOutcome>& races, const std::vector<RaceEconomy>& economy,
                            uint64_t seed, const std::string& profile) {
  // Starts from the last race's entry to keep the closing balances, levels and vehicles, then
  // clears what must be summed, or the last race would count twice. back() on an empty vector is
  // undefined, hence the check.
  RaceEconomy total = economy.empty() ? RaceEconomy{} : economy.back();
  total.coinsEarned = total.coinsSpent = total.diamondsEarned = total.diamondsSpent = 0;
  total.vehicleCoinsSpent = total.vehicleDiamondsSpent = 0;
  total.upgradesBought = total.missionsCompleted = total.luckyBoxes = 0;
  total.missionsByType.clear();
  total.carsBought = total.carsTried = total.garageVideos = total.gifts = 0;
  total.videos.clear();
  for (const RaceEconomy& e : economy) {
    total.carsBought += e.carsBought;
    total.carsTried += e.carsTried;
    total.garageVideos += e.garageVideos;
    total.gifts += e.gifts;
    for (auto& [placement, n] : e.videos) total.videos[placement] += n;
    total.coinsEarned += e.coinsEarned;
    total.coinsSpent += e.coinsSpent;
    total.diamondsEarned += e.diamondsEarned;
    total.diamondsSpent += e.diamondsSpent;
    total.vehicleCoinsSpent += e.vehicleCoinsSpent;
    total.vehicleDiamondsSpent += e.vehicleDiamondsSpent;
    total.upgradesBought += e.upgradesBought;
    total.missionsCompleted += e.missionsCompleted;
    for (const auto& [type, n] : e.missionsByType) total.missionsByType[type] += n;
    total.luckyBoxes += e.luckyBoxes;
  }
  int finished = 0, crashed = 0, timeouts = 0, flips = 0, boosts = 0, coins = 0, withFlips = 0, withBoosts = 0;
  int slopeJumps = 0, platformJumps = 0;
  double time = 0;
  int revivesOffered = 0, revivesTaken = 0;
  std::map<std::string, int> payouts, ends;
  std::map<std::string, int> missionsByType;  // JSON keys are text
  for (const RaceOutcome& r : races) {
    revivesOffered += r.reviveOffered;
    revivesTaken += r.reviveTaken;
    if (!r.payout.empty()) ++payouts[r.payout];
    // Timeouts are counted here as well as crashes; a race with no reason falls under its result.
    if (r.result != "finished") ++ends[r.endReason.empty() ? r.result : r.endReason];
    for (int type : r.missionTypes) ++missionsByType[std::to_string(type)];
    // A comparison adds 1 when true and 0 when false.
    finished += r.result == "finished";
    crashed += r.result == "crashed";
    timeouts += r.result == "timeout";
    flips += r.flips;
    slopeJumps += r.slopeJumps;
    platformJumps += r.platformJumps;
    boosts += r.boosts;
    coins += r.coins;
    withFlips += r.flips > 0;
    withBoosts += r.boosts > 0;
    time += r.raceTime;
  }
  ordered_json sum;
  sum["summary"] = true;
  sum["races"] = int(races.size());
  sum["finished"] = finished;
  sum["crashed"] = crashed;
  sum["timeouts"] = timeouts;
  // The check avoids 0/0, whose NaN would be written as null. 7 finished of 9 gives 0.78.
  sum["finishRate"] = races.empty() ? 0.0 : Round2(double(finished) / double(races.size()));
  sum["racesWithFlips"] = withFlips;
  sum["racesWithBoosts"] = withBoosts;
  sum["flips"] = flips;
  sum["slopeJumps"] = slopeJumps;
  sum["platformJumps"] = platformJumps;
  sum["boosts"] = boosts;
  sum["coins"] = coins;
  sum["meanRaceTime"] = races.empty() ? 0.0 : Round2(time / double(races.size()));
  sum["seed"] = seed;
  sum["profile"] = profile;
  sum["revivesOffered"] = revivesOffered;
  sum["revivesTaken"] = revivesTaken;
  sum["payouts"] = payouts;
  sum["crashesByReason"] = ends;
  sum["missionsByType"] = missionsByType;
  // count is asked first because operator[] would insert a missing key.
  const int tried = payouts.count("tryCar") ? payouts["tryCar"] : 0;
  const int boughtOnResult = payouts.count("buyCar") ? payouts["buyCar"] : 0;
  // Cars tried from the result panel are known only by their payout, those from the garage by the
  // economy: two payouts of "tryCar" and one garage trial make 3. Purchases join upgrades to cars
  // bought in both places.
  sum["trials"] = tried + total.carsTried;
  sum["purchases"] = total.upgradesBought + total.carsBought + boughtOnResult;
  AddEconomy(sum, total);
  sum["ownedVehicles"] = total.ownedVehicles;
  return sum.dump();
}

}  // namespace tr
