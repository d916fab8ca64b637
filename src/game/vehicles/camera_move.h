// CameraMove: the follow camera. It trails the player's vehicle at a fixed offset, rises as the
// vehicle flies higher, and pulls back while a landing boost runs. Its rotation is left as set.
// Once it has moved, the cars' rank labels are kept from piling up in its view.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "game/events/race_events.h"

namespace tr {

class CameraMove : public Component, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  bool is_follow = true;
  // x sideways, y height at ground level, z distance (negative: behind).
  Vec3 follow_pos_base{0, 5.2f, -10.5f};
  // The target; the player's vehicle when none is set.
  Weak<GameObject> follow;
  float heightMax = 12;
  float far = -14;
  float up = 7.8f;
  float z = -10.5f;

  void Awake() override { z = follow_pos_base.z; }
  void OnGamePrepare();
  void OnGameEnd() { FarOrNearCamera(false); }
  // Moves the z offset towards `far` (boosting) or back, the whole way taking 1 s.
  void FarOrNearCamera(bool isFar);
  void LateUpdate() override;
  bool changing() const { return change_.IsRunning(); }

  static void Reflect(Fields<CameraMove>& f) {
    f("is_follow", &CameraMove::is_follow)("follow_pos_base", &CameraMove::follow_pos_base)(
        "heightMax", &CameraMove::heightMax)("far", &CameraMove::far)("up", &CameraMove::up);
  }

 private:
  Routine Change(float to);
  GameObject* Target() const;
  // The rank labels over the cars, seen from where the camera now is.
  void KeepLabelsReadable();
  RoutineHandle change_;
};

}  // namespace tr
