#include "game/vehicles/player.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/flow/game_manager.h"
#include "game/settings/setting_manager.h"
#include "game/shared/global_value.h"
#include "game/vehicles/vehicles.h"
#include "game/track/field_manager.h"
#include "game/ui/gaming_panel.h"

#include <algorithm>
#include <cmath>

namespace tr {

Vec3 Player::position() const { return car ? car->posistion() : Vec3(0); }

bool Player::CarPosition(Vec3& out) {
  out = Vec3(0);
  Player* p = GetPlayer();
  if (!p || !p->car) return false;
  out = p->position();
  return true;
}
bool Player::isfloating() const { return car && car->isFloating; }

bool Player::pressed() const {
  if (source_) return last_.down;
  for (int i = 0; i < Input::touchCount(); ++i) {
    TouchPhase ph = Input::GetTouch(i).phase;
    if (ph != TouchPhase::Ended && ph != TouchPhase::Canceled) return true;
  }
  return mouseStandsInForFinger && Input::GetMouseButton(0);
}

void Player::Start() {
  Instance = this;
  // CameraMove::follow = this vehicle, once the follow camera lands.
  car = gameObject()->GetComponent<Vehicles>();
}

void Player::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

FingerState Player::ReadRealFinger() {
  FingerState f;
  f.screenWidth = Screen::width();
  if (mouseStandsInForFinger) {
    f.down = Input::GetMouseButton(0);
    f.position = Input::mousePosition();
    return f;
  }
  // The first finger steers; others are ignored. When it lifts while another stays down, the
  // other takes over from its own touch-down point.
  auto live = [](const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; };
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId == fingerId_ && live(t)) {
      f.down = true;
      f.position = t.position;
      return f;
    }
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (!live(t)) continue;
    if (fingerId_ >= 0) pointerPosOnEnter = Vec3(0);
    fingerId_ = t.fingerId;
    f.down = true;
    f.position = t.position;
    return f;
  }
  fingerId_ = -1;
  return f;
}

void Player::FixedUpdate() {
  if (!GameManager::isGameCompUpdate() || !car) return;
  // The player's driving options belong to a real finger; a stand-in (the built-in driver) holds
  // and slides as it means to.
  const bool holdFree = !source_ && SettingManager::isHoldFree();
  sensitivity_ = source_ ? 1.0f : SettingManager::steerSensitivity();
  const bool wasDown = wasDown_;
  FingerState f = Follow(true);
  // Hold-free: a tap (a touch that never steered) flips between driving and coasting; a finger on
  // the screen drives as ever, so a slide to steer never stops the car.
  if (holdFree && !f.down && wasDown && !steeredThisTouch_) holdDriving_ = !holdDriving_;
  if (!holdFree) holdDriving_ = false;
  if (!f.down && !holdDriving_) {
    car->OnCarSlowDown();
  } else {
    car->OnStuntJumping();
    car->OnCarRunning();
  }
  if (auto* hud = GamingPanel::Get())
    if (auto* field = FieldManager::Instance) hud->SetProcessBar(field->GetCarProcess(position()));
}

void Player::Update() {
  if (!GameManager::isGameCompUpdate() || !car || Time::timeScale() > 0) return;
  Follow(false);
}

FingerState Player::Follow(bool commands) {
  const bool mouse = !source_ && mouseStandsInForFinger;
  FingerState f = source_ ? source_->ReadFinger() : ReadRealFinger();
  if (f.down && !wasDown_) steeredThisTouch_ = false;
  if (mouse && f.down && !wasDown_) {
    pointerPosOnEnter = Vec3(f.position, 0);  // the press only stores where it went down
  } else if (mouse && !f.down && wasDown_) {
    pointerPosOnEnter = Vec3(0);  // the release only forgets it; steering 0 follows next step
  } else {
    SteerFrom(f, commands);
  }
  wasDown_ = f.down;
  last_ = f;
  return f;
}

void Player::SteerFrom(const FingerState& f, bool commands) {
  if (!f.down) {
    pointerPosOnEnter = Vec3(0);
    if (commands) car->OnDragToSide(0);
    isDrag = 0;
    return;
  }
  Drag(f, commands);
}

void Player::Drag(const FingerState& f, bool commands) {
  if (pointerPosOnEnter == Vec3(0)) pointerPosOnEnter = Vec3(f.position, 0);
  const float width = float(std::max(1, f.screenWidth));
  const float d = (f.position.x - pointerPosOnEnter.x) * kReferenceWidth / width;
  // The sensitivity scales the steering, not the dead zone, so a resting finger stays still.
  if (d > GlobalValue::turningMinDistance) {
    if (commands) car->OnDragToSide(std::min(d * sensitivity_ / GlobalValue::turningMaxDistance, 1.0f));
    isDrag = 1;
    steeredThisTouch_ = true;
  } else if (d < -GlobalValue::turningMinDistance) {
    if (commands) car->OnDragToSide(-std::min(std::fabs(d) * sensitivity_ / GlobalValue::turningMaxDistance, 1.0f));
    isDrag = -1;
    steeredThisTouch_ = true;
  }
  // Within the dead zone the vehicle keeps its last steering.
}

}  // namespace tr
