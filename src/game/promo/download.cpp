/*
 * Runs promotion downloads on one worker thread and hands the results back to the thread that
 * calls Deliver(). A task goes from Add() into queue_, is taken by Run() once it is due, is
 * fetched by Process() and waits in finished_ until Deliver() runs its callbacks or puts it back
 * with a delay. m_ guards queue_, finished_, busy_ and stop_; it is released during transfers and
 * callbacks. cv_ wakes the worker, while quiet_ tells WaitForWorker() that the worker has run out
 * of due work.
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
  // The thread uses the other members at once, so worker_ must stay the last member declared in
  // the class: by then the mutex, the queues and the flags are constructed.
  worker_ = std::thread([this] { Run(); });
}

DownloadQueue::~DownloadQueue() {
  {
    std::lock_guard lock(m_);
    // Set under the lock so that the worker cannot test stop_, miss the notification and then
    // sleep; the join below would wait for it.
    stop_ = true;
  }
  cancel_ = true;
  cv_.notify_all();
  worker_.join();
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
  return queue_.empty() && !busy_ && finished_.empty();
}

void DownloadQueue::WaitForWorker() const {
  std::unique_lock lock(m_);
  // Retries that are not yet due do not count as work, so a failed task waiting out its delay does
  // not block the caller. Due entries held back by an unreachable network do.
  quiet_.wait(lock, [&] {
    if (busy_) return false;
    auto now = Clock::now();
    return std::none_of(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.notBefore <= now; });
  });
}

void DownloadQueue::Run() {
  std::unique_lock lock(m_);
  while (!stop_) {
    auto now = Clock::now();
    // Takes the first entry that is due rather than the front one, so a delayed retry does not
    // hold up the tasks behind it.
    auto ready = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.notBefore <= now; });
    // Called on the worker thread with m_ held: the function must not call back into this queue.
    bool reachable = !options_.reachable || options_.reachable();
    if (ready == queue_.end() || !reachable) {
      quiet_.notify_all();
      // Sleep until the next retry is due; an unreachable network is looked at again each second.
      auto wake = now + std::chrono::seconds(1);
      for (auto& e : queue_)
        if (reachable) wake = std::min(wake, e.notBefore);
      if (queue_.empty() && reachable) cv_.wait(lock);
      else cv_.wait_until(lock, wake);
      continue;
    }
    std::shared_ptr<DownloadTask> task = ready->task;
    queue_.erase(ready);
    // Set before the lock is released; otherwise idle() could see the task in neither queue_ nor
    // finished_ and report true during a transfer.
    busy_ = true;
    lock.unlock();
    Finished f = Process(task);
    lock.lock();
    busy_ = false;
    if (stop_) break;
    // A skipped task, whose file already had the right MD5, ends here without either callback.
    if (!f.skipped) finished_.push_back(std::move(f));
  }
  quiet_.notify_all();
}

DownloadQueue::Finished DownloadQueue::Process(const std::shared_ptr<DownloadTask>& task) {
  namespace fs = std::filesystem;
  DownloadTask& t = *task;
  std::error_code ec;
  if (fs::exists(t.FilePath, ec)) {
    if (!t.Md5.empty() && Utils::CalculateMD5Hash(t.FilePath) == t.Md5) return {task, true, true};
    fs::remove(t.FilePath, ec);
  }
  // The worker writes the task's fields without m_. Deliver() reads them once the task has come
  // back through finished_, whose lock orders the two threads.
  ++t.attempts;
  net::HttpResult r = net::GetToFile(t.Url, t.FilePath, options_.limits, &cancel_, t.Md5);
  t.lastError = r.error;
  t.lastMessage = r.message;
  return {task, r.ok(), false};
}

void DownloadQueue::Deliver() {
  std::vector<Finished> done;
  {
    std::lock_guard lock(m_);
    // Taking the results out first lets the callbacks run without m_, so a callback may call Add()
    // on this queue.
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
    if (t.OnDownloadFailed) t.OnDownloadFailed(t);
    if (!t.willRetry) continue;
    double delay = options_.retryDelaySeconds;
    // With the default options the delays after failures one to four are 2, 4, 8 and 16 seconds,
    // and the fifth failure is final. The loop stops doubling at the cap, so a high attempt count
    // cannot overflow the delay.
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
    // The task is moved from just on this path, which returns, so the warning below can still read
    // its file name.
    d->queue().Add(std::move(task));
    return;
  }
  log::Warn("download of {} dropped: no scene to run the queue", task ? task->FilePath : "?");
}

}  // namespace tr
