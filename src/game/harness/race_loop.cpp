/*
 * Follows a race through the phases Waiting, Racing, Ending and Over, and hands a filled outcome
 * to onRaceOver. Event handlers mostly just record: Hear keeps the latest phase event, and Update
 * acts on it after giving the pilot its step. Begin clears the record, NoteEnd reads the car into
 * it and Report completes it, so they must run in that order. A revive goes back from Ending to
 * Racing with the first car's counts carried along. With a settlement panel the next Prepared
 * closes the race; without one the loop does so itself.
 */
#include "game/harness/race_loop.h"

#include "engine/core/time.h"
#include "game/ai/ranking_manager.h"
#include "game/flow/game_manager.h"
#include "game/harness/autopilot.h"
#include "game/progression/currency_manager.h"
#include "game/progression/mission.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/ui/main_panel.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_manager.h"

namespace tr {


// Only the newest phase stays in heard_, so of two events between updates Update sees the second,
// while phases_ has both. Started wipes the lists but Continued does not, which lets a revived
// race keep its earlier phases and car events.
void RaceLoop::Hear(RaceEvent e) {
  if (e == RaceEvent::Started) {
    phases_.clear();
    phases_.reserve(32);  // a race's few phases, so a race frame makes no room for them
    carEvents_ = {};
  }
  phases_.push_back(e);
  heard_ = e;
  pilot.Hear(e);
}

// NoteEnd writes the live place when the end is pending; a later Ended comes through here and
// replaces it with the frozen one.
void RaceLoop::NoteFrozenPlace() {
  // The place the win rule takes: the ranking, first to hear the end, has just frozen it.
  if (RankingManager* ranking = RankingManager::Instance; ranking && ranking->runningCar && !ranking->isRanking) {
    current_.place = ranking->playerRanking;
    current_.racers = ranking->totalCar;
  }
}

void RaceLoop::ListenToRace(RaceEvents& ev) {
  // Without this, a second call for the same events would add the handlers again and count each
  // event twice.
  if (ev.Listens(RaceEvent::Prepared, Listener::Harness)) return;
  ev.On<race::Prepared>(Listener::Harness, this, [this](const race::Prepared& e) { Hear(e.kEvent); });
  ev.On<race::Started>(Listener::Harness, this, [this](const race::Started& e) { Hear(e.kEvent); });
  ev.On<race::EndPending>(Listener::Harness, this, [this](const race::EndPending& e) { Hear(e.kEvent); });
  ev.On<race::ReviveOffered>(Listener::Harness, this, [this](const race::ReviveOffered& e) {
    Hear(e.kEvent);
    current_.reviveOffered = true;
    NoteFrozenPlace();
  });
  ev.On<race::ReviveDeclined>(Listener::Harness, this, [this](const race::ReviveDeclined& e) { Hear(e.kEvent); });
  ev.On<race::Ended>(Listener::Harness, this, [this](const race::Ended& e) {
    Hear(e.kEvent);
    NoteFrozenPlace();
  });
  ev.On<race::Continued>(Listener::Harness, this, [this](const race::Continued& e) { Hear(e.kEvent); });
  ev.On<race::Over>(Listener::Harness, this, [this](const race::Over& e) { Hear(e.kEvent); });
  auto count = [this](RaceEvent e) { ++carEvents_[size_t(e)]; };
  ev.On<race::FlipCounted>(Listener::Harness, this, [count](const race::FlipCounted& e) { count(e.kEvent); });
  ev.On<race::JumpCounted>(Listener::Harness, this, [count](const race::JumpCounted& e) { count(e.kEvent); });
  ev.On<race::CoinPicked>(Listener::Harness, this, [count](const race::CoinPicked& e) { count(e.kEvent); });
  ev.On<race::LuckyBoxPicked>(Listener::Harness, this, [count](const race::LuckyBoxPicked& e) { count(e.kEvent); });
  ev.On<race::BoostGiven>(Listener::Harness, this, [count](const race::BoostGiven& e) { count(e.kEvent); });
  ev.On<race::Crashed>(Listener::Harness, this, [count](const race::Crashed& e) { count(e.kEvent); });
  ev.On<race::Goal>(Listener::Harness, this, [count](const race::Goal& e) { count(e.kEvent); });
  // This event and Landed carry their car, and those of opponents must not reach the player's
  // counts.
  ev.On<race::WallHit>(Listener::Harness, this, [count](const race::WallHit& e) {
    if (e.car.isPlayer()) count(e.kEvent);
  });
  ev.On<race::Landed>(Listener::Harness, this, [count](const race::Landed& e) {
    if (e.car.isPlayer()) count(e.kEvent);
  });
}

void RaceLoop::Awake() {
  // The built-in driver takes every player's vehicle, the revived one too.
  if (VehiclesManager* vm = VehiclesManager::Instance)
    vm->onPlayerCreated = [this](Vehicles* v) {
      // Update adds a driver as well, so the check keeps a car from getting two.
      if (autopilot && !v->gameObject()->GetComponent<Autopilot>()) AddDriver(*v->gameObject());
    };
}

void RaceLoop::UseDriverProfile(const DriverProfile& profile, uint64_t seed) {
  profile_ = profile;
  driverSeed_ = seed;
  drivers_ = 0;
  pilot.reviveChance = profile.reviveChance;
  pilot.offerChance = profile.offerChance;
  pilot.videoChance = profile.videoChance;
  pilot.shopEvery = profile.shopEvery;
  pilot.buyChance = profile.buyChance;
}

void RaceLoop::AddDriver(GameObject& car) {
  auto* a = car.AddComponent<Autopilot>();
  // Each driver gets its own seed: with driverSeed_ 0 the first car gets the constant itself, the
  // second twice that, wrapped to 64 bits. A revived car therefore gets a different seed from the
  // crashed one.
  a->UseProfile(profile_, driverSeed_ + 0x9E3779B97F4A7C15ull * uint64_t(++drivers_));
  if (auto* p = car.GetComponent<Player>()) p->SetFingerSource(a);
}

// Without a ranking the place is one more than the number of opponents farther along z: two ahead
// gives 3, and a car level with the player is not ahead. With no player car the answer is 1.
int RaceLoop::LivePlace() const {
  if (RankingManager* ranking = RankingManager::Instance) return ranking->playerRanking;
  Player* p = Player::GetPlayer();
  if (!p || !p->car) return 1;
  int ahead = 0;
  if (VehiclesManager* vm = VehiclesManager::Instance)
    for (Vehicles* v : vm->Opponents())
      if (v->posistion().z > p->position().z) ++ahead;
  return 1 + ahead;
}

// In a scene without the ranking, the ranking reward is the current track's entry for the place
// GameManager answers (first, without the ranking). Only races this loop watches use it.
void RaceLoop::InstallRankingStandIns() {
  if (RankingManager::Instance) return;  // the ranking pays by place itself
  CurrencyManager::rankingReward = [] {
    const FieldDate* track = FieldManager::currentRecord();
    const int place = GameManager::PlayerRanking();
    // Places count from 1 and the table from 0: with three entries, place 3 reads index 2 and
    // place 4 pays nothing.
    if (!track || place <= 0 || place > int(track->rankReward.size())) return 0;
    return track->rankReward[size_t(place - 1)];
  };
}

void RaceLoop::Begin() {
  InstallRankingStandIns();
  current_ = {};
  carried_ = {};
  pilot.NewRace();
  current_.trackId = FieldManager::racingTrackId();
  current_.level = GameManager::level();
  startedAt_ = Time::time();
  ++racesStarted;
  phase_ = Phase::Racing;
}

void RaceLoop::NoteEnd() {
  current_.raceTime = Time::time() - startedAt_;
  Player* p = Player::GetPlayer();
  if (p && p->car) {
    const JumpTelemetry& t = p->car->telemetry;
    // A revived race counts the crashed car's jumps and coins too.
    current_.flips = carried_.flips + t.totalFlips();
    current_.slopeJumps = carried_.slopeJumps, current_.platformJumps = carried_.platformJumps;
    for (const JumpRecord& j : t.jumps) {
      current_.slopeJumps += j.slopeJump;
      current_.platformJumps += j.platformJump;
    }
    current_.boosts = carried_.boosts + t.boostsGiven();
    current_.coins = carried_.coins + t.coinsPicked;
    current_.jumps = carried_.jumps;
    current_.jumps.insert(current_.jumps.end(), t.jumps.begin(), t.jumps.end());
    current_.endReason = t.endReason;
    current_.place = LivePlace();
    current_.endZ = p->position().z;
    // Each piece at or behind the car overwrites the name, so the last such one in the list wins:
    // with pieces at z 0, 50 and 100 in that order, an end at 70 names the one at 50.
    if (FieldManager* f = FieldManager::Instance)
      for (const Weak<GameObject>& piece : f->PartList)
        if (GameObject* g = piece.get(); g && g->transform()->position().z <= current_.endZ) current_.endPiece = g->name;
  }
  // A timeout has set its result before coming here, so it is kept; otherwise a reason other than
  // goal, an empty one too, reads as crashed.
  if (current_.result.empty()) current_.result = current_.endReason == "goal" ? "finished" : "crashed";
  phase_ = Phase::Ending;
}

void RaceLoop::Update() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // Unscaled, so the waits run on while game time is slowed or stopped.
  const float dt = Time::unscaledDeltaTime();
  const bool piloting = autopilot || pilotStarts;
  const bool panels = MainPanel::Get() != nullptr;
  if (piloting && panels) {
    pilot.pressDelay = startDelay;
    pilot.Step(dt);
  }
  switch (phase_) {
    case Phase::Waiting: {
      // Whoever pressed start (a person, the pilot), the race is watched from here.
      if (heard_ == RaceEvent::Started) {
        Begin();
        return;
      }
      if (heard_ != RaceEvent::Prepared) return;
      // The autopilot may only be added after the first prepare created the car.
      if (Player* p = Player::GetPlayer(); p && autopilot && !p->gameObject()->GetComponent<Autopilot>())
        AddDriver(*p->gameObject());
      if (!piloting || panels) return;
      // A scene without the home panel starts the race itself.
      VehiclesManager* vm = VehiclesManager::Instance;
      if (vm && vm->creatingStartCars) return;
      waited_ += dt;
      if (waited_ >= startDelay) {
        waited_ = 0;
        gm->OnGameStart();
        Begin();
      }
      return;
    }
    case Phase::Racing:
      if (heard_ != RaceEvent::Started && heard_ != RaceEvent::Continued) {
        NoteEnd();
      } else if (Time::time() - startedAt_ > maxRaceSeconds) {
        // Set ahead of NoteEnd, which only fills in an empty result.
        current_.result = "timeout";
        RaceEvents::Of(*scene()).Raise(race::GivenUp{});
        NoteEnd();
      }
      return;
    case Phase::Ending:
      if (heard_ == RaceEvent::EndPending) return;  // the delayed end has not run yet
      if (!UIManager::Instance || !UIManager::GetPanel("SettlementPanel")) {
        // No end panels: a revive offer is declined and the race ends as it was.
        Time::SetTimeScale(1);
        Report();
        waited_ = 0;
        phase_ = Phase::Over;
        return;
      }
      // The panels decide: a revived race goes on, a collected one has been ended and the next
      // one prepared.
      if (heard_ == RaceEvent::Continued) {
        // current_ already holds the sums of any earlier car, so copying it is enough: 2 flips
        // before and 3 after give 5, and a second revive starts from 5. startedAt_ stays, so race
        // time and the time limit run across revives.
        carried_ = current_;
        current_.result.clear();
        phase_ = Phase::Racing;
      } else if (heard_ == RaceEvent::Prepared) {
        Report();
        waited_ = 0;
        phase_ = Phase::Waiting;
      }
      return;
    case Phase::Over:
      waited_ += dt;
      if (waited_ < overDelay) return;
      waited_ = 0;
      phase_ = Phase::Waiting;
      gm->OnGameOver();
      return;
  }
}

void RaceLoop::Report() {
  current_.missionTypes.clear();
  if (MissionManager* m = MissionManager::Instance)
    for (size_t i = 0; i < 3; ++i)
      if (m->finishToGiveReward[i]) current_.missionTypes.push_back(m->missionType[i]);
  current_.reviveTaken = pilot.reviveTaken();
  current_.payout = pilot.payout();
  current_.phases = phases_;
  // Car events were counted straight through a revive, so unlike the telemetry counts they need no
  // carried part.
  current_.carEvents = carEvents_;
  if (onRaceOver) onRaceOver(current_);
}

}  // namespace tr
