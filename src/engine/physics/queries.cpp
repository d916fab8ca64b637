// Scene queries: ray casts and box or sphere overlaps, filtered per collider by layer mask and
// by the trigger rule, so a compound body's children are judged one by one.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <cmath>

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

// A box collider with an object of its own (road slabs, walls, ramps' sides): the queries answer
// it exactly here. Bullet's general convex routines for it (a sub-simplex cast per ray, a full
// contact manifold per overlap) cost many times more and were most of a race's query time.
const btBoxShape* OwnBox(const btCollisionObject* o) {
  auto* h = static_cast<const Handle*>(o->getUserPointer());
  const btCollisionShape* s = o->getCollisionShape();
  if (!h || !h->collider || !s || s->getShapeType() != BOX_SHAPE_PROXYTYPE) return nullptr;
  return static_cast<const btBoxShape*>(s);
}

// Where the segment from `a` to `b` enters the box (half extents `half` about `box`'s origin):
// its fraction and the face's normal. A segment starting inside enters nothing, as with Bullet's
// own ray test.
bool SegmentEntersBox(const btTransform& box, const btVector3& half, const btVector3& a, const btVector3& b,
                      float& fraction, btVector3& normal) {
  const btVector3 from = box.invXform(a), d = box.invXform(b) - from;
  float enter = 0, exit = 1;
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (from[i] < -half[i] || from[i] > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - from[i]) / d[i], t1 = (half[i] - from[i]) / d[i];
    float s = -1;  // moving up the axis, it enters through the lower face
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (axis < 0) return false;
  btVector3 n(0, 0, 0);
  n[axis] = side;
  normal = box.getBasis() * n;
  fraction = enter;
  return true;
}

