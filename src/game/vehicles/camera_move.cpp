/*
 * Places the camera behind a target on drawn frames, at an offset whose height grows with the
 * target's own and whose depth is the shared `z`. Race events steer only `z`: preparing resets it,
 * while a player's boost or the race's end starts the `Change` coroutine. LateUpdate then uses
 * whatever `z` holds.
 */
#include "game/vehicles/camera_move.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_manager.h"

#include <algorithm>
#include <cmath>

namespace tr {

void CameraMove::OnGamePrepare() {
  // A change left running would overwrite the reset `z` on a later frame.
  change_.Stop();
  change_.Reset();
  z = follow_pos_base.z;
}

void CameraMove::FarOrNearCamera(bool isFar) {
  change_.Stop();
  change_ = StartCoroutine(Change(isFar ? far : follow_pos_base.z));
}

Routine CameraMove::Change(float to) {
  const float from = z;
  const float whole = std::fabs(far - follow_pos_base.z);
  // The full move, -10.5 to -14, starts at 0 and takes 1 s. A `z` already at its goal starts at 1
  // and skips the loop, as does a zero span, which would otherwise divide by zero.
  float timer = whole > 0 ? 1 - std::fabs(to - from) / whole : 1;
  while (timer < 1) {
    timer += Time::deltaTime();
    z = mathf::Lerp(from, to, std::min(timer, 1.0f));
    co_await NextFrame();
  }
  z = to;
}

GameObject* CameraMove::Target() const {
  if (GameObject* t = follow.get()) return t;
  Player* p = Player::GetPlayer();
  return p ? p->gameObject() : nullptr;
}

void CameraMove::LateUpdate() {
  if (!Drawable::drawing) return;
  GameObject* target = Target();
  if (!target) return;
  const Vec3 at = target->transform()->position();
  if (!is_follow) {
    log::Debug("camera offset {:.2f} {:.2f} {:.2f}", transform()->position().x - at.x,
               transform()->position().y - at.y, transform()->position().z - at.z);
    return;
  }
  // At y 6 with heightMax 12, t is 0.5 and the height 6.5, added to the target's y: the camera
  // sits at 12.5.
  const float t = heightMax > 0 ? std::clamp(at.y / heightMax, 0.0f, 1.0f) : 1.0f;
  const float height = mathf::Lerp(follow_pos_base.y, up, t);
  transform()->SetPosition(at + Vec3(follow_pos_base.x, height, z));
  KeepLabelsReadable();
}

void CameraMove::KeepLabelsReadable() {
  Camera* cam = gameObject()->GetComponent<Camera>();
  VehiclesManager* vm = VehiclesManager::Instance;
  if (!cam || !vm) return;
  std::vector<Vehicles*> cars = vm->Opponents();
  if (Player* p = Player::GetPlayer(); p && p->car) cars.push_back(p->car);
  Vehicles::KeepRankLabelsApart(cars, *cam);
}

// One camera frames the race; a second one in a scene follows only what it is told.
void CameraMove::ListenToRace(RaceEvents& ev) {
  // Must precede the subscriptions, or this camera would find its own.
  if (ev.Listens(RaceEvent::Prepared, Listener::Camera)) return;
  ev.On<race::Prepared>(Listener::Camera, this, [this](const race::Prepared&) { OnGamePrepare(); });
  ev.On<race::Ended>(Listener::Camera, this, [this](const race::Ended&) { OnGameEnd(); });
  ev.On<race::BoostEffect>(Listener::Camera, this, [this](const race::BoostEffect& e) {
    if (e.car.isPlayer()) FarOrNearCamera(e.on);
  });
}

}  // namespace tr
