// The main-thread dispatcher: native callbacks arrive on their own threads and are queued here
// under one lock; every frame the queue is run on the main thread in arrival order.
#pragma once
#include "engine/scene/main_thread_dispatcher.h"
#include "engine/scene/singleton.h"

#include <mutex>

namespace tr {

class Loom : public MainThreadDispatcher<Loom>, public Singleton<Loom> {
 public:
  static constexpr const char* kQueueName = "sdk";
  // Creates the "Loom" object in the current scene (kept across scene changes) unless one exists.
  static void Init();

  // The dispatcher lives as long as the process; its end releases the ad library.
  void OnDestroy() override;

 private:
  static inline std::mutex lock_;  // guards creating the one dispatcher
};

}  // namespace tr
