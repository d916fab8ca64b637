// RunParticleInRealTime: keeps an effect's particles moving at real-time speed while the game's
// time scale is 0 (the revive offer and other pauses).
#pragma once
#include "engine/render/particle_system.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace tr {

class RunParticleInRealTime : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  ParticleSystem* ps_ = nullptr;
  double lastRealTime_ = 0;
};

}  // namespace tr
