// The cross-promotion download queue: a few worker threads fetch tasks in turn into their files
// (never a partial file under the target name, MD5 or the task's own check passed before the
// file appears, the old file kept until then), and the results come back on the main thread,
// where a failed task is queued again a few times with a growing delay. DownLoad is the scene object "DownLoadManager" that owns the queue and
// delivers its results every frame.
#pragma once
#include "engine/net/http.h"
#include "engine/scene/object.h"
#include "engine/scene/singleton.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tr {

struct DownloadTask {
  std::string FilePath, Url, Md5;  // empty Md5: an existing file is fetched again
  // Looks at a complete body before it replaces the file (see net::BodyCheck); none: any body.
  net::BodyCheck Check;
  std::function<void(DownloadTask&)> OnDownloadComplete;
  std::function<void(DownloadTask&)> OnDownloadFailed;
  // Filled in by the queue: tries so far, the last failure, whether it will be tried again.
  int attempts = 0;
  net::HttpError lastError = net::HttpError::None;
  std::string lastMessage;
  bool willRetry = false;
};

class DownloadQueue {
 public:
  struct Options {
    net::HttpLimits limits;        // 600 s per transfer, 64 MB cap, a stall ends it after 30 s
    int workers = 3;               // transfers at once, so one slow server does not hold the rest
    int maxAttempts = 5;           // a task that keeps failing is dropped after this many tries
    double retryDelaySeconds = 2;  // doubled after each failure of the same task
    double maxRetryDelaySeconds = 120;
    std::function<bool()> reachable;  // network reachable; none: always
  };
  DownloadQueue();
  explicit DownloadQueue(Options options);
  // Stops the workers; a transfer under way is cancelled and its temporary file removed.
  ~DownloadQueue();
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  // Appends a task and wakes a worker.
  void Add(std::shared_ptr<DownloadTask> task);
  // Main thread: runs the callbacks of finished tasks in finishing order and requeues failures.
  void Deliver();
  // Nothing queued, under way, waiting for a retry or waiting for delivery.
  bool idle() const;
  // Blocks until the workers have nothing left to do right now (tests).
  void WaitForWorker() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    std::shared_ptr<DownloadTask> task;
    Clock::time_point notBefore;
  };
  struct Finished {
    std::shared_ptr<DownloadTask> task;
    bool ok;
    bool skipped;
  };
  void Run();
  Finished Process(const std::shared_ptr<DownloadTask>& task);

  Options options_;
  mutable std::mutex m_;
  mutable std::condition_variable cv_, quiet_;
  std::deque<Entry> queue_;
  std::vector<Finished> finished_;
  std::vector<std::string> fetching_;  // target files under way: one transfer per file at a time
  bool stop_ = false;
  net::CancelFlag cancel_{false};
  std::vector<std::thread> workers_;
};

class DownLoad : public Component, public Singleton<DownLoad> {
 public:
  static constexpr const char* kObjectName = "DownLoadManager";
  // The running queue, created in the current scene (and kept across scenes) on first use;
  // null when no scene is loaded.
  static DownLoad* Get();
  // Queues a task on the running queue; dropped with a log line when there is none.
  static void AddDownLoadTask(std::shared_ptr<DownloadTask> task);

  // Limits and retry policy of the queue made next (tests shorten the retry delay).
  static inline DownloadQueue::Options options;

  DownloadQueue& queue() { return *queue_; }
  void Update() override { queue_->Deliver(); }

 private:
  std::unique_ptr<DownloadQueue> queue_ = std::make_unique<DownloadQueue>(options);
};

}  // namespace tr
