/*
 * Passes downloads between worker threads and the thread that calls Deliver. Add puts an entry in
 * queue_, a worker in Run takes it, transfers it without the lock and leaves the outcome in
 * finished_; Deliver then runs the callbacks and puts failures back in queue_ with a later start
 * time. Without calls to Deliver there are no callbacks and no retries. The mutex m_ guards the
 * lists and stop_, while a task's own fields are written without it, so one task must not be
 * queued twice at once.
 */
#include "game/promo/download.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/promo/utils.h"

#include <algorithm>
#include <filesystem>

namespace tr {

DownloadQueue::DownloadQueue() : DownloadQueue(Options{}) {}

DownloadQueue::DownloadQueue(Options options) : options_(std::move(options)) {
  // At least one worker starts even when the option is 0 or negative. The threads use the other
  // members at once, which is why workers_ is declared last in the class.
  for (int i = 0; i < std::max(1, options_.workers); ++i) workers_.emplace_back([this] { Run(); });
}

DownloadQueue::~DownloadQueue() {
  {
    // Setting stop_ under the lock keeps a worker from missing it between its check and its wait.
    // It comes before cancel_, so a cancelled transfer finds stop_ set and its outcome is dropped;
    // without cancel_, join would wait for running transfers to end by themselves.
    std::lock_guard lock(m_);
    stop_ = true;
  }
  cancel_ = true;
  cv_.notify_all();
  for (std::thread& w : workers_) w.join();
}

void DownloadQueue::Add(std::shared_ptr<DownloadTask> task) {
  if (!task) return;
  {
    std::lock_guard lock(m_);
    queue_.push_back({std::move(task), Clock::now()});
  }
  cv_.notify_all();
}

bool DownloadQueue::idle() const {
  std::lock_guard lock(m_);
  return queue_.empty() && fetching_.empty() && finished_.empty();
}

void DownloadQueue::WaitForWorker() const {
  std::unique_lock lock(m_);
  // Retries that are not due yet do not count as work, and outcomes may still be waiting for
  // Deliver when this returns.
  quiet_.wait(lock, [&] {
    if (!fetching_.empty()) return false;
    auto now = Clock::now();
    return std::none_of(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.notBefore <= now; });
  });
}

void DownloadQueue::Run() {
  std::unique_lock lock(m_);
  while (!stop_) {
    auto now = Clock::now();
    // Takes the first entry that is due and whose file is not being fetched, so a blocked entry
    // does not hold up those behind it.
    auto ready = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) {
      return e.notBefore <= now &&
             std::find(fetching_.begin(), fetching_.end(), e.task->FilePath) == fetching_.end();
    });
    // Runs with m_ held: the callback must be quick and must not call into this queue, or it
    // deadlocks.
    bool reachable = !options_.reachable || options_.reachable();
    if (ready == queue_.end() || !reachable) {
      if (fetching_.empty()) quiet_.notify_all();
      // Sleep until the next retry is due; an unreachable network is looked at again each second.
      // A task held back only by a transfer of the same file is woken when that one ends.
      auto wake = now + std::chrono::seconds(1);
      bool timed = !reachable;
      for (auto& e : queue_)
        if (reachable && e.notBefore > now) {
          wake = std::min(wake, e.notBefore);
          timed = true;
        }
      // With the network reachable and no later start time in the queue there is no moment to wake
      // at; a notify from Add, Deliver, a finished transfer or the destructor ends the wait.
      if (timed) cv_.wait_until(lock, wake);
      else cv_.wait(lock);
      continue;
    }
    std::shared_ptr<DownloadTask> task = ready->task;
    queue_.erase(ready);
    // Entered before the lock is released, so no other worker can start on the same file.
    fetching_.push_back(task->FilePath);
    lock.unlock();
    Finished f = Process(task);
    lock.lock();
    fetching_.erase(std::find(fetching_.begin(), fetching_.end(), task->FilePath));
    // Another task for the same file may be waiting on this one.
    cv_.notify_all();
    if (stop_) break;
    // A skipped task, whose file already matched its MD5, leaves no outcome, so neither of its
    // callbacks runs.
    if (!f.skipped) finished_.push_back(std::move(f));
  }
  quiet_.notify_all();
}

DownloadQueue::Finished DownloadQueue::Process(const std::shared_ptr<DownloadTask>& task) {
  namespace fs = std::filesystem;
  DownloadTask& t = *task;
  std::error_code ec;
  // A file already there stays until a good body replaces it: a failed, cut-short or wrong
  // download must not cost the picture the game had.
  if (!t.Md5.empty() && fs::exists(t.FilePath, ec) && Utils::CalculateMD5Hash(t.FilePath) == t.Md5)
    return {task, true, true};
  ++t.attempts;
  net::HttpResult r = net::GetToFile(t.Url, t.FilePath, options_.limits, &cancel_, t.Md5, t.Check);
  t.lastError = r.error;
  t.lastMessage = r.message;
  return {task, r.ok(), false};
}

void DownloadQueue::Deliver() {
  std::vector<Finished> done;
  {
    std::lock_guard lock(m_);
    // Swapping the list out lets the callbacks run without the lock, so they may call Add.
    done.swap(finished_);
  }
  for (Finished& f : done) {
    DownloadTask& t = *f.task;
    if (f.ok) {
      t.willRetry = false;
      if (t.OnDownloadComplete) t.OnDownloadComplete(t);
      continue;
    }
    // A bad address will not get better; everything else is worth a few more tries.
    t.willRetry = t.lastError != net::HttpError::BadUrl && t.lastError != net::HttpError::Cancelled &&
                  t.attempts < options_.maxAttempts;
    log::Warn("download of {} failed ({}: {}){}", t.FilePath, net::HttpErrorName(t.lastError), t.lastMessage,
              t.willRetry ? ", will retry" : "");
    // willRetry is set before this call and read again after it, so the callback can see the
    // decision and also clear it to give up.
    if (t.OnDownloadFailed) t.OnDownloadFailed(t);
    if (!t.willRetry) continue;
    double delay = options_.retryDelaySeconds;
    // With the default options the waits after failures 1 to 4 are 2, 4, 8 and 16 seconds, and the
    // fifth failure is final. Doubling ends at the cap, and the min below trims an overshoot such
    // as 128 to 120.
    for (int i = 1; i < t.attempts && delay < options_.maxRetryDelaySeconds; ++i) delay *= 2;
    delay = std::min(delay, options_.maxRetryDelaySeconds);
    {
      std::lock_guard lock(m_);
      queue_.push_back({f.task, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(delay))});
    }
    cv_.notify_all();
  }
}

// The queue copies the static options when the component is made, so changes to them after the
// first successful call have no effect on it.
DownLoad* DownLoad::Get() {
  if (Instance) return Instance;
  Scene* scene = SceneManager::current();
  if (!scene) return nullptr;
  GameObject* go = scene->CreateObject(kObjectName);
  auto* d = go->AddComponent<DownLoad>();
  scene->DontDestroyOnLoad(go);
  return d;
}

void DownLoad::AddDownLoadTask(std::shared_ptr<DownloadTask> task) {
  if (DownLoad* d = Get()) {
    d->queue().Add(std::move(task));
    return;
  }
  log::Warn("download of {} dropped: no scene to run the queue", task ? task->FilePath : "?");
}

}  // namespace tr
