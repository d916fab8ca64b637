/*
 * Hands actions from any posting thread to the thread that calls RunQueued, which takes them from
 * the front one at a time.
 */
#include "engine/core/main_thread_queue.h"

#include "engine/core/log.h"

#include <exception>

namespace tr {

void MainThreadQueue::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(lock_);
  queue_.push_back(std::move(action));
}

void MainThreadQueue::RunQueued() {
  for (;;) {
    std::function<void()> action;
    {
      // The lock ends with this block, so a running action may itself call Post, Size or Clear;
      // std::mutex is not recursive, and holding it would deadlock.
      std::lock_guard lock(lock_);
      if (queue_.empty()) return;
      action = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      action();
    } catch (const std::exception& e) {
      log::Error("{}: a callback failed on the main thread and was dropped: {}", owner_, e.what());
    } catch (...) {
      log::Error("{}: a callback failed on the main thread and was dropped (unknown exception)", owner_);
    }
  }
}

size_t MainThreadQueue::Size() const {
  std::lock_guard lock(lock_);
  return queue_.size();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(lock_);
  queue_.clear();
}

}  // namespace tr
