// Scene queries against the physics world of the current scene (ray casts, box and sphere
// overlaps with layer masks) and the project-wide 32 x 32 layer collision matrix.
// A layer mask is the sum of 2^layer over the layers it contains; -1 is every layer.
#pragma once
#include "engine/core/math.h"

#include <limits>
#include <vector>

namespace tr {

class Collider;
class Rigidbody;
class Transform;
class PhysicsWorld;

// Whether a query sees trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;  // the body the collider belongs to, null for a static one
  Transform* transform() const;  // the collider's transform
};

class Physics {
 public:
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // What UseGlobal means; off, so that triggers (coins, zones) never block rays by accident.
  static inline bool queriesHitTriggers = false;

  // The physics world of SceneManager::current(), or null.
  static PhysicsWorld* world();

  // Nearest hit along `direction` (normalised here) within maxDistance.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = kAllLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            int layerMask = kAllLayers,
                                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the box (half extents, world rotation).
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation = Quat(1, 0, 0, 0), int layerMask = kAllLayers,
                                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // The same into `results` (cleared first), reusing its room: no allocation once it is large enough.
  static int OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                std::vector<Collider*>& results, int layerMask = kAllLayers,
                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation = Quat(1, 0, 0, 0),
                       int layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Pushes transform changes made since the last step to the bodies now (queries otherwise see
  // the poses of the last step).
  static void SyncTransforms();

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);

  // The layer collision matrix: which layers' colliders touch each other (all by default).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // The mask of layers that `layer` collides with.
  static int GetLayerCollisionMask(int layer);
  static void ResetLayerCollisionMatrix();
  // Bumped on every matrix change, so worlds know to refresh their filters.
  static unsigned layerMatrixVersion();
};

}  // namespace tr
