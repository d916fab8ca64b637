// EffectManager: places the game's named particle effects. Each effect is a template with an
// EffectUtil on its root; the manager builds a copy by the template's object name at a world
// position or under an object.
#pragma once
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/media/effect_name.h"
#include "game/media/effect_util.h"

#include <map>
#include <string>
#include <vector>

namespace tr {

class EffectManager : public Component, public Singleton<EffectManager> {
 public:
  // Set in the scene: the effect templates ("Prefabs/Effects/Gold_Effect", ...).
  std::vector<PrefabRef> effects;

  // A new copy of effect `name` at world position `pos`; null when there is no such effect.
  EffectUtil* CreateEffectToPos(const std::string& name, const Vec3& pos);
  // A new copy of effect `name` under `parent` at `localPos` (a root at that position when
  // `parent` is null); null when there is no such effect.
  EffectUtil* CreateEffectInObject(const std::string& name, Transform* parent, const Vec3& localPos);

  bool HasEffect(const std::string& name);
  // Template resource path by effect name.
  const std::map<std::string, std::string>& registry();

  void Start() override;

  static void Reflect(Fields<EffectManager>& f) { f("effects", &EffectManager::effects); }

 private:
  void BuildRegistry();
  EffectUtil* Create(const std::string& name, Transform* parent, const Vec3& pos, bool local);

  std::map<std::string, std::string> registry_;
  bool built_ = false;
};

}  // namespace tr
