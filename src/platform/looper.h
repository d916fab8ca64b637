// A thread that runs posted work one item at a time, in posting order: the host's UI thread.
// Gated (headless runs, tests), posted work waits until the host drains it between game frames,
// so nothing runs beside a frame and the run repeats exactly.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tr::platform {

class Looper {
 public:
  Looper(std::string name, bool gated);
  // Drops what is still queued and joins the thread.
  ~Looper();
  Looper(const Looper&) = delete;
  Looper& operator=(const Looper&) = delete;

  void Post(std::function<void()> work);
  // Returns once everything posted so far (and whatever that posts) has run. Gated, this is
  // what lets the work run at all. A no-op when called from the looper's own thread.
  void Drain();
  bool IsCurrentThread() const { return std::this_thread::get_id() == id_; }
  bool gated() const { return gated_; }

 private:
  void Run();

  const std::string name_;
  const bool gated_;
  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  bool open_ = false;  // gated: the host is draining
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace tr::platform