// Whether two boxes overlap or touch: the separating axis test over their 15 axes.
bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
  const btMatrix3x3& A = ta.getBasis();
  const btMatrix3x3& B = tb.getBasis();
  // b's axes in a's frame, and b's centre there.
  btMatrix3x3 R = A.transposeTimes(B);
  btVector3 t = A.transpose() * (tb.getOrigin() - ta.getOrigin());
  btMatrix3x3 absR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // near-parallel edges
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2]) return false;
  for (int j = 0; j < 3; ++j) {
    float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tj) > hb[j] + ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(d) > ra + rb) return false;
    }
  }
  return true;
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
  // The nearest hit; with collectAll every hit goes to `all` instead.
  Found nearest{};
  bool hit = false;
  std::vector<Found> all;

  btVector3 from, to;

  RayCallback(const WorldImpl& w, int m, bool t, const BodyRec* ex, bool all, const btVector3& a, const btVector3& b)
      : world(w), mask(m), triggers(t), exclude(ex), collectAll(all), from(a), to(b) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!MayAccept(proxy, mask, triggers, exclude)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btBoxShape* box = OwnBox(o);
    if (!box) return true;
    float fraction;
    btVector3 normal;
    // Bullet only reports hits nearer than the nearest so far; so does this.
    if (SegmentEntersBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), from, to, fraction, normal) &&
        (collectAll || fraction < m_closestHitFraction))
      const_cast<RayCallback*>(this)->Take(fraction, normal, o, world.ResolveRec(o, -1));
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = world.ResolveRec(r.m_collisionObject, child);
    if (!Accept(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return Take(r.m_hitFraction, n, r.m_collisionObject, c);
  }

  btScalar Take(float fraction, const btVector3& n, const btCollisionObject* o, ColliderRec* c) {
    Found f{fraction, v3::Normalized(FromBt(n)), c->comp};
    if (collectAll) {
      all.push_back(f);
      return m_closestHitFraction;
    }
    nearest = f;
    hit = true;
    m_collisionObject = o;
    // A closest fraction of 0 makes Bullet stop the cast: nothing further can change the answer.
    m_closestHitFraction = anyOnly ? 0 : fraction;
    return m_closestHitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const WorldImpl& world;
  const btCollisionObject* probe;
  int mask;
  bool triggers;
  bool anyOnly;
  std::vector<ColliderRec*>& found;  // the world's scratch, reused from query to query

  OverlapCallback(const WorldImpl& w, const btCollisionObject* p, int m, bool t, bool any,
                  std::vector<ColliderRec*>& into)
      : world(w), probe(p), mask(m), triggers(t), anyOnly(any), found(into) {}

  // Once a yes-or-no check has its answer, the remaining objects need no narrow phase.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((anyOnly && !found.empty()) || !MayAccept(proxy, mask, triggers, nullptr)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btBoxShape* box = OwnBox(o);
    const btCollisionShape* shape = probe->getCollisionShape();
    if (!box || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    if (BoxesOverlap(probe->getWorldTransform(), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                     o->getWorldTransform(), box->getHalfExtentsWithMargin()))
      const_cast<OverlapCallback*>(this)->Add(world.ResolveRec(o, -1));
    return false;
  }

  void Add(ColliderRec* c) {
    if (Accept(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    bool otherIs1 = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = otherIs1 ? w1 : w0;
    int index = otherIs1 ? index1 : index0;
    if (index < 0) index = other->m_index;
    Add(world.ResolveRec(other->getCollisionObject(), index));
    return 0;
  }
};

// Whether the segment from `a` to `b` meets the axis-aligned box [lo, hi], starting inside it
// included: the cheap test a tree walk makes before the narrow one.
bool SegmentMeetsAabb(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi) {
  const btVector3 d = b - a;
  float enter = 0, exit = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - a[i]) / d[i], t1 = (hi[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  return true;
}

bool SeesTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

}  // namespace

// The cast itself, through the query index when it can take the ray; Bullet's own walk of its
// trees otherwise. Both call the same callback on the same objects.
void WorldImpl::CastRay(const btVector3& from, const btVector3& to, int mask, bool triggers,
                        btCollisionWorld::RayResultCallback& cb) {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  auto test = [&](btCollisionObject* o) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (SegmentMeetsAabb(from, to, p->m_aabbMin, p->m_aabbMax) && cb.needsCollision(p)) {
      // Most objects are answered in needsCollision; only the rest need the ray's frames.
      const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
      btCollisionWorld::rayTestSingle(a, b, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
    // A closest fraction of 0 is a finished yes-or-no ray.
    return cb.m_closestHitFraction > 0;
  };
  if (!useQueryIndex || !index_.ForEachNear(lo, hi, mask, triggers, test)) world_.rayTest(from, to, cb);
}

bool WorldImpl::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask, bool triggers,
                        RaycastHit* hit, const BodyRec* exclude) {
  Vec3 d = v3::Normalized(dir);
  if (d == Vec3(0) || !(maxDistance > 0)) return false;
  EnsureQueryReady();
  float length = std::min(maxDistance, kLongestRay);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  RayCallback cb(*this, mask, triggers, exclude, false, from, to);
  cb.anyOnly = hit == nullptr;
  CastRay(from, to, mask, triggers, cb);
  if (!cb.hit) return false;
  if (hit) {
    const auto& f = cb.nearest;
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
  const btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  RayCallback cb(*this, mask, triggers, nullptr, true, from, to);
  CastRay(from, to, mask, triggers, cb);
  std::stable_sort(cb.all.begin(), cb.all.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  for (const auto& f : cb.all) {
    RaycastHit h;
    h.distance = f.fraction * length;
    h.point = origin + d * h.distance;
    h.normal = f.normal;
    h.collider = f.collider;
    out.push_back(h);
  }
  return out;
}

void WorldImpl::Overlap(const btConvexShape& shape, const btTransform& at, int mask, bool triggers, bool anyOnly,
                        std::vector<Collider*>& out) {
  out.clear();
  EnsureQueryReady();
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
  probe.setWorldTransform(at);
  // Taken for the query, so that one asked from inside another gets its own.
  std::vector<ColliderRec*> found = std::move(overlapFound_);
  found.clear();
  OverlapCallback cb(*this, &probe, mask, triggers, anyOnly, found);
  btVector3 lo, hi;
  shape.getAabb(at, lo, hi);
  auto test = [&](btCollisionObject* o) {
    if (cb.needsCollision(o->getBroadphaseHandle())) world_.contactPairTest(&probe, o, cb);
    return !(anyOnly && !cb.found.empty());
  };
  if (!useQueryIndex || !index_.ForEachNear(lo, hi, mask, triggers, test)) world_.contactTest(&probe, cb);
  // In registration order, so the answer does not depend on Bullet's pair order.
  std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id < b->id; });
  for (ColliderRec* c : found) {
    out.push_back(c->comp);
    if (anyOnly) break;
  }
  found.clear();
  overlapFound_ = std::move(found);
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
  std::vector<Collider*> out;
  OverlapBox(center, halfExtents, orientation, out, layerMask, q);
  return out;
}

int PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                             std::vector<Collider*>& results, int layerMask, QueryTriggerInteraction q) {
  btBoxShape box = ProbeBox(halfExtents);
  impl_->Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)), layerMask, SeesTriggers(q), false,
                 results);
  return int(results.size());
}

bool PhysicsWorld::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation, int layerMask,
                            QueryTriggerInteraction q) {
  btBoxShape box = ProbeBox(halfExtents);
  impl_->Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)), layerMask, SeesTriggers(q), true,
                 checkScratch_);
  return !checkScratch_.empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
  btSphereShape sphere(std::max(radius, 1e-4f));
  std::vector<Collider*> out;
  impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, SeesTriggers(q), false,
                 out);
  return out;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
  btSphereShape sphere(std::max(radius, 1e-4f));
  impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, SeesTriggers(q), true,
                 checkScratch_);
  return !checkScratch_.empty();
}

}  // namespace tr
