// The native libraries' own thread: runs tasks once a delay of its clock has passed. The clock is
// the wall clock, or a manual one that moves only in Advance (headless runs, tests), so a run
// with the same inputs reports the same callbacks at the same moments.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace tr::platform {

class TaskTimer {
 public:
  enum class Clock { Real, Manual };
  using Id = uint64_t;

  explicit TaskTimer(Clock clock);
  ~TaskTimer();
  TaskTimer(const TaskTimer&) = delete;
  TaskTimer& operator=(const TaskTimer&) = delete;

  // Runs `task` on the timer's thread `seconds` from now. Tasks due together run in the order given.
  Id After(double seconds, std::function<void()> task);
  void Cancel(Id id);
  void CancelAll();
  // Seconds of the timer's clock since it was made; inside a task, the moment that task was due.
  double Now() const;
  // Manual clock: moves it on and returns once every task due by then has run (those that tasks
  // add along the way included). Real clock: does nothing. Not to be called from a task.
  void Advance(double seconds);
  bool manual() const { return clock_ == Clock::Manual; }
  bool IsCurrentThread() const { return std::this_thread::get_id() == id_; }

 private:
  using Key = std::pair<double, Id>;
  void Run();
  double RealNow() const;

  const Clock clock_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  mutable std::mutex m_;
  std::condition_variable wake_, done_;
  std::map<Key, std::function<void()>> tasks_;
  std::unordered_map<Id, double> dueOf_;
  Id nextId_ = 1;
  double now_ = 0;     // manual clock
  double target_ = 0;  // manual clock: where Advance is taking it
  bool advancing_ = false;
  bool stop_ = false;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace tr::platform
