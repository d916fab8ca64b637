/*
 * Poses a two-wheeled vehicle on top of the base controller: visible wheels take their pitch from
 * the wheel colliders, the handlebar its yaw from the heading, and an air spin turns the body.
 * Model a reads colliders 2a and 2a + 1, so the order of the two lists must match.
 */
#include "game/vehicles/moto_vehicles.h"

#include "engine/core/time.h"
#include "game/shared/global_value.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {
constexpr float kMotoSpinDecay = 270;  // degrees per second squared per unit of decay rate

// Pitch about the local x axis, read from where the up vector lands: a 30 degree turn sends up to
// (0, 0.87, 0.5), and atan2 gives 30 back.
float AxlePitch(const Quat& local) {
  Vec3 up = local * vec3::up;
  return std::atan2(up.z, up.y) * kRad2Deg;
}
}  // namespace

void MotoVehicles::RotateCar() { Vehicles::RotateCar(); }
void MotoVehicles::RuningToJumping() { Vehicles::RuningToJumping(); }

void MotoVehicles::ModelFollowCollider() {
  if (isFloating) return;
  for (size_t a = 0; a < wheelTransform.size(); ++a) {
    Transform* model = wheelTransform[a];
    if (!model || 2 * a + 1 >= wheelColliders.size() || !wheelColliders[2 * a] || !wheelColliders[2 * a + 1]) continue;
    Quat parent = model->parent() ? model->parent()->rotation() : quat::Identity();
    float pitch[2];
    for (int k = 0; k < 2; ++k) {
      Vec3 p;
      Quat q;
      wheelColliders[2 * a + size_t(k)]->GetWorldPose(p, q);
      // Taken relative to the model's parent, because the average is written back as a local
      // angle.
      pitch[k] = AxlePitch(quat::Inverse(parent) * q);
    }
    // Averaged the short way round, so 179 and -179 give 180 and not 0.
    float avg = pitch[0] + mathf::DeltaAngle(pitch[0], pitch[1]) * 0.5f;
    Vec3 e = model->localEulerAngles();
    model->SetLocalEulerAngles({avg, e.y, e.z});
  }
  if (motoHead) {
    float yaw = mathf::Clamp(Yaw(), -GlobalValue::turnSideMaxAngle, GlobalValue::turnSideMaxAngle);
    Vec3 e = motoHead->localEulerAngles();
    motoHead->SetLocalEulerAngles({e.x, yaw, e.z});
  }
}

void MotoVehicles::ShowEffect(bool on) {
  const float s = speed();
  for (size_t i = 0; 2 * i < wheelColliders.size(); ++i) {
    WheelCollider* w = wheelColliders[2 * i];
    // Only the first collider of the pair decides whether the wheel counts as grounded.
    bool active = on && w && w->isGrounded() && s > 8;
    float yaw = i < wheelTransform.size() && wheelTransform[i] ? wheelTransform[i]->localEulerAngles().y : 0.0f;
    // Pair i drives effects i and i + 1, so neighbouring pairs share one and the later decides.
    for (size_t k = i; k <= i + 1; ++k) {
      if (k >= wheelEffect.size() || !wheelEffect[k]) continue;
      GameObject* fx = wheelEffect[k];
      if (fx->activeSelf() != active) fx->SetActive(active);
      Vec3 e = fx->transform()->localEulerAngles();
      fx->transform()->SetLocalEulerAngles({e.x, yaw, e.z});
    }
  }
}

void MotoVehicles::StuntJump() {
  if (rotatingSpeed <= 0) return;
  const float dt = Time::deltaTime();
  // The decay comes before the step: at rate 1, 200 degrees per second and a 0.02 s step, the
  // speed drops by 5.4 and the bike turns 194.6 * 0.02 = 3.9 degrees.
  rotatingSpeed = std::max(0.0f, rotatingSpeed - kMotoSpinDecay * jumpingRoateSpeelDownRate * dt);
  float step = rotatingSpeed * dt;
  transform()->Rotate(vec3::left, step, Space::Self);  // nose up: a motorbike flips backwards
  AdjustZAngle();
  CountRevolution(step);
}

}  // namespace tr
