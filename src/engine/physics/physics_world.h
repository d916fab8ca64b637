// The physics world of one scene: a SceneSystem on Bullet that steps once per fixed step
// (exactly dt, no substeps), keeps bodies and transforms in step, runs the wheels, and delivers
// trigger and collision callbacks after the step, once per collider pair.
#pragma once
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

#include <memory>
#include <vector>

namespace tr {

namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  static PhysicsWorld* Of(Scene& scene) { return scene.GetSystem<PhysicsWorld>(); }

  void FixedStep(float dt) override;
  void ComponentAdded(Component* c) override;
  void ComponentRemoved(Component* c) override;
  void ActiveChanged(GameObject* go, bool active) override;

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);
  int64_t stepCount() const;
  // Wall time spent in FixedStep so far: what the physics costs of a frame, for benchmarks.
  double stepSeconds() const { return stepSeconds_; }

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit* hit,
               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                    int layerMask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // The same into `results` (cleared first), whose room is kept for the next query; answers the count.
  int OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, std::vector<Collider*>& results,
                 int layerMask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, int layerMask,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool CheckSphere(const Vec3& center, float radius, int layerMask,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Pushes transform changes made since the last step to the bodies now.
  void SyncTransforms();
  // Off, queries find their candidates by walking Bullet's broad-phase trees rather than through
  // the query index: the answers the index is held to.
  void UseQueryIndex(bool on);

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
  double stepSeconds_ = 0;
  std::vector<Collider*> checkScratch_;  // the yes-or-no checks' answer, reused
};

// Gives every scene made from now on its physics world (safe to call more than once).
void InstallPhysics();

}  // namespace tr
