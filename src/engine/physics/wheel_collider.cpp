// Wheels: a ray per wheel finds the ground, a spring and damper carry the body, and a simple
// tyre pushes it along its heading (motor, brake) and holds it sideways, both up to the grip
// times the load. Forces act on the nearest body above the wheel.
#include "engine/physics/wheel_collider.h"

#include "engine/physics/world_impl.h"

#include <cmath>

namespace tr {

using namespace physics_detail;

namespace {

// Keys of an object field, each read as a float; anything else is a data error.
template <class T>
void ReadObject(const Json& j, T& v, LoadContext& c, const std::string& p,
                std::initializer_list<std::pair<const char*, float T::*>> keys) {
  if (!j.is_object()) c.Fail(p, "expected an object");
  for (auto& [k, value] : j.items()) {
    float T::*member = nullptr;
    for (auto& [name, m] : keys)
      if (k == name) member = m;
    if (!member) c.Fail(p + "/" + k, "unknown key '" + k + "'");
    field_detail::ReadFloat(value, v.*member, c, p + "/" + k);
  }
}

constexpr float kMaxSpin = 400;  // rad/s, a free wheel under full torque stops here

}  // namespace

void FieldIO<JointSpring>::Read(const Json& j, JointSpring& v, LoadContext& c, const std::string& p) {
  ReadObject(j, v, c, p,
             {{"spring", &JointSpring::spring}, {"damper", &JointSpring::damper},
              {"targetPosition", &JointSpring::targetPosition}});
  if (v.targetPosition < 0 || v.targetPosition > 1) c.Fail(p + "/targetPosition", "must be between 0 and 1");
}

void FieldIO<WheelFriction>::Read(const Json& j, WheelFriction& v, LoadContext& c, const std::string& p) {
  ReadObject(j, v, c, p, {{"grip", &WheelFriction::grip}, {"stiffness", &WheelFriction::stiffness}});
  if (v.stiffness < 0 || v.stiffness > 1) c.Fail(p + "/stiffness", "must be between 0 and 1");
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
  const Transform* t = transform();
  float e = extension_ < 0 ? suspensionDistance : extension_;
  pos = t->TransformPoint(center) - t->up() * e;
  rot = t->rotation() * quat::AngleAxis(steerAngle, vec3::up) * quat::AngleAxis(spinDeg_, vec3::right);
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2 * kPi); }

