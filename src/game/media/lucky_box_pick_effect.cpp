/*
 * Runs the burst as three timed phases: Play resets the clock and takes the offset, then Update
 * follows the vehicle, scales the object and destroys it after the shrink. Update does not call
 * the base version, so auto_to_destory and duraiontion have no say here.
 */
#include "game/media/lucky_box_pick_effect.h"

#include "engine/core/time.h"

namespace tr {

LuckyBoxPickEffect::PlayerAnchor LuckyBoxPickEffect::Player() {
  return locatePlayer ? locatePlayer() : PlayerAnchor{};
}

void LuckyBoxPickEffect::Start() { Play(); }

void LuckyBoxPickEffect::Play() {
  EffectUtil::Play();
  phaseTimer = 0;
  phase = kGrow;
  isPlaying = true;
  PlayerAnchor p = Player();
  if (p.vehicle) distToPlayer = p.rankingToCar;
}

void LuckyBoxPickEffect::Update() {
  if (!isPlaying) return;
  phaseTimer += Time::deltaTime();
  PlayerAnchor p = Player();
  if (p.vehicle) transform()->SetPosition(p.vehicle->position() + distToPlayer);
  Transform* t = transform();
  switch (phase) {
    case kGrow:
      // At 0.15 s of 0.3 the factor is 0.5, so 0.2 grows to 0.6; a zero bigTime skips the
      // division.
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
