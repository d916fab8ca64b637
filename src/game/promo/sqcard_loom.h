// The cross-promotion library's main-thread dispatcher: its listener calls arrive on the
// library's thread and are queued here, then run on the main thread every frame in arrival order.
#pragma once
#include "engine/scene/object.h"

#include <deque>
#include <functional>
#include <mutex>

namespace tr {

class SqcardLoom : public Component {
 public:
  static inline SqcardLoom* Instace = nullptr;
  // Creates the "SqcardLoom" object in the current scene (kept across scenes) unless one exists.
  static void Init();
  // Any thread; a missing action is ignored.
  static void ExecuteOnMainThread(std::function<void()> action);
  static void RunQueued();
  static void Clear();

  void Update() override { RunQueued(); }
  ~SqcardLoom() override {
    if (Instace == this) Instace = nullptr;
  }

 private:
  static inline std::mutex lock_;
  static inline std::deque<std::function<void()>> queue_;
};

}  // namespace tr
