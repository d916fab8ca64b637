/*
 * Runs the effect as a timer with three steps: grow to toScale, hold, shrink back, then destroy
 * its own object. Start and Play both begin again at the grow step, while Follow just stores what
 * Update needs to keep the effect beside the vehicle.
 */
#include "game/media/lucky_box_pick_effect.h"

#include "engine/core/time.h"

namespace tr {

void LuckyBoxPickEffect::Follow(GameObject& vehicle, const Vec3& offset) {
  vehicle_ = &vehicle;
  distToPlayer = offset;
}

void LuckyBoxPickEffect::Start() { Play(); }

void LuckyBoxPickEffect::Play() {
  EffectUtil::Play();
  phaseTimer = 0;
  phase = kGrow;
  isPlaying = true;
}

void LuckyBoxPickEffect::Update() {
  if (!isPlaying) return;
  phaseTimer += Time::deltaTime();
  if (GameObject* v = vehicle_.get()) transform()->SetPosition(v->transform()->position() + distToPlayer);
  Transform* t = transform();
  switch (phase) {
    case kGrow:
      // With the defaults, 0.15 of 0.3 seconds gives 0.5 and a scale of 0.6. A bigTime of 0 jumps
      // to full size instead of dividing by zero.
      t->SetLocalScale(v3::Lerp(fromScale, toScale, bigTime > 0 ? phaseTimer / bigTime : 1));
      if (phaseTimer > bigTime) {
        phaseTimer = 0;
        phase = kWait;
      }
      break;
    case kWait:
      if (phaseTimer > waitTime) {
        phaseTimer = 0;
        phase = kShrink;
      }
      break;
    default:
      t->SetLocalScale(v3::Lerp(toScale, fromScale, smallTime > 0 ? phaseTimer / smallTime : 1));
      if (phaseTimer > smallTime) {
        isPlaying = false;
        scene()->Destroy(gameObject());
      }
      break;
  }
}

}  // namespace tr
