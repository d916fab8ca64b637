// AI: drives one opponent vehicle every physics step through the same commands the player's
// finger gives: steers sideways towards its waypoint, spins when high in the air or upside down,
// and on the ground drives on or lets the car slow down so as to stay near the player.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

#include <vector>

namespace tr {

class AINode;
class AIManager;
class Vehicles;

class AI : public Component {
 public:
  // Taken from the same object when the component is created.
  Vehicles* car = nullptr;
  // The waypoint steered to; kept from step to step until passed.
  Weak<AINode> target;

  // The car's position; zero when the car is gone.
  Vec3 position() const;
  // Percent chance of aiming at an error node.
  float errorNodeProbability() const;

  void Awake() override;
  void FixedUpdate() override;

  // A node counts as passed once behind the car, or within NodeNearDistance of it in x and z.
  bool isPassNode(const AINode& node) const;
  // Candidates ahead, one error-or-correct draw, then weighted picks until one is not behind a
  // wall; null when none is left.
  AINode* ChooseNextNode();

  // The index picked for a draw r in [0, sum of weights): the first whose running sum exceeds r,
  // the last when none does (all weights 0).
  static size_t PickByWeight(const std::vector<AINode*>& candidates, int r);
  // Sideways command for an offset dx to the target: full at 10 units or more, proportional below.
  static float SteerTowards(float dx);

  enum class GroundCommand { Run, SlowDown, None };
  // On the ground, for a car `d` ahead of the player: slow down beyond the stop distance, drive on
  // nearer, neither exactly at it.
  static GroundCommand ForDistanceAhead(float d, float stopDistance);
  // In the air: spin when within 60 degrees of upside down or higher than `rotateHight`.
  static bool ShouldSpin(const Vec3& up, float height, float rotateHight);

 private:
  AIManager* manager() const;
  std::vector<AINode*> candidates_;  // ChooseNextNode's, its room kept between choices
};

}  // namespace tr
