/*
 * Turns the list of effect templates into a map from object name to template path, then builds a
 * fresh copy from that path on each request. The map is made once, by Start or by the first
 * lookup, whichever comes earlier. Both public create calls end in Create, which differs for them
 * only in the parent and in whether the position is local or world.
 */
#include "game/media/effect_manager.h"

#include "engine/core/log.h"
#include "engine/render/drawable.h"

namespace tr {

namespace {
// The object name an instance of the template gets: its root's "name", else the file's name.
std::string TemplateObjectName(const TemplateFile& f) {
  if (f.root.is_object()) {
    auto it = f.root.find("name");
    if (it != f.root.end() && it->is_string()) return it->get<std::string>();
  }
  // With no name in the root, "Prefabs/Effects/Gold_Effect" gives "Gold_Effect"; a path without a
  // slash is used whole.
  auto slash = f.resourcePath.find_last_of('/');
  return slash == std::string::npos ? f.resourcePath : f.resourcePath.substr(slash + 1);
}
}  // namespace

void EffectManager::Start() { BuildRegistry(); }

void EffectManager::BuildRegistry() {
  if (built_) return;
  // Set before the loop, so a template that fails to load is not tried again, and entries added to
  // effects later are not picked up.
  built_ = true;
  registry_.clear();
  for (const PrefabRef& ref : effects) {
    if (ref.empty()) continue;
    std::shared_ptr<const TemplateFile> f;
    // A template that throws costs only its own entry; the rest of the list is still registered.
    try {
      f = Templates::Get(ref.path);
    } catch (const std::exception& e) {
      log::Error("effect template {} left out: {}", ref.path, e.what());
      continue;
    }
    std::string name = TemplateObjectName(*f);
    auto [it, added] = registry_.emplace(name, ref.path);
    if (!added) log::Warn("effect name '{}' of {} is taken by {}; the first one stays", name, ref.path, it->second);
  }
}

const std::map<std::string, std::string>& EffectManager::registry() {
  BuildRegistry();  // asked for before the manager's first frame
  return registry_;
}

bool EffectManager::HasEffect(const std::string& name) { return registry().count(name) > 0; }

EffectUtil* EffectManager::CreateEffectToPos(const std::string& name, const Vec3& pos) {
  return Create(name, nullptr, pos, false);
}

EffectUtil* EffectManager::CreateEffectInObject(const std::string& name, Transform* parent, const Vec3& localPos) {
  return Create(name, parent, localPos, true);
}

// Callers must accept null: it comes back when nothing is drawn, when the name is unknown, when
// building fails, and when the built effect has no EffectUtil.
EffectUtil* EffectManager::Create(const std::string& name, Transform* parent, const Vec3& pos, bool local) {
  if (!Drawable::drawing) return nullptr;  // an effect is only seen; headless none is built
  auto it = registry().find(name);
  if (it == registry_.end()) {
    log::Debug("{}is not exits", name);
    return nullptr;
  }
  // A parent may belong to another scene than the manager, so the copy is created in the parent's
  // scene.
  Scene& into = parent ? *parent->gameObject()->scene() : *scene();
  GameObject* go = nullptr;
  try {
    go = Templates::Instantiate(into, it->second, parent);
  } catch (const std::exception& e) {
    log::Error("effect '{}' could not be built from {}: {}", name, it->second, e.what());
    return nullptr;
  }
  if (local) go->transform()->SetLocalPosition(pos);
  else go->transform()->SetPosition(pos);
  EffectUtil* util = go->GetComponent<EffectUtil>();
  if (!util) util = go->GetComponentInChildren<EffectUtil>(true);
  // The copy stays in the scene here although the caller gets null.
  if (!util) log::Warn("effect '{}' ({}) has no EffectUtil: it will not end by itself", name, it->second);
  return util;
}

}  // namespace tr
