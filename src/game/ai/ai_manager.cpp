/*
 * Holds what the opponents share during a race: tuning, waypoints and the points where new
 * opponents may appear. Race events drive it: preparing collects the start points, starting loads
 * the tuning and the waypoints, and ending drops both lists. In between, cars ask for the nodes
 * ahead of them, and CreateAIWhenGaming uses up the start points. Both lists hold weak references,
 * since track pieces can go during the race, so entries are checked on use.
 */
#include "game/ai/ai_manager.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "game/ai/ai_data.h"
#include "game/ai/ai_node.h"
#include "game/shared/global_value.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/track/start_point.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles_manager.h"

namespace tr {

namespace {
// Stands in for the table's speedLimit until the rookie guide is clear.
constexpr float kTutorialSpeedLimit = 0.5f;

bool NameHas(const GameObject* go, const char* part) { return go && go->name.find(part) != std::string::npos; }
}  // namespace

void AIManager::Awake() {
  // Both tables must be in memory before the loop below can match each track's type to an entry.
  AIData::LoadAIData();
  FieldDate::LoadFieldDate();
  // A track naming a tuning type the table lacks would leave its opponents untuned: refuse it
  // when the scene is built, naming the track record.
  for (size_t i = 0; i < FieldDate::FieldList.size(); ++i) {
    // A bad type in the fourth record is reported at "/3/ai", as the index counts from 0.
    const int type = FieldDate::FieldList[i].aiType;
    if (!AIData::Get(type))
      throw DataError(GlobalValue::FieldDataFileName, "/" + std::to_string(i) + "/ai", 0, 0,
                      "tuning type " + std::to_string(type) + " is not in " + AIData::kFileName);
  }
}

// --- race phases -------------------------------------------------------------------------------

void AIManager::OnGamePrepare() {
  std::vector<Weak<StartPoint>> points;
  FieldManager* field = FieldManager::Instance;
  if (field) {
    // Null for a track without pieces. It then excludes nothing, because holder is known not to be
    // null when they are compared.
    const GameObject* lastPiece = field->PartList.empty() ? nullptr : field->PartList.back().get();
    for (StartPoint* p : field->gameObject()->GetComponentsInChildren<StartPoint>(true)) {
      const GameObject* holder = p->parent();
      if (!holder || holder->destroyed()) continue;
      // The start grid and the tutorial field have their own cars; the last piece is too near the goal.
      if (NameHas(holder, "StartZone") || NameHas(holder, "guideRace(Clone)") || holder == lastPiece) continue;
      points.push_back(p);
    }
  }
  // From here the list has a value, even if empty, until OnGameEnd resets it.
  aiStartPoint = std::move(points);
}

void AIManager::OnGameStart() {
  LoadTuning();
  BuildNodeList();
}

void AIManager::OnGameEnd() {
  nodeList.clear();
  aiStartPoint.reset();
}

void AIManager::LoadTuning() {
  // The tutorial sets the speed only; errorNodeCoefficient keeps its present value.
  if (!RookieGuideManager::isClear()) {
    speedLimit = kTutorialSpeedLimit;
    return;
  }
  const FieldDate* track = FieldDate::loaded() ? FieldManager::currentRecord() : nullptr;
  // Without a track record both tuning values stay as they are.
  if (!track) return;
  const AIData* d = AIData::Get(track->aiType);
  if (!d) {
    log::Error("{}: no tuning type {} for track {}; the opponents keep the last race's", AIData::kFileName,
               track->aiType, FieldManager::racingTrackId());
    return;
  }
  speedLimit = d->speedLimit;
  errorNodeCoefficient = d->errorNodeCoefficient;
}

void AIManager::BuildNodeList() {
  // Emptied first, so a new start does not add the same nodes a second time.
  nodeList.clear();
  if (FieldManager* field = FieldManager::Instance)
    for (AINode* n : field->gameObject()->GetComponentsInChildren<AINode>(true)) nodeList.push_back(n);
}

// --- queries and creation ----------------------------------------------------------------------

std::vector<AINode*> AIManager::GetNextNodeList(const Vec3& position) const {
  std::vector<AINode*> out;
  GetNextNodeList(position, out);
  return out;
}

// Refills the caller's vector, so one kept between calls need not allocate each time. The nodes
// come in the order of nodeList, not by distance.
void AIManager::GetNextNodeList(const Vec3& position, std::vector<AINode*>& out) const {
  out.clear();
  // Both ends are exclusive: with distances 10 and 50, a car at z 100 gets nodes between 110 and
  // 150, but not one at exactly 110.
  const float lo = position.z + NextDisMin, hi = position.z + NextDisMax;
  for (const Weak<AINode>& w : nodeList) {
    AINode* n = w.get();
    if (!n || n->gameObject()->destroyed()) continue;
    const float z = n->zPos();
    if (z > lo && z < hi) out.push_back(n);
  }
}

// No value means there is no player car to measure from; an empty list means that nothing was
// created.
std::optional<std::vector<Vehicles*>> AIManager::CreateAIWhenGaming(int count) {
  Player* player = Player::GetPlayer();
  if (!player || !player->car) return std::nullopt;
  std::vector<Vehicles*> made;
  if (!aiStartPoint || count <= 0) return made;
  // Points must lie farther ahead than this: with the player at z 200 and a minimum distance of
  // 80, one at 280 is still too near.
  const float beyond = player->position().z + float(createMinDistance);
  std::vector<Vec3> chosen;
  auto& list = *aiStartPoint;
  // Takes the first points in list order that are far enough, up to count. erase already returns
  // the next element, so only a point that is kept steps the iterator. Points too near stay in the
  // list.
  for (auto it = list.begin(); it != list.end() && int(chosen.size()) < count;) {
    StartPoint* p = it->get();
    if (!p || p->gameObject()->destroyed()) {
      it = list.erase(it);  // its piece is gone
    } else if (p->position().z > beyond) {
      chosen.push_back(p->position());
      it = list.erase(it);  // each point serves once a race
    } else {
      ++it;
    }
  }
  VehiclesManager* vehicles = VehiclesManager::Instance;
  if (!vehicles) return made;
  for (const Vec3& at : chosen) made.push_back(vehicles->CreateVehiclesAsRobot(at));
  return made;
}

void AIManager::ListenToRace(RaceEvents& ev) {
  // Only the current instance subscribes, otherwise a second manager would handle the same events
  // too.
  if (Instance != this) return;
  ev.On<race::Prepared>(Listener::AI, this, [this](const race::Prepared&) { OnGamePrepare(); });
  ev.On<race::Started>(Listener::AI, this, [this](const race::Started&) { OnGameStart(); });
  ev.On<race::Ended>(Listener::AI, this, [this](const race::Ended&) { OnGameEnd(); });
}

}  // namespace tr
