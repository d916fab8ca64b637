/*
 * Runs delayed tasks on one thread, in order of due time. After files a task in tasks_ under its
 * due time and id, and dueOf_ maps the id back to the due time for Cancel; the two change together
 * under m_. Run sleeps until the first task is due. With a manual clock, Advance sets target_ and
 * waits on done_ while Run moves now_ there.
 */
#include "platform/task_timer.h"

#include "engine/core/log.h"

namespace tr::platform {

TaskTimer::TaskTimer(Clock clock) : clock_(clock) {
  // Keeps Run waiting on m_ until id_ is set, so a task can rely on IsCurrentThread.
  std::lock_guard lock(m_);
  thread_ = std::thread([this] { Run(); });
  id_ = thread_.get_id();
}

TaskTimer::~TaskTimer() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
    tasks_.clear();
    dueOf_.clear();
  }
  wake_.notify_all();
  done_.notify_all();
  thread_.join();
}

double TaskTimer::RealNow() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double TaskTimer::Now() const {
  if (!manual()) return RealNow();
  std::lock_guard lock(m_);
  return now_;
}

TaskTimer::Id TaskTimer::After(double seconds, std::function<void()> task) {
  if (!task) return 0;
  std::lock_guard lock(m_);
  if (stop_) return 0;
  // A negative delay counts as zero: with a manual clock at 10, 2.5 gives a due time of 12.5 and
  // -1 gives 10.
  double due = (manual() ? now_ : RealNow()) + (seconds > 0 ? seconds : 0);
  Id id = nextId_++;
  tasks_.emplace(Key{due, id}, std::move(task));
  dueOf_[id] = due;
  wake_.notify_one();
  return id;
}

void TaskTimer::Cancel(Id id) {
  std::lock_guard lock(m_);
  auto it = dueOf_.find(id);
  // Run removes a task's id before running it, so a task that has started is not found here and
  // runs to its end.
  if (it == dueOf_.end()) return;
  tasks_.erase(Key{it->second, id});
  dueOf_.erase(it);
}

void TaskTimer::CancelAll() {
  std::lock_guard lock(m_);
  tasks_.clear();
  dueOf_.clear();
}

void TaskTimer::Advance(double seconds) {
  if (!manual() || IsCurrentThread()) return;
  std::unique_lock lock(m_);
  target_ = now_ + (seconds > 0 ? seconds : 0);
  advancing_ = true;
  wake_.notify_one();
  done_.wait(lock, [this] { return stop_ || !advancing_; });
}

void TaskTimer::Run() {
  std::unique_lock lock(m_);
  while (!stop_) {
    bool due = false;
    if (!tasks_.empty()) {
      double at = tasks_.begin()->first.first;
      if (manual()) {
        due = advancing_ && at <= target_;
        // The clock steps to each due time in turn, so delays set inside a task count from there.
        // Advance(3) from 0 runs a task due at 1; if that adds one with delay 1, it is due at 2
        // and still runs, and then now_ becomes 3.
        if (due && at > now_) now_ = at;
      } else {
        due = at <= RealNow();
      }
    }
    if (!due) {
      if (manual() && advancing_) {
        now_ = target_;
        advancing_ = false;
        done_.notify_all();
      }
      if (!manual() && !tasks_.empty()) {
        auto wakeAt = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(tasks_.begin()->first.first));
        wake_.wait_until(lock, wakeAt);
      } else {
        wake_.wait(lock);
      }
      continue;
    }
    auto node = tasks_.extract(tasks_.begin());
    dueOf_.erase(node.key().second);
    lock.unlock();
    try {
      node.mapped()();
    } catch (const std::exception& e) {
      log::Error("native library thread: task failed: {}", e.what());
    }
    lock.lock();
  }
}

}  // namespace tr::platform
