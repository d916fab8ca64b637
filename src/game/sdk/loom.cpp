/*
 * Passes work from any thread to the main one through a mutex-guarded deque, which fills even
 * before the scene object whose Update drains it has been created.
 */
#include "game/sdk/loom.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/sdk/kestrove_ad_manager.h"

namespace tr {

void Loom::Init() {
  std::lock_guard lock(lock_);
  // The mutex is not recursive, so nothing triggered by the creation below may queue an action on
  // this thread.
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

void Loom::ExecuteOnMainThread(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(lock_);
  queue_.push_back(std::move(action));
}

void Loom::RunQueued() {
  for (;;) {
    // Lives outside the locked block, so a running action can queue another without deadlock; this
    // same loop then runs that one too.
    std::function<void()> action;
    {
      std::lock_guard lock(lock_);
      if (queue_.empty()) return;
      action = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      action();
    } catch (const std::exception& e) {
      // One failing callback must not keep the rest of the queue from running.
      log::Error("sdk: a native callback failed on the main thread: {}", e.what());
    }
  }
}

size_t Loom::Queued() {
  std::lock_guard lock(lock_);
  return queue_.size();
}

void Loom::Clear() {
  std::lock_guard lock(lock_);
  queue_.clear();
}

void Loom::OnDestroy() {
  // Destroying a duplicate leaves the ad library alone.
  if (Instance == this) KestroveAdManager::Destroy();
}

}  // namespace tr
