/*
 * Runs posted work on one thread through a queue guarded by m_. Post adds at the back, Run takes
 * from the front, and Drain waits until the queue is empty and nothing is running. When gated_ is
 * set, Run starts work only while Drain holds open_ true.
 */
#include "platform/looper.h"

#include "engine/core/log.h"

namespace tr::platform {

Looper::Looper(std::string name, bool gated) : name_(std::move(name)), gated_(gated) {
  // Held until id_ is set: Run needs m_ first, so no work can call IsCurrentThread before the id
  // is there.
  std::unique_lock lock(m_);
  thread_ = std::thread([this] { Run(); });
  id_ = thread_.get_id();
}

Looper::~Looper() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  idle_.notify_all();
  thread_.join();
}

void Looper::Post(std::function<void()> work) {
  if (!work) return;
  {
    std::lock_guard lock(m_);
    if (stop_) return;
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void Looper::Drain() {
  if (IsCurrentThread()) return;
  std::unique_lock lock(m_);
  open_ = true;
  wake_.notify_one();
  idle_.wait(lock, [this] { return stop_ || (queue_.empty() && !busy_); });
  open_ = false;
}

void Looper::Run() {
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (!queue_.empty() && (!gated_ || open_)); });
    if (stop_) return;
    auto work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Work runs without the lock so that it can Post; busy_ keeps Drain waiting meanwhile,
    // although the queue may be empty.
    lock.unlock();
    try {
      work();
    } catch (const std::exception& e) {
      // An escaping error would take the whole host down; the posted step is lost, not the app.
      log::Error("{} thread: posted work failed: {}", name_, e.what());
    }
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace tr::platform
