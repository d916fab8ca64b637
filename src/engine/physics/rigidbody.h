// A rigid body: the colliders on its object and its children (down to the next body) form one
// compound shape that Bullet moves. The transform and the body stay in step: the body's pose is
// written to the transform after every step, and a transform moved by game code (a teleport, a
// revive) moves the body before the next one.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

namespace physics_detail {
struct BodyRec;
class WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // mass * distance / time^2, over one step
  Acceleration,    // distance / time^2 over one step, whatever the mass
  Impulse,         // mass * distance / time, at once
  VelocityChange,  // distance / time, at once, whatever the mass
};

// A centre of mass given in a template ("centerOfMass": [x, y, z]); absent means computed from
// the colliders.
struct CenterOfMassSetting {
  bool manual = false;
  Vec3 local{0};
};
template <> struct FieldIO<CenterOfMassSetting> {
  static void Read(const Json& j, CenterOfMassSetting& v, LoadContext& c, const std::string& p) {
    field_detail::ReadFloats(j, &v.local.x, 3, c, p);
    v.manual = true;
  }
};

class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;  // linear damping per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Moved only by code (transform, MovePosition); pushes dynamic bodies, ignores forces.
  bool isKinematic = false;
  // Rotation locks about the world axes.
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  float maxAngularVelocity = 7;  // radians per second

  void SetFreezeRotation(bool x, bool y, bool z) {
    freezeRotationX = x;
    freezeRotationY = y;
    freezeRotationZ = z;
  }
  bool freezeRotation() const { return freezeRotationX && freezeRotationY && freezeRotationZ; }

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // world axes, radians per second
  void SetAngularVelocity(const Vec3& w);
  // Velocity of the body at a world point (its spin included).
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // Centre of mass in the object's local space: set by hand, or computed from the colliders.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  Vec3 position() const { return transform()->position(); }
  Quat rotation() const { return transform()->rotation(); }
  // Moves the body at the next step; a kinematic body gets the velocity of that move, so it
  // carries what stands on it.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& r);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Rigidbody>& f) {
    f("mass", &Rigidbody::mass)("drag", &Rigidbody::drag)("angularDrag", &Rigidbody::angularDrag)(
        "useGravity", &Rigidbody::useGravity)("isKinematic", &Rigidbody::isKinematic)(
        "freezeRotationX", &Rigidbody::freezeRotationX)("freezeRotationY", &Rigidbody::freezeRotationY)(
        "freezeRotationZ", &Rigidbody::freezeRotationZ)("maxAngularVelocity", &Rigidbody::maxAngularVelocity)(
        "centerOfMass", &Rigidbody::com_);
  }

 private:
  friend class physics_detail::WorldImpl;
  // Its compound (and centre of mass) is worked out again before the next step or query.
  void MarkShapeDirty();
  physics_detail::BodyRec* rec_ = nullptr;
  CenterOfMassSetting com_;
  // While there is no live Bullet body (not built yet, inactive, no world) state waits here.
  Vec3 velocity_{0}, angularVelocity_{0};
  Vec3 pendingForce_{0}, pendingTorque_{0};
  bool hasMovePos_ = false, hasMoveRot_ = false;
  Vec3 movePos_{0};
  Quat moveRot_{1, 0, 0, 0};
};

}  // namespace tr
