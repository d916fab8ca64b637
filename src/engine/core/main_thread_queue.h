// A queue of actions posted from any thread and run on the main thread, in posting order, when
// the frame drains it. The game's native-library dispatchers each keep one.
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace tr {

class MainThreadQueue {
 public:
  // `owner` names the queue in the log line of a failing action.
  explicit MainThreadQueue(std::string owner) : owner_(std::move(owner)) {}
  // Any thread. A missing action is ignored.
  void Post(std::function<void()> action);
  // Main thread: runs until the queue is empty, actions posted meanwhile included. Taking an
  // action holds the lock, running it does not. An action that throws is logged and dropped,
  // and the rest still run: a callback's fault must not reach the frame.
  void RunQueued();
  size_t Size() const;
  void Clear();

 private:
  const std::string owner_;
  mutable std::mutex lock_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace tr
