// LuckyBoxPickEffect: the lucky box burst. It grows, rides along above the player's vehicle for
// a moment, shrinks and removes itself; its phases replace EffectUtil's countdown.
#pragma once
#include "engine/scene/scene.h"
#include "game/media/effect_util.h"

namespace tr {

class LuckyBoxPickEffect : public EffectUtil {
 public:
  float bigTime = 0.3f;   // grow, seconds
  float smallTime = 0.3f; // shrink, seconds
  float waitTime = 1.0f;  // full size, seconds
  Vec3 fromScale{0.2f};
  Vec3 toScale{1};
  Vec3 distToPlayer{0};   // offset from the player's vehicle, taken from it at each Play
  bool isPlaying = false;
  float phaseTimer = 0;
  int phase = 0;  // kGrow, kWait, kShrink
  static constexpr int kGrow = 0, kWait = 1, kShrink = 2;

  // The vehicle that picked the box gives the effect itself to follow, and the offset of its rank
  // label; without one (or once it is gone) the effect stays where it was put.
  void Follow(GameObject& vehicle, const Vec3& offset);

  void Play() override;
  void Start() override;
  void Update() override;

  static void Reflect(Fields<LuckyBoxPickEffect>& f) {
    f.Base<EffectUtil>();
    f("bigTime", &LuckyBoxPickEffect::bigTime)("smallTime", &LuckyBoxPickEffect::smallTime)(
        "waitTime", &LuckyBoxPickEffect::waitTime)("fromScale", &LuckyBoxPickEffect::fromScale)(
        "toScale", &LuckyBoxPickEffect::toScale)("distToPlayer", &LuckyBoxPickEffect::distToPlayer);
  }

 private:
  Weak<GameObject> vehicle_;
};

}  // namespace tr
