/*
 * Creates the dispatcher object on first use; with no current scene nothing happens and a later
 * call can succeed.
 */
#include "game/promo/sqcard_loom.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace tr {

void SqcardLoom::Init() {
  if (Instace) return;
  Scene* scene = SceneManager::current();
  if (!scene) return;
  GameObject* go = scene->CreateObject("SqcardLoom");
  Instace = go->AddComponent<SqcardLoom>();
  scene->DontDestroyOnLoad(go);
}

}  // namespace tr
