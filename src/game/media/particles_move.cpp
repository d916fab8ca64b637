#include "game/media/particles_move.h"

#include "engine/core/time.h"

namespace tr {

void ParticlesMove::Start() {
  Target();
  ps_ = gameObject()->GetComponent<ParticleSystem>();
  if (!ps_) return;
  buffer_.resize(size_t(std::max(0, ps_->maxParticles)));
  // Pulled particles must stay put in the world while the emitter moves.
  ps_->simulationSpace = ParticleSpace::World;
}

// Every showing of the effect pulls its particles once; hiding it arms it for the next one.
void ParticlesMove::OnEnable() { Arm(); }
void ParticlesMove::OnDisable() { Arm(); }

void ParticlesMove::Arm() {
  armed_ = true;
  timer_ = 0;
}

Transform* ParticlesMove::Target() {
  if (targetPos != seenTarget_) {
    seenTarget_ = targetPos;
    targetAlive_ = targetPos ? targetPos->gameObject() : nullptr;
  }
  return targetAlive_ ? targetPos : nullptr;
}

void ParticlesMove::LateUpdate() {
  Transform* target = Target();  // every frame, so a target set from code is watched from the start
  if (!armed_ || !ps_) return;
  const float dt = Time::deltaTime();
  timer_ += dt;
  if (timer_ < _timerValue || !target) return;
  const Vec3 to = target->position();
  liveCount_ = ps_->GetParticles(buffer_);
  int arrived = 0;
  for (int i = 0; i < liveCount_; ++i) {
    Particle& p = buffer_[size_t(i)];
    p.position += (to - p.position) * _speed * dt;
    if (isHide && v3::Distance(p.position, to) <= _dis) {
      p.startSize = 0;
      ++arrived;
    }
  }
  ps_->SetParticles(buffer_, liveCount_);
  if (arrived == liveCount_) {
    armed_ = false;
    if (_isAutoHide) gameObject()->SetActive(false);
  }
}

}  // namespace tr
