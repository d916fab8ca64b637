#include "game/harness/race_runner.h"

#include "engine/core/data_error.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/prefs.h"
#include "game/harness/harness_scene.h"
#include "game/harness/race_loop.h"
#include "game/progression/currency_manager.h"
#include "game/progression/develop_manager.h"
#include "game/progression/economy_clock.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "game/track/field_manager.h"
#include "game/harness/garage_pilot.h"
#include "game/ui/ui_manager.h"
#include "game/harness/driver_profile.h"
#include "game/vehicles/vehicles_data.h"
#include "platform/host.h"
#include "platform/vorel/simulated_ads.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace tr {

namespace {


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
  for (int i = 0; i < 3; ++i) Require<MissionManager>().GiveReward(i);
  if (LuckyBoxManager& l = Require<LuckyBoxManager>(); l.hasPick) l.GetReward();
  if (!UIManager::GetPanel("SettlementPanel")) Require<CurrencyManager>().CollectGamingTempCoin();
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
  e.luckyBoxChance = Require<LuckyBoxManager>().probability();
  e.carsBought = GaragePilot::stats.bought;
  e.carsTried = GaragePilot::stats.tried;
  e.garageVideos = GaragePilot::stats.watched;
  e.gifts = GaragePilot::stats.gifts;
  if (VehiclesData::VehiclesDictionary)
    for (const VehiclesData::Ptr& v : VehiclesData::VehiclesDictionary->InOrder())
      if (VehiclesData::IsOwned(v->id)) e.ownedVehicles.push_back(v->id);
  return e;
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

// The days of a season. The economy's clock (mission refresh, free gifts, offers) is the races'
// own: midnight of the first day plus the game time. A fresh progress starts on a fixed day, so
// a seed repeats on any date; a kept one today. After the profile's races of a day the next day
// begins, at its midnight, as the player comes back the day after; some days are spent with no
// network, when no video loads.
class SeasonDays {
 public:
  SeasonDays(const DriverProfile& p, uint64_t seed, bool fresh, bool adsFollowDays)
      : profile_(p),
        draws_(seed ^ 0x5ea50fda75ULL),
        ads_(adsFollowDays),
        before_(EconomyClock::now),
        firstDay_(fresh ? *GlobalUtil::ParseDateTime("2026-03-02 00:00:00") : EconomyClock::LocalDay(EconomyClock::Now())) {
    EconomyClock::now = [this] { return Now(); };
    Begin();
  }
  ~SeasonDays() {
    EconomyClock::now = before_;
    if (ads_ && changedAds_) {
      platform::SimulatedAds::ResetFillMode();
      platform::SimulatedAds::SetFillModeFromSetting(adsBefore_);
    }
  }
  SeasonDays(const SeasonDays&) = delete;
  SeasonDays& operator=(const SeasonDays&) = delete;

  DateTime Now() const {
    const auto since = std::chrono::seconds(static_cast<long long>(Time::time() - dayStart_));
    return firstDay_ + std::chrono::days(day_) + since;
  }
  // After each race.
  void RaceOver(int racesPlayed) {
    if (racesPlayed % profile_.racesPerDay != 0) return;
    ++day_;
    Begin();
  }

 private:
  void Begin() {
    dayStart_ = Time::time();
    if (!ads_ || profile_.offlineDays <= 0) return;
    const bool offline = float(draws_() >> 40) / float(1 << 24) < profile_.offlineDays;
    if (!changedAds_) adsBefore_ = platform::SimulatedAds::fillMode();
    changedAds_ = true;
    platform::SimulatedAds::SetFillMode(offline ? platform::AdFillMode::NoFill : platform::AdFillMode::Fill);
  }

  const DriverProfile& profile_;
  std::mt19937_64 draws_;
  bool ads_;
  std::function<DateTime()> before_;
  DateTime firstDay_;
  platform::AdFillMode adsBefore_ = platform::AdFillMode::Fill;
  bool changedAds_ = false;
  int day_ = 0;
  double dayStart_ = 0;
};

}  // namespace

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

  // An ad mode given for the run holds for every day.
  SeasonDays days(*profile, o.seed, o.freshProgress, o.adMode.empty());
  std::vector<RaceOutcome> races;
  std::vector<RaceEconomy> economy;
  RaceEconomy last;  // running totals at the end of the previous race
  HarnessOptions scene;
  scene.autopilot = o.autopilot;
  scene.driverProfile = profile->name;
  scene.driverSeed = o.seed;
  RegisterHarnessedGameScene(scene);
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
      economy.push_back(EconomySince(last, now));
      economy.back().videos = std::move(videos);
      videos.clear();
      economy.back().upgradesBought =
          now.coinValueLevel + now.filpBoostLevel - last.coinValueLevel - last.filpBoostLevel;
      last = now;
      races.push_back(r);
      days.RaceOver(int(races.size()));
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

  if (out) *out << RaceSummaryLine(races, economy, o.seed, profile->name) << "\n" << std::flush;
  return 0;
}

}  // namespace tr
