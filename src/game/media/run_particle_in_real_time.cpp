#include "game/media/run_particle_in_real_time.h"

#include "engine/core/time.h"

#include <cmath>

namespace tr {

void RunParticleInRealTime::Awake() { ps_ = gameObject()->GetComponent<ParticleSystem>(); }

// Counting from the showing, so time spent hidden is not played through at once.
void RunParticleInRealTime::OnEnable() { lastRealTime_ = Time::unscaledTime(); }

void RunParticleInRealTime::Update() {
  double now = Time::unscaledTime();
  if (ps_ && std::fabs(Time::timeScale()) < 1e-6f) {
    ps_->Simulate(float(now - lastRealTime_), false, false);
    ps_->Play(false);
  }
  lastRealTime_ = now;
}

}  // namespace tr
