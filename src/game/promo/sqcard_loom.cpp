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

void SqcardLoom::ExecuteOnMainThread(std::function<void()> action) { queue_.Post(std::move(action)); }

void SqcardLoom::RunQueued() { queue_.RunQueued(); }

size_t SqcardLoom::Queued() { return queue_.Size(); }

void SqcardLoom::Clear() { queue_.Clear(); }

}  // namespace tr
