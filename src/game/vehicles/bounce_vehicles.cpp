#include "game/vehicles/bounce_vehicles.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/shared/global_value.h"
#include "game/shared/optional_manager.h"
#include "game/track/field_manager.h"
#include "game/vehicles/road_spot.h"

#include <algorithm>
#include <cmath>

namespace tr {

void BounceCar::Update() {
  Vehicles::Update();
  bounce_detail::Recover(*this, backToRace, turnBackUp, false);
}

void BounceMoto::Update() {
  MotoVehicles::Update();
  bounce_detail::Recover(*this, backToRace, turnBackUp, true);
}

namespace bounce_detail {

void Recover(Vehicles& v, RoutineHandle& back, RoutineHandle& up, bool moto) {
  if (!GameManager::isGameCompUpdate() || !v.rb) return;
  // One recovery at a time: both move the body by hand.
  if (back || up) return;
  Vec3 p = v.posistion();
  // Held up on a wall's top it would stay "in the air" for good, pinned against a rail's end it
  // would stay there: back to the road as well.
  if ((v.isFloating && v.IsStuck()) || v.IsPinned() || (!v.isFloating && (std::fabs(p.x) > GlobalValue::BorderAbs || p.y < -3))) {
    back = v.StartCoroutine(BackToRace(v, back, moto));
    return;
  }
  if (!v.Vehicles::IsTurnOver(v.isFloating)) return;
  // Turned upright where it lies only on the road: lying across a rail or a wall's top it would
  // hop and fall back the same way, again and again.
  if (Physics::Raycast(p + vec3::up, vec3::down, 1 + kRoadBelow, GlobalValue::GroundLayer))
    up = v.StartCoroutine(TurnBackUp(v, up, moto));
  else
    back = v.StartCoroutine(BackToRace(v, back, moto));
}

Vec3 RoadPointAtOrBehind(float z, const Vec3& size) {
  // Put back over a gap the car would drop in again, and in a barrier it would be stuck on or
  // thrown back off, for ever: the race could then never end. So the centre of the road is
  // looked for at the same z, then further back, down to the start.
  constexpr float kStep = 1, kSearch = 120, kRoom = 4;
  const FieldManager* field = IfPresent<FieldManager>(MayLack::InSandbox);
  const float lowest = field && std::isfinite(field->zStart) && field->zStart < z ? field->zStart : z - kSearch;
  if (const RoadSpot spot = FindRoadSpot(z, lowest, size); spot.found)
    return Vec3(0, std::max(2.0f, spot.ground + 2), spot.z);
  // No such place (a bare test road): the road at z or behind a gap, as near as it is.
  auto groundAt = [](float at, RaycastHit& hit) {
    return Physics::Raycast(Vec3(0, 40, at), vec3::down, 80, GlobalValue::GroundLayer, hit);
  };
  RaycastHit hit, behind;
  if (groundAt(z, hit)) return Vec3(0, std::max(2.0f, hit.point.y + 2), z);
  for (float back = kStep; back <= kSearch; back += kStep)
    // Road there and a little behind, so the drop does not land on an edge.
    if (groundAt(z - back, hit) && groundAt(z - back - kRoom, behind))
      return Vec3(0, std::max(2.0f, hit.point.y + 2), z - back - kRoom);
  return Vec3(0, 2, z);
}

Routine BackToRace(Vehicles& v, RoutineHandle& handle, bool moto) {
  v.cannotControl = true;
  v.rb->isKinematic = true;
  const Vec3 from = v.posistion();
  Vec3 size(2, 1.7f, 4.2f);
  if (v.colliderForFloatingTest)
    size = glm::abs(v.colliderForFloatingTest->size * v.colliderForFloatingTest->transform()->lossyScale());
  const Vec3 to = RoadPointAtOrBehind(from.z, size);
  Vec3 apex = (from + to) * 0.5f;
  apex.y = (moto ? from.y : std::max(from.y, 2.0f)) + 5;
  float timer = 0;
  while (true) {
    co_await NextFrame();
    timer += Time::deltaTime();
    if (timer >= kRecoverTime) break;
    v.transform()->SetPosition(GlobalUtil::BezierCurves(from, apex, to, timer / kRecoverTime));
  }
  v.transform()->SetPosition(to);
  v.rb->isKinematic = false;
  v.rb->SetVelocity(Vec3(0));
  v.rb->SetAngularVelocity(Vec3(0));
  v.stuckTimer = v.pinnedTimer = 0;
  v.cannotControl = false;
  handle.Reset();
}

Routine TurnBackUp(Vehicles& v, RoutineHandle& handle, bool moto) {
  if (moto) log::Debug("turnBackUp");
  v.cannotControl = true;
  v.rb->isKinematic = true;
  const float y0 = v.posistion().y;
  const Vec3 up = v.transform()->up();
  const float tilt = v3::Angle(up, vec3::up);
  // The whole tilt in 1 s of game time, whatever the frames (a step fixed by the first frame's
  // time left a car tilted when the frames that followed were longer).
  const float rate = tilt / kRecoverTime;
  const float direction = up.z > 0 ? -1.0f : 1.0f;
  float left = tilt, timer = 0;
  while (true) {
    co_await NextFrame();
    timer += Time::deltaTime();
    float t = std::min(timer / kRecoverTime, 1.0f);
    // A hop of 1 up and back down.
    float h = mathf::Lerp(y0, y0 + 1, t < 0.5f ? 2 * t : 1 - 2 * (t - 0.5f));
    Vec3 p = v.posistion();
    v.transform()->SetPosition({p.x, h, p.z});
    if (left > 0) {
      float a = std::min(rate * Time::deltaTime(), left);
      v.transform()->Rotate(vec3::right, a * direction, Space::Self);
      left -= a;
    }
    v.AdjustZAngle();
    if (timer >= kRecoverTime) break;
  }
  v.rb->isKinematic = false;
  v.stuckTimer = v.pinnedTimer = 0;
  handle.Reset();
  v.cannotControl = false;
}

}  // namespace bounce_detail
}  // namespace tr
