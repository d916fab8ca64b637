#include "game/harness/race_runner.h"

#include "engine/core/data_error.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_scene.h"
#include "game/progression/currency_manager.h"
#include "game/progression/develop_manager.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "game/track/field_manager.h"
#include "game/harness/garage_pilot.h"
#include "game/ui/ui_manager.h"
#include "game/harness/driver_profile.h"
#include "game/vehicles/vehicles_data.h"
#include "platform/host.h"
#include "platform/vorel/simulated_ads.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace tr {

namespace {

using ordered_json = nlohmann::ordered_json;

double Round2(double v) { return std::round(v * 100) / 100; }

void DefaultFrame(float seconds) {
  if (platform::Host::running()) {
    platform::Host::Pump(seconds);
    if (platform::Host::GameFramesPaused()) return;
  }
  SceneManager::RunFrame(seconds);
}

// Puts the program's settings store (and the vehicles it owns) back when the run is over.
class StoreSwap {
 public:
  explicit StoreSwap(bool fresh) : previous_(fresh ? &Prefs::store() : nullptr) {
    if (!fresh) return;
    Prefs::Use(nullptr);
    VehiclesData::inMemoryOnly = true;
    VehiclesData::ReLoadVehiclesStatus();
  }
  ~StoreSwap() {
    if (!previous_) return;
    Prefs::Use(previous_);
    VehiclesData::inMemoryOnly = false;
    VehiclesData::ReLoadVehiclesStatus();
  }

 private:
  KeyValueStore* previous_;
};

// What the end panels (pressed by the pilot) left unpaid when the race is reported: a completed
// mission or a picked box whose panel was cut short is paid here (each pays once, whoever asks
// first), and the purse when the scene has no result panel to collect it.
void CollectTheRace() {
  if (MissionManager* m = MissionManager::Instance)
    for (int i = 0; i < 3; ++i) m->GiveReward(i);
  if (LuckyBoxManager* l = LuckyBoxManager::Instance; l && l->hasPick) l->GetReward();
  if (CurrencyManager* c = CurrencyManager::Instance; c && !UIManager::GetPanel("SettlementPanel"))
    c->CollectGamingTempCoin();
}

// Where the economy stands; the earned and spent figures are totals since the run began.
RaceEconomy EconomyNow() {
  RaceEconomy e;
  const EconomyStats& s = CurrencyManager::stats;
  e.coinsEarned = s.coinsEarned;
  e.coinsSpent = s.coinsSpent;
  e.diamondsEarned = s.diamondsEarned;
  e.diamondsSpent = s.diamondsSpent;
  e.vehicleCoinsSpent = s.vehicleCoinsSpent;
  e.vehicleDiamondsSpent = s.vehicleDiamondsSpent;
  e.missionsCompleted = s.missionsCompleted;
  e.missionsByType = s.missionsCompletedByType;
  e.luckyBoxes = s.luckyBoxesCollected;
  e.coinCount = CurrencyManager::coinCount();
  e.diamondCount = CurrencyManager::diamondCount();
  e.coinValueLevel = DevelopManager::coinValueLevel();
  e.filpBoostLevel = DevelopManager::filpBoostLevel();
  for (bool done : {MissionManager::SlotDone(1), MissionManager::SlotDone(2), MissionManager::SlotDone(3)})
    e.missionsDone += done;
  if (LuckyBoxManager* l = LuckyBoxManager::Instance) e.luckyBoxChance = l->probability();
  e.carsBought = GaragePilot::stats.bought;
  e.carsTried = GaragePilot::stats.tried;
  e.garageVideos = GaragePilot::stats.watched;
  e.gifts = GaragePilot::stats.gifts;
  if (VehiclesData::VehiclesDictionary)
    for (const VehiclesData::Ptr& v : VehiclesData::VehiclesDictionary->InOrder())
      if (VehiclesData::IsOwned(v->id)) e.ownedVehicles.push_back(v->id);
  return e;
}

// `now` with its running totals turned into what happened since `before`.
RaceEconomy Since(const RaceEconomy& before, RaceEconomy now) {
  now.coinsEarned -= before.coinsEarned;
  now.coinsSpent -= before.coinsSpent;
  now.diamondsEarned -= before.diamondsEarned;
  now.diamondsSpent -= before.diamondsSpent;
  now.vehicleCoinsSpent -= before.vehicleCoinsSpent;
  now.vehicleDiamondsSpent -= before.vehicleDiamondsSpent;
  now.missionsCompleted -= before.missionsCompleted;
  for (const auto& [type, n] : before.missionsByType) now.missionsByType[type] -= n;
  std::erase_if(now.missionsByType, [](const auto& kv) { return kv.second == 0; });
  now.luckyBoxes -= before.luckyBoxes;
  now.carsBought -= before.carsBought;
  now.carsTried -= before.carsTried;
  now.garageVideos -= before.garageVideos;
  now.gifts -= before.gifts;
  return now;
}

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

// Watches the simulated ads for rewarded videos that pay, each counted once by its placement.
class VideoWatch {
 public:
  void Look(std::map<std::string, int>& into) {
    auto ad = platform::SimulatedAds::FullScreen();
    if (!ad || ad->kind != platform::AdKind::Reward) {
      counted_ = false;
      return;
    }
    if (ad->rewarded && !counted_) {
      counted_ = true;
      ++into[ad->trigger];
    }
  }

