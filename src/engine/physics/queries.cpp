// Scene queries: ray casts and box or sphere overlaps, filtered per collider by layer mask and
// by the trigger rule, so a compound body's children are judged one by one.
#include "engine/physics/world_impl.h"

#include <algorithm>

namespace tr {

using namespace physics_detail;

namespace physics_detail {

namespace {

// Beyond this a ray is as good as unlimited, and Bullet stays within float precision.
constexpr float kLongestRay = 100000.0f;

bool Accept(const ColliderRec* c, int mask, bool triggers) {
  return c && c->live && (mask & (1 << c->layer)) != 0 && (triggers || !c->trigger);
}

// The object-level test. A compound body is judged per child later; it is let through only
// when one of its solids could pass, so a probe never runs the narrow phase against a body
// (such as the prober's own car) whose parts the mask rules out anyway.
bool MayAccept(const btBroadphaseProxy* proxy, int mask, bool triggers, const BodyRec* exclude) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* h = static_cast<const Handle*>(o->getUserPointer());
  if (!h) return false;
  if (exclude && h->body == exclude) return false;
  if (h->collider) return Accept(h->collider, mask, triggers);
  if (!h->body) return false;
  return std::any_of(h->body->solids.begin(), h->body->solids.end(),
                     [&](const ColliderRec* s) { return Accept(s, mask, triggers); });
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  const WorldImpl& world;
  int mask;
  bool triggers;
  const BodyRec* exclude;
  bool collectAll;
  bool anyOnly = false;  // a yes-or-no ray: the first accepted hit is the answer
  struct Found {
    float fraction;
    Vec3 normal;
    Collider* collider;
  };
  std::vector<Found> found;

  RayCallback(const WorldImpl& w, int m, bool t, const BodyRec* ex, bool all)
      : world(w), mask(m), triggers(t), exclude(ex), collectAll(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return MayAccept(proxy, mask, triggers, exclude); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = world.ResolveRec(r.m_collisionObject, child);
    if (!Accept(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Found f{r.m_hitFraction, v3::Normalized(FromBt(n)), c->comp};
    if (collectAll) {
      found.push_back(f);
      return m_closestHitFraction;
    }
    found.assign(1, f);
    m_collisionObject = r.m_collisionObject;
    // A closest fraction of 0 makes Bullet stop the cast: nothing further can change the answer.
    m_closestHitFraction = anyOnly ? 0 : r.m_hitFraction;
    return m_closestHitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const WorldImpl& world;
  const btCollisionObject* probe;
  int mask;
  bool triggers;
  bool anyOnly;
  std::vector<ColliderRec*> found;

  OverlapCallback(const WorldImpl& w, const btCollisionObject* p, int m, bool t, bool any)
      : world(w), probe(p), mask(m), triggers(t), anyOnly(any) {}

  // Once a yes-or-no check has its answer, the remaining objects need no narrow phase.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return !(anyOnly && !found.empty()) && MayAccept(proxy, mask, triggers, nullptr);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    bool otherIs1 = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = otherIs1 ? w1 : w0;
    int index = otherIs1 ? index1 : index0;
    if (index < 0) index = other->m_index;
    ColliderRec* c = world.ResolveRec(other->getCollisionObject(), index);
    if (Accept(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

bool SeesTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

}  // namespace

bool WorldImpl::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask, bool triggers,
                        RaycastHit* hit, const BodyRec* exclude) {
  Vec3 d = v3::Normalized(dir);
  if (d == Vec3(0) || !(maxDistance > 0)) return false;
  EnsureQueryReady();
  float length = std::min(maxDistance, kLongestRay);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  RayCallback cb(*this, mask, triggers, exclude, false);
  cb.anyOnly = hit == nullptr;
  world_.rayTest(from, to, cb);
  if (cb.found.empty()) return false;
  if (hit) {
    const auto& f = cb.found[0];
    hit->distance = f.fraction * length;
    hit->point = origin + d * hit->distance;
    hit->normal = f.normal;
    hit->collider = f.collider;
  }
  return true;
}

std::vector<RaycastHit> WorldImpl::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int mask,
                                              bool triggers) {
  std::vector<RaycastHit> out;
  Vec3 d = v3::Normalized(dir);
  if (d == Vec3(0) || !(maxDistance > 0)) return out;
  EnsureQueryReady();
  float length = std::min(maxDistance, kLongestRay);
  RayCallback cb(*this, mask, triggers, nullptr, true);
  world_.rayTest(ToBt(origin), ToBt(origin + d * length), cb);
  std::stable_sort(cb.found.begin(), cb.found.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  for (const auto& f : cb.found) {
    RaycastHit h;
    h.distance = f.fraction * length;
    h.point = origin + d * h.distance;
    h.normal = f.normal;
    h.collider = f.collider;
    out.push_back(h);
  }
  return out;
}

std::vector<Collider*> WorldImpl::Overlap(const btConvexShape& shape, const btTransform& at, int mask, bool triggers,
                                          bool anyOnly) {
  EnsureQueryReady();
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
  probe.setWorldTransform(at);
  OverlapCallback cb(*this, &probe, mask, triggers, anyOnly);
  world_.contactTest(&probe, cb);
  // In registration order, so the answer does not depend on Bullet's pair order.
  std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
  std::vector<Collider*> out;
  for (ColliderRec* c : cb.found) {
    out.push_back(c->comp);
    if (anyOnly) break;
  }
  return out;
}

}  // namespace physics_detail

namespace {
btBoxShape ProbeBox(const Vec3& halfExtents) {
  Vec3 h = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
  btBoxShape box(ToBt(h));
  box.setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
  return box;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit, QueryTriggerInteraction q) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, SeesTriggers(q), hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
  return impl_->RaycastAll(origin, direction, maxDistance, layerMask, SeesTriggers(q));
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                                int layerMask, QueryTriggerInteraction q) {
  btBoxShape box = ProbeBox(halfExtents);
  return impl_->Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)), layerMask,
                        SeesTriggers(q), false);
}

bool PhysicsWorld::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, int layerMask,
                            QueryTriggerInteraction q) {
  btBoxShape box = ProbeBox(halfExtents);
  return !impl_->Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)), layerMask,
                         SeesTriggers(q), true)
              .empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
  btSphereShape sphere(std::max(radius, 1e-4f));
  return impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, SeesTriggers(q),
                        false);
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
  btSphereShape sphere(std::max(radius, 1e-4f));
  return !impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, SeesTriggers(q),
                         true)
              .empty();
}

}  // namespace tr
