// A wheel: a ray-cast suspension with a spring and a damper, and a simple tyre that drives,
// brakes and holds the road sideways up to its grip. Its forces go to the nearest Rigidbody
// above it. The ray starts at the wheel's centre when fully compressed (object position plus
// `center`) and runs down the object's -y axis for suspensionDistance + radius.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

namespace physics_detail {
class WorldImpl;
}

class Collider;

struct JointSpring {
  float spring = 35000;  // newtons per metre
  float damper = 4500;   // newtons per metre per second
  // Rest point along the travel under the body's weight: 1 fully extended, 0 fully compressed.
  float targetPosition = 0.5f;
};

// A tyre's grip along one direction.
struct WheelFriction {
  float grip = 1;       // peak force as a multiple of the wheel's load
  float stiffness = 1;  // share of the slip taken out per step, 0 to 1
};

struct WheelHit {
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 forwardDir{0};
  Vec3 sidewaysDir{0};
  float force = 0;  // suspension force, newtons
  // Ground speed minus the tyre's surface speed along its heading (m/s): negative when the
  // wheel spins under drive, positive when it is locked by the brake.
  float forwardSlip = 0;
  float sidewaysSlip = 0;  // sideways sliding speed, m/s, positive to the wheel's right
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
 public:
  float mass = 20;
  float radius = 0.5f;
  float wheelDampingRate = 0.25f;  // spin lost per second while free
  float suspensionDistance = 0.3f;
  // Where the wheel's forces act, above the contact point (higher: less body roll).
  float forceAppPointDistance = 0;
  Vec3 center{0};
  JointSpring suspensionSpring;
  WheelFriction forwardFriction;
  WheelFriction sidewaysFriction;
  int groundMask = -1;  // layers the wheel stands on

  // Set by the driving code every step.
  float motorTorque = 0;  // newton metres, positive forwards
  float brakeTorque = 0;
  float steerAngle = 0;   // degrees about the wheel's up axis, positive to the right

  bool isGrounded() const { return grounded_; }
  bool GetGroundHit(WheelHit& hit) const;
  // Where the visible wheel goes: the wheel's centre, with its steer and its spin.
  void GetWorldPose(Vec3& pos, Quat& rot) const;
  float rpm() const;
  float sprungMass() const { return sprungMass_; }

  static void Reflect(Fields<WheelCollider>& f) {
    f("mass", &WheelCollider::mass)("radius", &WheelCollider::radius)("wheelDampingRate",
                                                                     &WheelCollider::wheelDampingRate)(
        "suspensionDistance", &WheelCollider::suspensionDistance)("forceAppPointDistance",
                                                                  &WheelCollider::forceAppPointDistance)(
        "center", &WheelCollider::center)("suspensionSpring", &WheelCollider::suspensionSpring)(
        "forwardFriction", &WheelCollider::forwardFriction)("sidewaysFriction", &WheelCollider::sidewaysFriction)(
        "groundMask", &WheelCollider::groundMask);
  }

 private:
  friend class physics_detail::WorldImpl;
  bool grounded_ = false;
  WheelHit hit_;
  float extension_ = -1;  // current travel below the top point; < 0 until the first step
  float omega_ = 0;       // spin, radians per second
  float spinExcess_ = 0;  // spin beyond rolling while the tyre slips
  float spinDeg_ = 0;     // accumulated spin angle for the visual wheel
  float sprungMass_ = 0;
};

template <> struct FieldIO<JointSpring> {
  static void Read(const Json& j, JointSpring& v, LoadContext& c, const std::string& p);
};
template <> struct FieldIO<WheelFriction> {
  static void Read(const Json& j, WheelFriction& v, LoadContext& c, const std::string& p);
};

}  // namespace tr
