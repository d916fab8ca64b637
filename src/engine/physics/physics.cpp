// The static query facade (the current scene's world) and the layer collision matrix.
#include "engine/physics/physics.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"

#include <cstdint>

namespace tr {

namespace {
// Hands each scene query to the physics world of the current scene, looked up afresh on every
// call, so callers hold no world and follow a scene change. Without a world the queries report no
// hit or nothing found, and setters for the world do nothing. The layer matrix is separate state
// shared by all worlds: bit b of row a is set while layers a and b collide, and both rows of a
// pair change together. A world compares the version with the one it last saw when it syncs, and
// refreshes its filters if they differ.
struct LayerMatrix {
  uint32_t rows[32];
  unsigned version = 1;
  LayerMatrix() { Reset(); }
  void Reset() {
    for (auto& r : rows) r = 0xffffffffu;
    ++version;
  }
};
LayerMatrix& Matrix() {
  static LayerMatrix m;
  return m;
}
// Keeps both the row index and the shift by a layer in range; shifting a 32-bit value by 32 or
// more, or by a negative count, is undefined.
bool ValidLayer(int l) { return l >= 0 && l < 32; }
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

PhysicsWorld* Physics::world() {
  Scene* s = SceneManager::current();
  return s ? PhysicsWorld::Of(*s) : nullptr;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  // With no world the call stops at the null test, so `hit` keeps whatever the caller had in it.
  return w && w->Raycast(origin, direction, maxDistance, layerMask, &hit, q);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, nullptr, q);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                           int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  return w ? w->OverlapBox(center, halfExtents, orientation, layerMask, q) : std::vector<Collider*>{};
}

int Physics::OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                std::vector<Collider*>& results, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  if (!w) {
    // Clears here too, or the caller would still see the colliders of its previous query.
    results.clear();
    return 0;
  }
  return w->OverlapBox(center, halfExtents, orientation, results, layerMask, q);
}

bool Physics::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, int layerMask,
                       QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  return w && w->CheckBox(center, halfExtents, orientation, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  return w ? w->OverlapSphere(center, radius, layerMask, q) : std::vector<Collider*>{};
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = world();
  return w && w->CheckSphere(center, radius, layerMask, q);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = world()) w->SyncTransforms();
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = world();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
  // Without a world the value is dropped, not kept for the next scene. Otherwise bodies using
  // gravity take it when the next step syncs their settings.
  if (PhysicsWorld* w = world()) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  auto& m = Matrix();
  if (ignore) {
    // Ignoring layers 3 and 8 clears bit 8 in row 3 and bit 3 in row 8. GetIgnoreLayerCollision
    // reads only the first layer's row, so the order of its arguments matters unless both are
    // written.
    m.rows[a] &= ~(1u << b);
    m.rows[b] &= ~(1u << a);
  } else {
    m.rows[a] |= 1u << b;
    m.rows[b] |= 1u << a;
  }
  // Bumped even when the bits were already so; the cost is one needless filter refresh.
  ++m.version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (Matrix().rows[a] & (1u << b)) == 0;
}

// A full row, 0xffffffff, becomes -1, the same value as kAllLayers. An invalid layer gets 0 and so
// collides with nothing, though GetIgnoreLayerCollision answers false for it.
int Physics::GetLayerCollisionMask(int layer) { return ValidLayer(layer) ? int(Matrix().rows[layer]) : 0; }

void Physics::ResetLayerCollisionMatrix() { Matrix().Reset(); }

unsigned Physics::layerMatrixVersion() { return Matrix().version; }

}  // namespace tr
