// Colliders: their shape descriptions and closest-point queries, answered from the transform
// so they are right even between steps.
#include "engine/physics/collider.h"

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace tr {

using namespace physics_detail;

// Compares only the fields its kind uses: two spheres with different size values but the same
// center and radius are equal.
bool ColliderShape::operator==(const ColliderShape& o) const {
  if (kind != o.kind || center != o.center) return false;
  switch (kind) {
    case Kind::Box: return size == o.size;
    case Kind::Sphere: return radius == o.radius;
    case Kind::Capsule: return radius == o.radius && height == o.height && direction == o.direction;
    case Kind::Convex:
      if (!points || !o.points) return points == o.points;
      return *points == *o.points;
  }
  return false;
}

Rigidbody* Collider::attachedRigidbody() const {
  // A live record decides alone, even when its answer is null. Without one, the search climbs from
  // this object and skips bodies that are not active and enabled.
  if (rec_ && rec_->live) return rec_->owner ? rec_->owner->comp : nullptr;
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  // Builds nothing here, only marks the world dirty; a scene without a physics world is left
  // alone.
  if (PhysicsWorld* w = PhysicsWorld::Of(*scene())) w->impl().MarkDirty();
}
void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*scene())) w->impl().MarkDirty();
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

ColliderShape ConvexCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Convex;
  s.center = center;
  if (mesh.empty()) {
    // The shape borrows this vector, so it must not be used after the component is gone.
    s.points = &points;
    return s;
  }
  // The hull is rebuilt only when the name changes. builtFor_ starts empty and mesh is not empty
  // here, so the first call builds it.
  if (builtFor_ != mesh) {
    const float h = 0.5f;
    builtPoints_.clear();
    if (mesh == "box") {
      for (float x : {-h, h})
        for (float y : {-h, h})
          for (float z : {-h, h}) builtPoints_.push_back({x, y, z});
    } else if (mesh == "wedge") {
      builtPoints_ = {{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}};
    }
    builtFor_ = mesh;
  }
  s.points = &builtPoints_;
  return s;
}

namespace {

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of length zero gives t = 0 and so returns a, avoiding a division by zero.
  float t = len2 > 0 ? mathf::Clamp01(glm::dot(p - a, ab) / len2) : 0;
  return a + ab * t;
}

}  // namespace

Vec3 Collider::ClosestPoint(const Vec3& point) const {
  ColliderShape d = shape();
  const Transform* t = transform();
  Vec3 s = AbsScale(t);
  Vec3 c = t->TransformPoint(d.center);
  Quat q = t->rotation();
  // Removes position and rotation but not scale, so the cases below scale the dimensions instead.
  Vec3 local = glm::inverse(q) * (point - c);
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      // abs keeps h from going negative, as clamp needs -h <= h. Size 2 at scale 3 gives h = 3, so
      // a local x of 5 becomes 3.
      Vec3 h = glm::abs(d.size) * s * 0.5f;
      return c + q * glm::clamp(local, -h, h);
    }
    case ColliderShape::Kind::Sphere: {
      float r = d.radius * std::max({s.x, s.y, s.z});
      Vec3 off = point - c;
      float len = glm::length(off);
      return len <= r ? point : c + off * (r / len);
    }
    case ColliderShape::Kind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      // The radius follows the larger scale of the two axes across the capsule: for direction 1
      // these are z and x.
      float r = d.radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      // Half the straight part, without the caps: height 2 and radius 0.5 at scale 1 give 0.5. A
      // height below two radii gives 0, a sphere.
      float half = std::max(d.height * s[axis] * 0.5f - r, 0.0f);
      Vec3 e(0);
      e[axis] = half;
      Vec3 onAxis = ClosestOnSegment(-e, e, local);
      Vec3 off = local - onAxis;
      float len = glm::length(off);
      return len <= r ? point : c + q * (onAxis + off * (r / len));
    }
    case ColliderShape::Kind::Convex: {
      if (!d.points || d.points->empty()) return c;
      btConvexHullShape hull;
      // The scale goes into the points because the transform below carries only rotation and
      // position. Passing false puts off the bounds update until all points are in.
      for (const Vec3& p : *d.points) hull.addPoint(ToBt(p * s), false);
      hull.recalcLocalAabb();
      hull.setMargin(0);
      btGjkEpaSolver2::sResults r;
      btTransform at(ToBt(q), ToBt(c));
      // A sphere of radius 0 stands for the point. A distance of 0 or less means it touches or
      // lies inside; otherwise witnesses[0] is the nearest hull point in world space.
      btScalar dist = btGjkEpaSolver2::SignedDistance(ToBt(point), 0, &hull, at, r);
      if (dist <= 0) return point;
      return FromBt(r.witnesses[0]);
    }
  }
  return c;
}

}  // namespace tr
