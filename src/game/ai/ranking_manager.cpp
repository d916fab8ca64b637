/*
 * Keeps the existing cars of a race sorted by track position and turns the player's index into a
 * place among totalCar racers. Race events drive it: prepare fixes the number of racers and builds
 * the list, start builds the list again, and the end or a revive offer stops the per-frame work
 * while the last place stays readable for the reward, until over clears it. While ranking, a frame
 * sorts first, then works out the place, then tops up opponents from the AI manager, since both
 * the place and the number of cars wanted depend on the sorted order.
 */
#include "game/ai/ranking_manager.h"

#include "engine/core/log.h"
#include "game/ai/ai_manager.h"
#include "game/flow/game_manager.h"
#include "game/progression/currency_manager.h"
#include "game/progression/mission.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/ui/gaming_panel.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_manager.h"

#include <algorithm>

namespace tr {

namespace {
constexpr int kTutorialRacers = 4;
constexpr int kRacersBesideOpponents = 5;  // the player and the start grid's share
constexpr float kGoalLookAhead = 50;       // the finished cars appear this much before the goal zone

Vehicles* Alive(const Weak<Vehicles>& w) {
  Vehicles* v = w.get();
  return v && !v->gameObject()->destroyed() ? v : nullptr;
}

Vehicles* PlayersCar() {
  Player* p = Player::GetPlayer();
  return p ? p->car : nullptr;
}
}  // namespace

// --- set-up ------------------------------------------------------------------------------------

void RankingManager::Awake() {
  Instance = this;
  // The lambda captures nothing and looks Instance up on each call, so it yields 0 once the
  // manager is gone.
  CurrencyManager::rankingReward = [] { return Instance ? Instance->rankingReward() : 0; };
}

void RankingManager::OnDestroy() {
  // Another instance may have taken the slot since; clearing it then would cut off the live one.
  if (Instance == this) Instance = nullptr;
}

// --- what others read --------------------------------------------------------------------------

int RankingManager::rankingInRunningCar() const {
  Vehicles* mine = PlayersCar();
  if (!mine) return 0;
  if (!runningCar) return -1;
  for (size_t i = 0; i < runningCar->size(); ++i)
    if ((*runningCar)[i] == mine) return int(i);
  return -1;
}

int RankingManager::rankingReward() const {
  if (playerRanking <= 0) return 0;
  const FieldDate* track = FieldDate::loaded() ? FieldManager::currentRecord() : nullptr;
  if (!track || int(track->rankReward.size()) < playerRanking) return 0;
  return track->rankReward[size_t(playerRanking - 1)];
}

// The totalCar - count racers without a vehicle take the first places: with 8 racers and 5 cars,
// index 0 is place 4 and index 4 is place 8.
int RankingManager::PlaceAt(size_t index) const {
  const int count = runningCar ? int(runningCar->size()) : 0;
  return totalCar - count + int(index) + 1;
}

// --- race phases -------------------------------------------------------------------------------

void RankingManager::OnGamePrepare() {
  isRanking = true;
  // Outside the tutorial this reads the creation points left, so AIManager must have listed them
  // by now; without a list the residue is 0 and the total drops to 5.
  SetTotalCar();
  BuidCarArray();
  createAll = false;
}

void RankingManager::OnGameContinue() {
  isRanking = true;
  SortRunningCar();
  playerRanking = GetPlayerRanking(true);
}

void RankingManager::OnGameOver() {
  isRanking = false;
  runningCar.reset();
  playerRanking = 0;
}

void RankingManager::AddCarIntoList(Vehicles* car) {
  if (!runningCar || !car) return;
  // A car listed twice would count as two racers.
  for (const Weak<Vehicles>& w : *runningCar)
    if (w == car) return;
  runningCar->push_back(car);
}

void RankingManager::RemoveCarFromList(Vehicles* car) {
  if (!runningCar || !car) return;
  std::erase_if(*runningCar, [car](const Weak<Vehicles>& w) { return w == car; });
}

// --- the steps ---------------------------------------------------------------------------------

void RankingManager::SetTotalCar() {
  if (!RookieGuideManager::isClear()) {
    totalCar = kTutorialRacers;
    return;
  }
  const FieldDate* track = FieldDate::loaded() ? FieldManager::currentRecord() : nullptr;
  const int residue = AIManager::Instance ? AIManager::Instance->residueStartPoint() : 0;
  // Never more racers than the creation points can supply.
  totalCar = std::min((track ? track->aiCount : 0) + kRacersBesideOpponents, residue + kRacersBesideOpponents);
}

void RankingManager::BuidCarArray() {
  std::vector<Weak<Vehicles>> list;
  if (VehiclesManager* vm = VehiclesManager::Instance)
    for (Vehicles* v : vm->gameObject()->GetComponentsInChildren<Vehicles>(false))
      if (!v->gameObject()->destroyed()) list.push_back(v);
  runningCar = std::move(list);
  SortRunningCar();
}

std::vector<size_t> RankingManager::SelectionOrder(const std::vector<SortKey>& keys) {
  std::vector<size_t> order;
  SelectionOrder(keys, order);
  return order;
}

void RankingManager::SelectionOrder(const std::vector<SortKey>& keys, std::vector<size_t>& order) {
  order.resize(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Each pass swaps the largest z among the living entries from i on into position i: z values 10,
  // 30, 20 give the order 1, 2, 0.
  for (size_t i = 0; i < order.size(); ++i) {
    const SortKey& here = keys[order[i]];
    if (here.alive && here.finished) continue;  // a finished car keeps its position
    size_t m = i;
    // Needed because entry i may itself be destroyed: if its placeholder z of 0 were compared,
    // living cars at a negative z would stay behind it.
    bool found = false;
    for (size_t j = i; j < order.size(); ++j) {
      const SortKey& k = keys[order[j]];
      if (!k.alive) continue;
      if (!found || k.z > keys[order[m]].z) {
        m = j;
        found = true;
      }
    }
    std::swap(order[i], order[m]);
  }
}

void RankingManager::SortRunningCar() {
  if (!runningCar) return;
  keys_.clear();
  for (const Weak<Vehicles>& w : *runningCar) {
    Vehicles* v = Alive(w);
    // A destroyed car still gets a key, so keys_ matches runningCar index for index and the car
    // goes on counting in the list's size.
    keys_.push_back(v ? SortKey{v->posistion().z, v->isClearGoal, true} : SortKey{0, false, false});
  }
  SelectionOrder(keys_, order_);
  sorted_.clear();
  for (size_t k : order_) sorted_.push_back((*runningCar)[k]);
  // The old list's room serves the next sort.
  runningCar->swap(sorted_);
}

int RankingManager::GetPlayerRanking(bool diagnostic) const {
  const int count = runningCar ? int(runningCar->size()) : 0;
  const int index = rankingInRunningCar();
  // With 8 racers, 5 cars and the player at index 2 this is 8 - 5 + 2 + 1 = 6. A player missing
  // from a full list gives index -1 and so 0, which the return lifts to 1.
  const int p = totalCar - count + index + 1;
  if (diagnostic || p <= 0)
    log::Debug("player ranking {} (missing {}, index {}, existing {}, racers {})", p, totalCar - count, index, count,
               totalCar);
  return std::max(p, 1);
}

void RankingManager::Update() {
  if (!isRanking || !runningCar) return;
  SortRunningCar();
  const int p = GetPlayerRanking();
  // playerRanking still holds the place from the frame before, so a smaller p means a place
  // gained. After over it is 0, below what p can be, so the next race's first frame counts no
  // pass.
  if (p < playerRanking && GameManager::isGameCompUpdate()) {
    // One pass a frame, however many places were gained.
    MissionCounter::SetPassOtherCar(MissionCounter::passOtherCar() + 1);
    if (GamingPanel* hud = GamingPanel::Get()) hud->ScaleRanking();
  }

  AIManager* ai = AIManager::Instance;
  const int ahead = ai ? ai->beforePlayerCount - rankingInRunningCar() : 0;
  const int n = std::min(totalCar - int(runningCar->size()), ahead);
  // New cars appear ahead of the player, so after the next sort count and index have grown alike
  // and the place holds: 8 - 5 + 0 + 1 = 4 becomes 8 - 7 + 2 + 1 = 4.
  if (n > 0 && !createAll && ai)
    if (auto made = ai->CreateAIWhenGaming(n))
      for (Vehicles* v : *made) AddCarIntoList(v);

  Player* player = Player::GetPlayer();
  FieldManager* field = FieldManager::Instance;
  // With createMinDistance 60 and zGoal 1000 this holds once the player is past z 890. createAll
  // then stops both kinds of creation until the next prepare.
  if (GameManager::isGaming && !createAll && player && player->car && field && ai &&
      player->position().z + kGoalLookAhead > field->zGoal - float(ai->createMinDistance)) {
    if (VehiclesManager* vm = VehiclesManager::Instance) vm->CreateAllCarInGoal(totalCar - int(runningCar->size()));
    createAll = true;
  }

  playerRanking = p;
  if (GamingPanel* hud = GamingPanel::Get()) hud->SetRanking(p);
  for (size_t i = 0; i < runningCar->size(); ++i)
    if (Vehicles* v = Alive((*runningCar)[i])) v->SetGameRanking(PlaceAt(i));
}

void RankingManager::ListenToRace(RaceEvents& ev) {
  // Prepared stands for the whole set, so a second call does not register the handlers twice.
  if (ev.Listens(RaceEvent::Prepared, Listener::Ranking)) return;
  ev.On<race::Prepared>(Listener::Ranking, this, [this](const race::Prepared&) { OnGamePrepare(); });
  ev.On<race::Started>(Listener::Ranking, this, [this](const race::Started&) { OnGameStart(); });
  // Frozen before the revive offer too: the place of a crash is the place it had.
  // Frozen when the delayed end runs, before a revive offer as before the result.
  ev.On<race::ReviveOffered>(Listener::Ranking, this, [this](const race::ReviveOffered&) { OnGameEnd(); });
  ev.On<race::Ended>(Listener::Ranking, this, [this](const race::Ended&) { OnGameEnd(); });
  ev.On<race::Over>(Listener::Ranking, this, [this](const race::Over&) { OnGameOver(); });
}

}  // namespace tr
