// Colliders: the shapes of the physics world. A collider under a Rigidbody (on its object or a
// child) joins that body's compound shape; one with no body above it is static. A trigger only
// reports overlaps. The object's scale sizes the shape; its layer is the collision group.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <string>
#include <vector>

namespace tr {

class Rigidbody;
namespace physics_detail {
struct ColliderRec;
class WorldImpl;
}  // namespace physics_detail

// The geometry a collider describes, in its object's local space before scaling.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Convex };
  Kind kind = Kind::Box;
  Vec3 center{0};
  Vec3 size{1};         // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule, end to end
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  const std::vector<Vec3>* points = nullptr;  // convex hull
  bool operator==(const ColliderShape& o) const;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  // A simple material: each is averaged with the other collider's at a contact.
  float friction = 0.6f;
  float bounciness = 0;
  Vec3 center{0};

  // The body this collider moves with; null when static.
  Rigidbody* attachedRigidbody() const;
  // The point on (or in) this collider nearest to `point`; the point itself when inside.
  Vec3 ClosestPoint(const Vec3& point) const;
  virtual ColliderShape shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Collider>& f) {
    f("isTrigger", &Collider::isTrigger)("friction", &Collider::friction)("bounciness", &Collider::bounciness)(
        "center", &Collider::center);
  }

 private:
  friend class physics_detail::WorldImpl;
  physics_detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  ColliderShape shape() const override;
  static void Reflect(Fields<BoxCollider>& f) { f.Base<Collider>()("size", &BoxCollider::size); }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  ColliderShape shape() const override;
  static void Reflect(Fields<SphereCollider>& f) { f.Base<Collider>()("radius", &SphereCollider::radius); }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // end to end, caps included
  int direction = 1;  // 0 x, 1 y, 2 z
  ColliderShape shape() const override;
  static void Reflect(Fields<CapsuleCollider>& f) {
    f.Base<Collider>()("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)(
        "direction", &CapsuleCollider::direction);
  }
};

// Name of a built-in unit hull: "" (none), "box", or "wedge" (the ramp rising along +z from the
// floor at y -0.5 to a vertical back face at z +0.5): the shapes the renderer draws, so a scaled
// object's collider matches what is seen. Templates naming anything else are rejected.
struct HullMeshName : std::string {
  using std::string::string;
  using std::string::operator=;
  static bool Known(const std::string& n) { return n.empty() || n == "box" || n == "wedge"; }
};
template <> struct FieldIO<HullMeshName> {
  static void Read(const Json& j, HullMeshName& v, LoadContext& c, const std::string& p) {
    std::string s;
    field_detail::ReadString(j, s, c, p);
    if (!HullMeshName::Known(s)) c.Fail(p, "unknown hull mesh '" + s + "' (expected \"box\" or \"wedge\")");
    v = s;
  }
};

// A convex hull of `points`, or of the built-in shape `mesh` when one is named.
class ConvexCollider : public Collider {
 public:
  HullMeshName mesh;
  std::vector<Vec3> points;
  ColliderShape shape() const override;
  static void Reflect(Fields<ConvexCollider>& f) {
    f.Base<Collider>()("mesh", &ConvexCollider::mesh)("points", &ConvexCollider::points);
  }

 private:
  mutable std::string builtFor_;
  mutable std::vector<Vec3> builtPoints_;
};

}  // namespace tr
