// The cross-promotion library's main-thread dispatcher: its listener calls arrive on the
// library's thread and are queued here, then run on the main thread every frame in arrival order.
#pragma once
#include "engine/scene/main_thread_dispatcher.h"

namespace tr {

class SqcardLoom : public MainThreadDispatcher<SqcardLoom> {
 public:
  static constexpr const char* kQueueName = "promo";
  static inline SqcardLoom* Instace = nullptr;
  // Creates the "SqcardLoom" object in the current scene (kept across scenes) unless one exists.
  static void Init();

  ~SqcardLoom() override {
    if (Instace == this) Instace = nullptr;
  }
};

}  // namespace tr
