/*
 * Creates the dispatcher's object on request and ties the ad library's release to the end of the
 * registered instance.
 */
#include "game/sdk/loom.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/sdk/kestrove_ad_manager.h"

namespace tr {

void Loom::Init() {
  std::lock_guard lock(lock_);
  if (Instance) return;
  Scene* scene = SceneManager::current();
  if (!scene) {
    log::Warn("sdk: no scene to hold the dispatcher; native callbacks wait until one exists");
    return;
  }
  GameObject* go = scene->CreateObject("Loom");
  go->AddComponent<Loom>();
  scene->DontDestroyOnLoad(go);
}

void Loom::OnDestroy() {
  // A Loom that is not the registered instance leaves the ad library alone.
  if (Instance == this) KestroveAdManager::Destroy();
}

}  // namespace tr
