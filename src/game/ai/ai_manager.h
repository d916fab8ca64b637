// AIManager: holds the opponents' tuning, the waypoints of the current track and the creation
// points not used yet, and creates opponents ahead of the player during the race when the
// ranking asks for them.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/events/race_events.h"

#include <optional>
#include <vector>

namespace tr {

class AINode;
class StartPoint;
class Vehicles;

class AIManager : public Component, public Singleton<AIManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  // Every waypoint of the current track in scene order; empty outside a race.
  std::vector<Weak<AINode>> nodeList;

  // Set in the scene.
  int beforePlayerCount = 2;          // cars the ranking keeps ahead of the player
  int createMinDistance = 60;         // creation points nearer than this ahead are not used
  float stopDistanceFromPlayer = 30;  // further ahead than this, a car on the ground slows down
  float NextDisMin = 5;               // window ahead in which the next waypoint is looked for
  float NextDisMax = 40;
  float NodeNearDistance = 3;         // this close (x and z) counts as reaching a waypoint
  float currectNodeBaseProbability = 0.8f;
  float rotateHight = 4;              // above this an airborne opponent spins
  // Starting values in the scene; each race takes its track's tuning.
  float speedLimit = 1;
  float errorNodeCoefficient = 1;

  // Creation points of the current track not used yet; from prepare until the end of the race.
  std::optional<std::vector<Weak<StartPoint>>> aiStartPoint;
  int residueStartPoint() const { return aiStartPoint ? int(aiStartPoint->size()) : 0; }

  // Loads the tuning table and checks that every track names a tuning type it has.
  void Awake() override;
  void OnGamePrepare();
  void OnGameStart();
  void OnGameEnd();

  // Creates up to `count` opponents at unused creation points more than createMinDistance ahead
  // of the player, in list order; nothing (no list) without a player's vehicle.
  std::optional<std::vector<Vehicles*>> CreateAIWhenGaming(int count);
  // Waypoints whose z lies strictly between position z + NextDisMin and + NextDisMax.
  std::vector<AINode*> GetNextNodeList(const Vec3& position) const;
  // The same into `out` (cleared first), reusing its room.
  void GetNextNodeList(const Vec3& position, std::vector<AINode*>& out) const;

  static void Reflect(Fields<AIManager>& f) {
    f("beforePlayerCount", &AIManager::beforePlayerCount)("createMinDistance", &AIManager::createMinDistance)(
        "stopDistanceFromPlayer", &AIManager::stopDistanceFromPlayer)("NextDisMin", &AIManager::NextDisMin)(
        "NextDisMax", &AIManager::NextDisMax)("NodeNearDistance", &AIManager::NodeNearDistance)(
        "currectNodeBaseProbability", &AIManager::currectNodeBaseProbability)(
        "rotateHight", &AIManager::rotateHight)("speedLimit", &AIManager::speedLimit)(
        "errorNodeCoefficient", &AIManager::errorNodeCoefficient);
  }

 private:
  void LoadTuning();
  void BuildNodeList();
};

}  // namespace tr
