/*
 * Registers the render components, then the effect components under the type names that templates
 * use for them. An effect component added to the game needs its own line here before a template
 * can name it.
 */
#include "game/media/effect_register.h"

#include "engine/render/register.h"
#include "game/media/effect_manager.h"
#include "game/media/lucky_box_pick_effect.h"
#include "game/media/particles_move.h"
#include "game/media/rotate_self.h"
#include "game/media/run_particle_in_real_time.h"

namespace tr {

void RegisterEffectComponents() {
  RegisterRenderComponents();
  ComponentRegistry::Register<EffectManager>("EffectManager");
  ComponentRegistry::Register<EffectUtil>("EffectUtil");
  ComponentRegistry::Register<LuckyBoxPickEffect>("LuckyBoxPickEffect");
  ComponentRegistry::Register<ParticlesMove>("ParticlesMove");
  ComponentRegistry::Register<RunParticleInRealTime>("RunParticleInRealTime");
  ComponentRegistry::Register<RotateSelf>("RotateSelf");
}

}  // namespace tr
