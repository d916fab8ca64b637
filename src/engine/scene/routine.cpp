/*
 * Runs coroutines a step at a time, driven by Tick. Launch takes over a coroutine frame, wraps it
 * in a shared RoutineState and runs it to its first wait; each co_await stores a RoutineWait in
 * the promise, and Tick resumes the routine once that wait is over. Stopping only clears the
 * running flag, and the frame is destroyed later, when it is not executing. Take and Give recycle
 * small blocks through a per-thread pool.
 */
#include "engine/scene/routine.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace tr {

namespace {
// Set only while Resume is running a routine. The awaiters read their clock from it, so they must
// be awaited inside a runner.
thread_local RoutineRunner* g_current = nullptr;

// Free blocks by size, in steps of 64 bytes; larger ones go straight to the heap.
constexpr std::size_t kStep = 64, kClasses = 64;
struct Pool {
  std::vector<void*> free[kClasses];
  ~Pool();
};
// Left true once the thread's pool is gone: frames ended later (by statics torn down after it)
// go straight back to the heap.
thread_local bool g_poolGone = false;
thread_local Pool g_pool;
Pool::~Pool() {
  for (auto& list : free)
    for (void* p : list) ::operator delete(p);
  g_poolGone = true;
}
// Rounds up: 64 bytes give class 1 and 65 give 2. 4032 bytes give 63, the last pooled class; 4033
// give 64 and use the heap.
std::size_t ClassOf(std::size_t bytes) { return (bytes + kStep - 1) / kStep; }
}  // namespace

namespace routine_detail {
void* Take(std::size_t bytes) {
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses || g_poolGone) return ::operator new(bytes);
  auto& list = g_pool.free[c];
  // Allocates the full class size, so a block first taken for 70 bytes can later serve 120.
  if (list.empty()) return ::operator new(c * kStep);
  void* p = list.back();
  list.pop_back();
  return p;
}
// bytes must be the size given to Take, as it selects the list. If the list cannot grow, the block
// is freed instead.
void Give(void* p, std::size_t bytes) noexcept {
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses || g_poolGone) {
    ::operator delete(p);
    return;
  }
  try {
    auto& list = g_pool.free[c];
    if (list.capacity() == 0) list.reserve(32);
    list.push_back(p);
  } catch (...) {
    ::operator delete(p);
  }
}
}  // namespace routine_detail

// Rethrows to sort the exception by type. A DataError is stored for Resume to throw to its caller;
// others are logged and just end the routine, so a parent waiting on it carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const DataError&) {
    // Content the game needs is broken (a template, a table): that stops the load as it
    // would outside a routine, rather than leaving a race that cannot go on.
    if (auto s = state.lock()) {
      s->dataError = std::current_exception();
      s->failedOnData = true;
      s->running = false;
      return;
    }
    log::Error("routine failed on a data file after it was stopped");
  } catch (const std::exception& e) {
    log::Error("routine failed: {}", e.what());
  } catch (...) {
    log::Error("routine failed with an unknown exception");
  }
  if (auto s = state.lock()) s->running = false;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void Routine::await_suspend(Handle parent) {
  RoutineRunner* runner = RoutineRunner::Current();
  auto parentState = parent.promise().state.lock();
  Component* owner = parentState ? parentState->owner : nullptr;
  // The child shares the parent's owner, so StopAllOf ends both. Even if it finishes at once, the
  // parent waits for a later Tick. A DataError from its first part is raised in the parent at the
  // co_await.
  auto child = runner->Launch(owner, Release());
  parent.promise().wait = {RoutineWait::Kind::Child, 0, {}, child};
}

RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

// Leaves the frame alone, so a routine can stop itself while it is executing.
void RoutineHandle::Stop() {
  if (s_) s_->running = false;
}

void WaitSeconds::await_suspend(Routine::Handle h) {
  h.promise().wait = {RoutineWait::Kind::ScaledTime, RoutineRunner::Current()->scaledNow() + seconds, {}, {}};
}
void WaitRealSeconds::await_suspend(Routine::Handle h) {
  h.promise().wait = {RoutineWait::Kind::RealTime, RoutineRunner::Current()->realNow() + seconds, {}, {}};
}
void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().wait = {RoutineWait::Kind::Condition, 0, pred, {}};
}

