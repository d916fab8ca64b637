// Rigidbody: velocities and forces go straight to the Bullet body when it is in the world;
// before that (not built yet, inactive, no physics world) they wait on the component.
#include "engine/physics/rigidbody.h"

#include "engine/core/time.h"
#include "engine/physics/world_impl.h"

namespace tr {

using namespace physics_detail;

namespace {
// Velocity and force calls act on the Bullet body when Live finds one and otherwise fall back to
// fields on the component. Live is asked anew on each call because the lookup may build the body
// on demand, and it gives null when the component has no object or the scene has no physics world.
// Setters and force calls do nothing on a kinematic body. Shape and membership changes are only
// flagged here, and the world acts on them later.
btRigidBody* Live(const Rigidbody* rb) {
  if (!rb->gameObject()) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Of(*rb->scene());
  return w ? w->impl().LiveBody(rb) : nullptr;
}
}  // namespace

// With a world the call goes through WorldImpl, which also raises its pending-rebuild flag;
// without one, the record's own flag holds the request. With no record there is nothing to mark,
// since a new BodyRec starts dirty.
void Rigidbody::MarkShapeDirty() {
  if (!rec_) return;
  if (PhysicsWorld* w = PhysicsWorld::Of(*scene())) w->impl().MarkShapeDirty(rec_);
  else rec_->shapeDirty = true;
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*scene())) w->impl().MarkDirty();
}
void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*scene())) w->impl().MarkDirty();
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = Live(this);
  return b ? FromBt(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (isKinematic) return;
  velocity_ = v;
  // Scaling by the linear factor keeps motion out of axes where that factor is 0.
  if (btRigidBody* b = Live(this)) b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = Live(this);
  return b ? FromBt(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (isKinematic) return;
  angularVelocity_ = w;
  if (btRigidBody* b = Live(this)) b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  btRigidBody* b = Live(this);
  // Linear velocity plus spin cross the arm from the centre of mass; Bullet does the same sum
  // below, from a world-axis offset.
  if (!b) return velocity_ + glm::cross(angularVelocity_, p - worldCenterOfMass());
  return FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

Vec3 Rigidbody::centerOfMass() const {
  if (com_.manual || !rec_) return com_.manual ? com_.local : Vec3(0);
  Live(this);  // brings the computed centre up to date
  if (!rec_) return Vec3(0);
  Vec3 s = transform()->lossyScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  // The record's centre already has the scale in it, so it is divided out: 1 at scale 2 gives 0.5.
  // An axis with zero scale gives 0.
  return Vec3(div(rec_->com.x, s.x), div(rec_->com.y, s.y), div(rec_->com.z, s.z));
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  com_.manual = true;
  com_.local = local;
  MarkShapeDirty();
}

void Rigidbody::ResetCenterOfMass() {
  com_.manual = false;
  MarkShapeDirty();
}

Vec3 Rigidbody::worldCenterOfMass() const { return transform()->TransformPoint(centerOfMass()); }

void Rigidbody::MovePosition(const Vec3& p) {
  // Only the request is kept, so a later call before the step replaces an earlier one.
  hasMovePos_ = true;
  movePos_ = p;
}

void Rigidbody::MoveRotation(const Quat& r) {
  hasMoveRot_ = true;
  moveRot_ = r;
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (isKinematic) return;
  btRigidBody* b = Live(this);
  float invMass = b ? b->getInvMass() : 1.0f / std::max(mass, 1e-4f);
  // Bullet gives an immovable body an inverse mass of 0; leaving here also guards the divisions
  // below.
  if (invMass <= 0) return;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Multiplies by the mass: acceleration 3 on mass 2 (inverse 0.5) becomes force 6.
      Vec3 force = mode == ForceMode::Force ? f : f / invMass;
      if (b) b->applyCentralForce(ToBt(force));
      else pendingForce_ += force;
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      Vec3 impulse = mode == ForceMode::Impulse ? f : f / invMass;
      if (b) b->applyCentralImpulse(ToBt(impulse));
      else velocity_ += impulse * invMass;
      break;
    }
  }
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(transform()->TransformDirection(f), mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (isKinematic) return;
  btRigidBody* b = Live(this);
  if (!b) {
    // Without a body the turning part waits for one only for continuous forces.
    Vec3 arm = p - worldCenterOfMass();
    AddForce(f, mode);
    // AddForce has handled the linear part, so only the turning part is added here.
    if (mode == ForceMode::Force) pendingTorque_ += glm::cross(arm, f);
    return;
  }
  float invMass = b->getInvMass();
  if (invMass <= 0) return;
  btVector3 arm = ToBt(p) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b->applyForce(ToBt(f), arm); break;
    // Scaling by mass before applying makes the torque from the arm grow with the mass too.
    case ForceMode::Acceleration: b->applyForce(ToBt(f / invMass), arm); break;
    case ForceMode::Impulse: b->applyImpulse(ToBt(f), arm); break;
    case ForceMode::VelocityChange: b->applyImpulse(ToBt(f / invMass), arm); break;
  }
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (isKinematic) return;
  btRigidBody* b = Live(this);
  if (!b) {
    // An impulse needs the inertia, which only the built body knows; it is dropped.
    if (mode == ForceMode::Force) pendingTorque_ += t;
    else if (mode == ForceMode::Acceleration) angularVelocity_ += t * Time::fixedDeltaTime();
    else if (mode == ForceMode::VelocityChange) angularVelocity_ += t;
    return;
  }
  btVector3 bt = ToBt(t);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(bt); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(bt); break;
    // Angular acceleration and velocity change do not depend on the inertia.
    case ForceMode::Acceleration:
      // Adds one fixed step's worth of spin directly: 10 rad/s² over 0.02 s adds 0.2 rad/s. The
      // angular factor keeps locked axes still.
      b->setAngularVelocity(b->getAngularVelocity() + bt * b->getAngularFactor() * btScalar(Time::fixedDeltaTime()));
      break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + bt * b->getAngularFactor()); break;
  }
}

}  // namespace tr
