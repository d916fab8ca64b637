// The cross-promotion library's main-thread dispatcher: its listener calls arrive on the
// library's thread and are queued here, then run on the main thread every frame in arrival order.
#pragma once
#include "engine/core/main_thread_queue.h"
#include "engine/scene/object.h"

#include <functional>

namespace tr {

class SqcardLoom : public Component {
 public:
  static inline SqcardLoom* Instace = nullptr;
  // Creates the "SqcardLoom" object in the current scene (kept across scenes) unless one exists.
  static void Init();
  // Any thread; a missing action is ignored.
  static void ExecuteOnMainThread(std::function<void()> action);
  // Runs the queue until it is empty; a callback that throws is logged and dropped.
  static void RunQueued();
  static size_t Queued();
  static void Clear();

  void Update() override { RunQueued(); }
  ~SqcardLoom() override {
    if (Instace == this) Instace = nullptr;
  }

 private:
  static inline MainThreadQueue queue_{"promo"};
};

}  // namespace tr
