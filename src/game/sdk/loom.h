// The main-thread dispatcher: native callbacks arrive on their own threads and are queued here
// under one lock; every frame the queue is run on the main thread in arrival order.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/singleton.h"

#include <deque>
#include <functional>
#include <mutex>

namespace tr {

class Loom : public Component, public Singleton<Loom> {
 public:
  // Creates the "Loom" object in the current scene (kept across scene changes) unless one exists.
  static void Init();
  // Any thread. A missing action is ignored.
  static void ExecuteOnMainThread(std::function<void()> action);
  // Runs the queue until it is empty: taking an action holds the lock, running it does not.
  static void RunQueued();
  static size_t Queued();
  // Drops whatever is queued (tests, program exit).
  static void Clear();

  void Update() override { RunQueued(); }
  // The dispatcher lives as long as the process; its end releases the ad library.
  void OnDestroy() override;

 private:
  static inline std::mutex lock_;
  static inline std::deque<std::function<void()>> queue_;
};

}  // namespace tr