namespace physics_detail {

void WorldImpl::StepWheels(float dt) {
  auto cast = [&](WheelCollider* w, const BodyRec* own) {
    if (!w->isActiveAndEnabled()) {
      w->grounded_ = false;
      return;
    }
    const Transform* t = w->transform();
    Vec3 up = t->up();
    Vec3 top = t->TransformPoint(w->center);
    float travel = std::max(w->suspensionDistance, 0.0f);
    float r = std::max(w->radius, 1e-3f);
    RaycastHit hit;
    if (Raycast(top, -up, travel + r, w->groundMask, false, &hit, own)) {
      w->grounded_ = true;
      w->extension_ = mathf::Clamp(hit.distance - r, 0.0f, travel);
      w->hit_ = WheelHit{};
      w->hit_.point = hit.point;
      w->hit_.normal = hit.normal;
      w->hit_.collider = hit.collider;
    } else {
      w->grounded_ = false;
      w->extension_ = travel;
      w->hit_ = WheelHit{};
    }
  };
  auto freeSpin = [&](WheelCollider* w) {
    float r = std::max(w->radius, 1e-3f);
    float inertia = std::max(0.5f * w->mass * r * r, 1e-3f);
    w->omega_ += w->motorTorque / inertia * dt;
    float brake = std::max(w->brakeTorque, 0.0f) / inertia * dt;
    w->omega_ = std::fabs(w->omega_) <= brake ? 0 : w->omega_ - mathf::Sign(w->omega_) * brake;
    w->omega_ *= std::max(0.0f, 1 - w->wheelDampingRate * dt);
    w->omega_ = mathf::Clamp(w->omega_, -kMaxSpin, kMaxSpin);
    w->spinExcess_ = 0;
  };
  auto turn = [&](WheelCollider* w) { w->spinDeg_ = mathf::Repeat(w->spinDeg_ + w->omega_ * dt * kRad2Deg, 360); };

  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    if (b->wheels.empty()) continue;
    int grounded = 0, count = 0;
    for (WheelCollider* w : b->wheels) {
      cast(w, b);
      if (w->isActiveAndEnabled()) ++count;
      if (w->grounded_) ++grounded;
    }
    bool pushes = b->active && b->inWorld && !b->kinematic;
    float mass = b->comp->mass;
    for (WheelCollider* w : b->wheels) {
      if (!w->isActiveAndEnabled()) continue;
      w->sprungMass_ = mass / float(std::max(count, 1));
      if (!w->grounded_ || !pushes) {
        freeSpin(w);
        turn(w);
        continue;
      }
      btRigidBody* body = b->body.get();
      const Transform* t = w->transform();
      Vec3 up = t->up();
      Vec3 n = w->hit_.normal;
      float r = std::max(w->radius, 1e-3f);
      float travel = std::max(w->suspensionDistance, 0.0f);
      Vec3 com = FromBt(body->getCenterOfMassPosition());

      // Ground motion, when the wheel stands on another body.
      Vec3 groundVel(0);
      Rigidbody* groundBody = w->hit_.collider ? w->hit_.collider->attachedRigidbody() : nullptr;
      if (groundBody) groundVel = groundBody->GetPointVelocity(w->hit_.point);
      Vec3 vPoint = FromBt(body->getVelocityInLocalPoint(ToBt(w->hit_.point - com))) - groundVel;

      // Suspension: the body's weight share held at the target point, plus spring and damper.
      const JointSpring& sp = w->suspensionSpring;
      float compression = travel - w->extension_;
      float rest = (1 - mathf::Clamp01(sp.targetPosition)) * travel;
      float weight = b->comp->useGravity ? w->sprungMass_ * std::max(0.0f, glm::dot(-gravity, up)) : 0.0f;
      float closing = glm::dot(vPoint, -up);
      float load = std::max(0.0f, weight + sp.spring * (compression - rest) + sp.damper * closing);

      // Tyre frame on the ground plane.
      Vec3 heading = t->rotation() * (quat::AngleAxis(w->steerAngle, vec3::up) * vec3::forward);
      Vec3 fwd = v3::Normalized(heading - n * glm::dot(heading, n));
      if (fwd == Vec3(0)) fwd = v3::Normalized(glm::cross(t->right(), n));
      Vec3 side = glm::cross(n, fwd);
      float vLong = glm::dot(vPoint, fwd);
      float vLat = glm::dot(vPoint, side);

      // How much of the body one wheel moves at its contact, shared among the grounded
      // wheels: all of them push in the same step, so each takes its part of the slip only.
      auto reach = [&](const Vec3& dir) {
        btVector3 arm = ToBt(w->hit_.point - com), d = ToBt(dir);
        btVector3 turn = body->getInvInertiaTensorWorld() * (arm.cross(d) * body->getAngularFactor());
        float k = body->getInvMass() + turn.cross(arm).dot(d);
        return k > 0 ? 1.0f / k / float(std::max(grounded, 1)) : 0.0f;
      };
      float fxMax = std::max(w->forwardFriction.grip, 0.0f) * load;
      float fyMax = std::max(w->sidewaysFriction.grip, 0.0f) * load;
      float drive = w->motorTorque / r;
      float brakeMax = std::max(w->brakeTorque, 0.0f) / r;
      // The brake never pushes past standstill: at most what stops this wheel's share now.
      float brake = -mathf::Sign(vLong) *
                    std::min(brakeMax, reach(fwd) * std::fabs(vLong) / dt * mathf::Clamp01(w->forwardFriction.stiffness));
      float demand = drive + brake;
      float fx = mathf::Clamp(demand, -fxMax, fxMax);
      float fy = mathf::Clamp(-vLat * reach(side) / dt * mathf::Clamp01(w->sidewaysFriction.stiffness), -fyMax, fyMax);
      float ex = fxMax > 0 ? fx / fxMax : 0, ey = fyMax > 0 ? fy / fyMax : 0;
      float e = std::sqrt(ex * ex + ey * ey);
      if (e > 1) {
        fx /= e;
        fy /= e;
      }
      Vec3 force = up * load + fwd * fx + side * fy;
      Vec3 at = w->hit_.point + up * w->forceAppPointDistance;
      body->applyForce(ToBt(force), ToBt(at - com));
      if (groundBody && !groundBody->isKinematic) groundBody->AddForceAtPosition(-force, w->hit_.point);

      // Spin: rolling, plus what a slipping tyre spins beyond it; a strong brake locks it.
      float inertia = std::max(0.5f * w->mass * r * r, 1e-3f);
      bool locked = brakeMax > fxMax && std::fabs(vLong) > 0.5f && std::fabs(drive) < brakeMax;
      if (locked) {
        w->omega_ = 0;
        w->spinExcess_ = 0;
      } else {
        float over = std::fabs(demand) - std::fabs(fx);
        if (drive != 0 && over > 1e-3f) w->spinExcess_ += mathf::Sign(drive) * over * r / inertia * dt;
        else w->spinExcess_ *= 0.8f;
        w->spinExcess_ = mathf::Clamp(w->spinExcess_, -kMaxSpin, kMaxSpin);
        w->omega_ = mathf::Clamp(vLong / r + w->spinExcess_, -kMaxSpin, kMaxSpin);
      }
      turn(w);
      w->hit_.force = load;
      w->hit_.forwardDir = fwd;
      w->hit_.sidewaysDir = side;
      w->hit_.forwardSlip = vLong - w->omega_ * r;
      w->hit_.sidewaysSlip = vLat;
    }
  }
  // Wheels with no body above them only look for the ground.
  for (WheelCollider* w : looseWheels_) {
    cast(w, nullptr);
    freeSpin(w);
    turn(w);
  }
}

}  // namespace physics_detail

}  // namespace tr
