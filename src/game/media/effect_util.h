// EffectUtil: the clock of one effect. It counts the time since the effect last played and,
// once the effect's time is up, removes the effect or only stops its particles.
#pragma once
#include "engine/render/particle_system.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace tr {

class EffectUtil : public Component {
 public:
  // Remove the object when the time is up; false keeps it, stopped, for another Play.
  bool auto_to_destory = true;
  float duraiontion = 2;  // seconds
  float timer = 0;        // seconds since the last Play (or since it was made)

  // Shows the object and restarts its particles from the beginning.
  virtual void Play();
  // Ends the effect now: its time counts as up and its particles stop emitting.
  void Stop();
  bool isTimeUp() const { return timer >= duraiontion; }

  // The effect's particle system: the object's own, else the first in its tree; found once.
  ParticleSystem* particle();

  void Update() override;

  static void Reflect(Fields<EffectUtil>& f) {
    f("auto_to_destory", &EffectUtil::auto_to_destory)("duraiontion", &EffectUtil::duraiontion);
  }

 private:
  Weak<ParticleSystem> ps_;
  bool lookedUp_ = false;
};

}  // namespace tr
