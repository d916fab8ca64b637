// The main-thread dispatcher: native callbacks arrive on their own threads and are queued here
// under one lock; every frame the queue is run on the main thread in arrival order.
#pragma once
#include "engine/core/main_thread_queue.h"
#include "engine/scene/object.h"
#include "engine/scene/singleton.h"

#include <functional>
#include <mutex>

namespace tr {

class Loom : public Component, public Singleton<Loom> {
 public:
  // Creates the "Loom" object in the current scene (kept across scene changes) unless one exists.
  static void Init();
  // Any thread. A missing action is ignored.
  static void ExecuteOnMainThread(std::function<void()> action);
  // Runs the queue until it is empty; a callback that throws is logged and dropped.
  static void RunQueued();
  static size_t Queued();
  // Drops whatever is queued (tests, program exit).
  static void Clear();

  void Update() override { RunQueued(); }
  // The dispatcher lives as long as the process; its end releases the ad library.
  void OnDestroy() override;

 private:
  static inline std::mutex lock_;  // guards creating the one dispatcher
  static inline MainThreadQueue queue_{"sdk"};
};

}  // namespace tr