RoutineRunner* RoutineRunner::Current() { return g_current; }

RoutineRunner::~RoutineRunner() { StopAll(); }

RoutineHandle RoutineRunner::Start(Component* owner, Routine r) {
  if (!r.valid()) return {};
  return RoutineHandle(Launch(owner, r.Release()));
}

std::shared_ptr<RoutineState> RoutineRunner::Launch(Component* owner, Routine::Handle h) {
  auto s = std::allocate_shared<RoutineState>(routine_detail::PoolAllocator<RoutineState>());
  s->handle = h;
  s->owner = owner;
  s->runner = this;
  h.promise().state = s;
  // Listed before it first runs, so a stop issued during that first part reaches it.
  routines_.push_back(s);
  Resume(s);  // runs up to the first wait, as a start does
  return s;
}

void RoutineRunner::Resume(const std::shared_ptr<RoutineState>& s) {
  if (!s->running || s->resuming || !s->handle || s->handle.done()) return;
  // Starting a routine from inside another nests this call, so the previous runner is put back
  // afterwards.
  RoutineRunner* prev = g_current;
  g_current = this;
  s->resuming = true;
  s->handle.resume();
  s->resuming = false;
  g_current = prev;
  if (s->handle.done()) s->running = false;
  // Thrown only after the state above is restored, and cleared so that it is thrown once.
  if (s->dataError) std::rethrow_exception(std::exchange(s->dataError, nullptr));
}

bool RoutineRunner::Ready(const RoutineWait& w, double scaledNow, double realNow) {
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    // A wait of 0.5 begun at 10.0 ends at 10.5; the small margin absorbs rounding in summed frame
    // times.
    case RoutineWait::Kind::ScaledTime: return scaledNow >= w.until - 1e-9;
    case RoutineWait::Kind::RealTime: return realNow >= w.until - 1e-9;
    case RoutineWait::Kind::Condition: return w.condition && w.condition();
    case RoutineWait::Kind::Child: return !w.child || !w.child->running;
  }
  return true;
}

void RoutineRunner::Tick(double scaledNow, double realNow) {
  scaledNow_ = scaledNow;
  realNow_ = realNow;
  // Routines started during this tick ran their first part already; they wait for the next one.
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    // A copy, because the resumed routine may start others and make the vector reallocate.
    auto s = routines_[i];
    if (!s->running) continue;
    auto& w = s->handle.promise().wait;
    if (w.kind == RoutineWait::Kind::Child && w.child && w.child->running) continue;
    // The child's error has already been thrown to the runner's caller, so the parent ends here
    // without being resumed.
    if (w.kind == RoutineWait::Kind::Child && w.child && w.child->failedOnData) {
      s->running = false;
      continue;
    }
    if (Ready(w, scaledNow, realNow)) Resume(s);
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) {
    if (s->running) return false;
    // A frame that is still executing must not be destroyed; it stays listed for a later sweep.
    if (s->resuming) return false;
    if (s->handle) {
      s->handle.destroy();
      // Cleared because a RoutineHandle may keep the state alive, and its destructor would destroy
      // the frame again.
      s->handle = {};
    }
    return true;
  });
}

void RoutineRunner::StopAllOf(const Component* owner) {
  for (auto& s : routines_)
    if (s->owner == owner) s->running = false;
}

void RoutineRunner::StopAll() {
  // All flags go first, so destructors run by the loop below cannot resume another routine.
  for (auto& s : routines_) s->running = false;
  for (auto& s : routines_)
    if (s->handle && !s->resuming) {
      s->handle.destroy();
      s->handle = {};
    }
  std::erase_if(routines_, [](auto& s) { return !s->resuming; });
}

// Skips routines that have stopped but are not yet swept.
size_t RoutineRunner::Count() const {
  return std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return s->running; });
}

}  // namespace tr
