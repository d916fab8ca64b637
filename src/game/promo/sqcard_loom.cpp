/*
 * Keeps one mutex-guarded queue of actions that other threads fill and the component's Update
 * empties on the main thread.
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

void SqcardLoom::ExecuteOnMainThread(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(lock_);
  queue_.push_back(std::move(action));
}

void SqcardLoom::RunQueued() {
  for (;;) {
    std::function<void()> a;
    {
      std::lock_guard lock(lock_);
      if (queue_.empty()) return;
      a = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run outside the lock, so an action may queue another without deadlock; that one runs in this
    // same pass.
    a();
  }
}

void SqcardLoom::Clear() {
  std::lock_guard lock(lock_);
  queue_.clear();
}

}  // namespace tr
