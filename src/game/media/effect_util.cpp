#include "game/media/effect_util.h"

#include "engine/core/time.h"

namespace tr {

ParticleSystem* EffectUtil::particle() {
  if (!lookedUp_) {
    lookedUp_ = true;
    ParticleSystem* ps = gameObject()->GetComponent<ParticleSystem>();
    if (!ps) ps = gameObject()->GetComponentInChildren<ParticleSystem>(true);
    ps_ = ps;
  }
  return ps_.get();
}

void EffectUtil::Play() {
  gameObject()->SetActive(true);
  if (ParticleSystem* ps = particle()) {
    // Play alone would leave a running system where it is; a replay starts from the top.
    if (ps->isPlaying()) ps->Stop();
    ps->Play();
  }
  timer = 0;
}

void EffectUtil::Stop() {
  timer = duraiontion + 1;
  if (ParticleSystem* ps = particle()) ps->Stop();
}

void EffectUtil::Update() {
  timer += Time::deltaTime();
  if (timer < duraiontion) return;
  if (auto_to_destory) {
    if (!gameObject()->destroyed()) scene()->Destroy(gameObject());
  } else {
    Stop();
  }
}

}  // namespace tr
