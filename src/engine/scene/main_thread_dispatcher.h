// A scene component that runs a MainThreadQueue every frame: the base of the native libraries'
// dispatchers. Each `Owner` has a queue of its own, named by `Owner::kQueueName` in its log lines,
// that takes actions before any dispatcher object exists.
//
//   class Loom : public MainThreadDispatcher<Loom> { public: static constexpr const char* kQueueName = "sdk"; };
#pragma once
#include "engine/core/main_thread_queue.h"
#include "engine/scene/object.h"

#include <functional>

namespace tr {

template <class Owner> class MainThreadDispatcher : public Component {
 public:
  // Any thread. A missing action is ignored.
  static void ExecuteOnMainThread(std::function<void()> action) { queue_.Post(std::move(action)); }
  // Runs the queue until it is empty; a callback that throws is logged and dropped.
  static void RunQueued() { queue_.RunQueued(); }
  static size_t Queued() { return queue_.Size(); }
  // Drops whatever is queued (tests, program exit).
  static void Clear() { queue_.Clear(); }

  void Update() override { RunQueued(); }

 private:
  static inline MainThreadQueue queue_{Owner::kQueueName};
};

}  // namespace tr
