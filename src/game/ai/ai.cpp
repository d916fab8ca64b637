/*
 * Steers an opponent from waypoint to waypoint and paces it against the player. Each physics step
 * keeps or replaces the target node, sends a sideways command towards it, and then either spins in
 * the air or picks a ground command from the distance to the player. AIManager supplies the tuning
 * and the nodes ahead; the static functions decide from their arguments alone.
 */
#include "game/ai/ai.h"

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "game/ai/ai_manager.h"
#include "game/ai/ai_node.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_value.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {
constexpr float kUpsideDownAngle = 60;  // degrees between the car's up and world down
constexpr float kFullSteerOffset = 10;  // sideways units at which the steering is full
}  // namespace

void AI::Awake() { car = gameObject()->GetComponent<Vehicles>(); }

AIManager* AI::manager() const { return AIManager::Instance; }

Vec3 AI::position() const {
  if (!car || gameObject()->destroyed()) return Vec3(0);
  return car->posistion();
}

float AI::errorNodeProbability() const {
  const AIManager* m = manager();
  if (!m) return 0;
  // A base probability of 0.8 and a coefficient of 1.5 give 0.2 * 1.5 * 100 = 30 percent.
  return (1 - m->currectNodeBaseProbability) * m->errorNodeCoefficient * 100;
}

float AI::SteerTowards(float dx) {
  if (dx == 0) return 0;
  // An offset of -4 gives -0.4, and -25 is capped at -1.
  return std::copysign(std::min(std::fabs(dx) / kFullSteerOffset, 1.0f), dx);
}

AI::GroundCommand AI::ForDistanceAhead(float d, float stopDistance) {
  if (d > stopDistance) return GroundCommand::SlowDown;
  if (d < stopDistance) return GroundCommand::Run;
  return GroundCommand::None;
}

bool AI::ShouldSpin(const Vec3& up, float height, float rotateHight) {
  // Measured from world down: an upright car is at 180 degrees, one on its side at 90, one on its
  // roof at 0.
  return v3::Angle(up, vec3::down) <= kUpsideDownAngle || height > rotateHight;
}

bool AI::isPassNode(const AINode& node) const {
  const Vec3 car = position(), n = node.position();
  // Forward is towards larger z, so a node missed far to the side is still dropped once the car is
  // beyond it.
  if (n.z < car.z) return true;
  const AIManager* m = manager();
  const float near = m ? m->NodeNearDistance : 0;
  return std::hypot(car.x - n.x, car.z - n.z) < near;
}

// With weights 2, 3 and 5, draws 0 and 1 pick index 0, draws 2 to 4 index 1, and draws 5 to 9
// index 2.
size_t AI::PickByWeight(const std::vector<AINode*>& candidates, int r) {
  int sum = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    sum += candidates[i]->weight;
    if (sum > r) return i;
  }
  return candidates.empty() ? 0 : candidates.size() - 1;
}

AINode* AI::ChooseNextNode() {
  AIManager* m = manager();
  if (!m) return nullptr;
  const Vec3 from = position();
  std::vector<AINode*>& candidates = candidates_;
  m->GetNextNodeList(from, candidates);
  const bool aimAtError = errorNodeProbability() > float(Random::Range(0, 100));
  // Only the drawn kind stays. If none of it is ahead the answer is null, with no fallback to the
  // other kind.
  std::erase_if(candidates, [&](AINode* n) { return n->isErrorNode != aimAtError; });
  while (!candidates.empty()) {
    int total = 0;
    for (AINode* n : candidates) total += n->weight;
    const size_t i = PickByWeight(candidates, Random::Range(0, total));
    AINode* node = candidates[i];
    const Vec3 dir = node->position() - from;
    // The ray runs on past the node: a wall anywhere along that line rules the node out.
    if (dir != Vec3(0) && !Physics::Raycast(from, dir, Physics::kInfinity, GlobalValue::WallLayer)) return node;
    // Each blocked node leaves the list, so the loop ends, and the next draw runs over the
    // remaining weights only.
    candidates.erase(candidates.begin() + std::ptrdiff_t(i));
  }
  return nullptr;
}

void AI::FixedUpdate() {
  // Cars created before the start stand still until the race is under way.
  if (GameManager::isOutOfGame || !car) return;
  AIManager* m = manager();
  if (!m) return;

  AINode* node = target.get();
  if (node && isPassNode(*node)) {
    target = Weak<AINode>();
    node = nullptr;
  }
  // When nothing is found the search repeats next step, and meanwhile the car gets a sideways
  // command of 0.
  if (!node) {
    node = ChooseNextNode();
    target = node;
  }
  const Vec3 pos = position();
  car->OnDragToSide(node ? SteerTowards(node->position().x - pos.x) : 0.0f);

  if (car->isFloating) {
    if (ShouldSpin(car->transform()->up(), pos.y, m->rotateHight)) car->OnStuntJumping();
    return;
  }
  Player* player = Player::GetPlayer();
  if (!player || !player->car) {
    car->OnCarRunning();
    return;
  }
  // With a stop distance of 30, a car 45 ahead slows down; one 10 ahead, or behind with a negative
  // distance, drives on.
  switch (ForDistanceAhead(pos.z - player->position().z, m->stopDistanceFromPlayer)) {
    case GroundCommand::SlowDown: car->OnCarSlowDown(); break;
    case GroundCommand::Run: car->OnCarRunning(); break;
    case GroundCommand::None: break;
  }
}

}  // namespace tr
