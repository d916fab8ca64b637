// ParticlesMove: after a delay, pulls an effect's live particles towards a target object, hides
// those that arrive and, once all have, switches the effect off.
#pragma once
#include "engine/render/particle_system.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

#include <vector>

namespace tr {

class ParticlesMove : public Component {
 public:
  Transform* targetPos = nullptr;
  float _speed = 3;        // fraction of the remaining way covered per second
  float _timerValue = 0.5f;  // seconds after the effect shows before the pull begins
  bool isHide = true;      // arrived particles vanish and count as arrived
  float _dis = 0.2f;       // arrival distance
  bool _isAutoHide = true; // switch the object off once every particle has arrived

  bool armed() const { return armed_; }
  float timer() const { return timer_; }
  int liveCount() const { return liveCount_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void Reflect(Fields<ParticlesMove>& f) {
    f("targetPos", &ParticlesMove::targetPos)("_speed", &ParticlesMove::_speed)(
        "_timerValue", &ParticlesMove::_timerValue)("isHide", &ParticlesMove::isHide)("_dis", &ParticlesMove::_dis)(
        "_isAutoHide", &ParticlesMove::_isAutoHide);
  }

 private:
  void Arm();
  Transform* Target();

  ParticleSystem* ps_ = nullptr;
  std::vector<Particle> buffer_;
  int liveCount_ = 0;
  bool armed_ = false;
  float timer_ = 0;
  // `targetPos` may be pointed at an object outside the effect; this notices when it is gone.
  Transform* seenTarget_ = nullptr;
  Weak<GameObject> targetAlive_;
};

}  // namespace tr