 private:
  bool counted_ = false;
};

}  // namespace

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
  if (e) {
    AddEconomy(j, *e);
    j["ownedVehicles"] = e->ownedVehicles;
  }
  return j.dump();
}

int RunHeadlessRaces(const RaceRunOptions& o) {
  std::ostream* out = nullptr;
  std::ofstream file;
  if (o.report == "-") {
    out = &std::cout;
  } else if (!o.report.empty()) {
    file.open(o.report, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "cannot write the race report to " << o.report << "\n";
      return 1;
    }
    out = &file;
  }
  const DriverProfile* profile = nullptr;
  try {
    profile = &DriverProfile::Get(o.driverProfile);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  StoreSwap store(o.freshProgress);
  if (o.freshProgress && o.startTrack >= 0) Prefs::SetInt(FieldManager::kTrackKey, o.startTrack);
  if (o.seedSet) Random::Seed(o.seed);
  // Game time starts at zero, so timings repeat whatever ran before in this process.
  SceneManager::clock() = FrameClock();
  if (!o.adMode.empty()) {
    auto mode = platform::ParseAdFillMode(o.adMode);
    if (!mode) {
      std::cerr << "unknown ad mode '" << o.adMode << "' (fill, nofill or fail)\n";
      return 1;
    }
    platform::SimulatedAds::SetFillMode(*mode);
  }

  std::vector<RaceOutcome> races;
  std::vector<RaceEconomy> economy;
  RaceEconomy last;  // running totals at the end of the previous race
  GameSceneOptions scene;
  scene.autopilot = o.autopilot;
  scene.driverProfile = profile->name;
  scene.driverSeed = o.seed;
  RegisterGameScene(scene);
  VideoWatch videoWatch;
  std::map<std::string, int> videos;  // of the race under way
  auto frame = o.frame ? o.frame : DefaultFrame;
  try {
    SceneManager::LoadScene(1);
    Scene* s = SceneManager::current();
    RaceLoop* loop = s ? s->FindObjectOfType<RaceLoop>(true) : nullptr;
    if (!loop) throw std::runtime_error("the game scene has no RaceLoop");
    // Headless there is no one to look at the grid or the result.
    loop->startDelay = 0.1f;
    loop->overDelay = 0.1f;
    loop->pilotStarts = true;  // the pilot presses start whether or not it drives
    loop->pilot.buyUpgrades = o.buyUpgrades;
    loop->maxRaceSeconds = o.maxRaceSeconds;
    if (races.empty()) last = EconomyNow();
    loop->onRaceOver = [&](const RaceOutcome& r) {
      CollectTheRace();
      RaceEconomy now = EconomyNow();
      economy.push_back(Since(last, now));
      economy.back().videos = std::move(videos);
      videos.clear();
      economy.back().upgradesBought =
          now.coinValueLevel + now.filpBoostLevel - last.coinValueLevel - last.filpBoostLevel;
      last = now;
      races.push_back(r);
      if (out) *out << RaceReportLine(int(races.size()), r, &economy.back()) << "\n" << std::flush;
      if (o.onRace) o.onRace(r);
      if (o.onEconomy) o.onEconomy(economy.back());
    };
    const float dt = FrameClock::kHeadlessFrameTime;
    const long long cap = (long long)(double(o.races) * (o.maxRaceSeconds + 30) / dt) + 600;
    for (long long f = 0; f < cap && int(races.size()) < o.races; ++f) {
      frame(dt);
      videoWatch.Look(videos);
    }
    if (int(races.size()) < o.races) throw std::runtime_error("the races did not come to an end");
  } catch (const std::exception& e) {
    log::Error("headless races stopped: {}", e.what());
    std::cerr << "headless races stopped: " << e.what() << "\n";
    SceneManager::Unload();
    return 1;
  }
  SceneManager::Unload();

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
    if (r.result != "finished") ++ends[r.endReason.empty() ? r.result : r.endReason];
    for (int type : r.missionTypes) ++missionsByType[std::to_string(type)];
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
  sum["finishRate"] = races.empty() ? 0.0 : Round2(double(finished) / double(races.size()));
  sum["racesWithFlips"] = withFlips;
  sum["racesWithBoosts"] = withBoosts;
  sum["flips"] = flips;
  sum["slopeJumps"] = slopeJumps;
  sum["platformJumps"] = platformJumps;
  sum["boosts"] = boosts;
  sum["coins"] = coins;
  sum["meanRaceTime"] = races.empty() ? 0.0 : Round2(time / double(races.size()));
  sum["seed"] = o.seed;
  sum["profile"] = profile->name;
  sum["revivesOffered"] = revivesOffered;
  sum["revivesTaken"] = revivesTaken;
  sum["payouts"] = payouts;
  sum["crashesByReason"] = ends;
  sum["missionsByType"] = missionsByType;
  const int tried = payouts.count("tryCar") ? payouts["tryCar"] : 0;
  const int boughtOnResult = payouts.count("buyCar") ? payouts["buyCar"] : 0;
  sum["trials"] = tried + total.carsTried;
  sum["purchases"] = total.upgradesBought + total.carsBought + boughtOnResult;
  AddEconomy(sum, total);
  sum["ownedVehicles"] = total.ownedVehicles;
  if (out) *out << sum.dump() << "\n" << std::flush;
  return 0;
}

}  // namespace tr
