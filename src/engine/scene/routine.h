// Timed routines on C++20 coroutines. A routine belongs to a component, is resumed once per frame
// after Update, and stops when its owner is disabled or destroyed.
//
//   Routine Blink() { while (true) { co_await WaitSeconds(0.5f); Toggle(); } }
//   RoutineHandle h = StartCoroutine(Blink());
#pragma once
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace tr {

class Component;
class RoutineRunner;
struct RoutineState;

// Room for routine frames and their states, kept per thread when they end and handed out again:
// the game starts the same few routines over and over (a coin's fade, a pulse, a sound's fade),
// and these starts then allocate nothing.
namespace routine_detail {
void* Take(std::size_t bytes);
void Give(void* p, std::size_t bytes) noexcept;
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};
}  // namespace routine_detail

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledTime, RealTime, Condition, Child } kind = Kind::NextFrame;
  double until = 0;                       // ScaledTime / RealTime: clock value to reach
  std::function<bool()> condition;        // Condition: resume once true
  std::shared_ptr<RoutineState> child;    // Child: resume once it has finished
};

// The coroutine type. Write routines as functions returning Routine that co_await the waits below.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::weak_ptr<RoutineState> state;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t bytes) { return routine_detail::Take(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { routine_detail::Give(p, bytes); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  Handle Release() { auto h = h_; h_ = {}; return h; }
  bool valid() const { return bool(h_); }

  // Awaiting a routine starts it in the awaiting routine's runner and waits until it ends.
  bool await_ready() const noexcept { return !h_; }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// Shared state of a started routine; handles point at it.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  RoutineRunner* runner = nullptr;
  bool running = true;
  bool resuming = false;
  std::exception_ptr dataError;  // a broken data file met inside: passed on to whoever resumed it
  bool failedOnData = false;     // and the routines waiting on it end with it
  ~RoutineState();
};

// A stored reference to a started routine: test it, stop it, empty it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool IsRunning() const { return s_ && s_->running; }
  // Non-empty: set by a start and not yet cleared (it may have finished).
  explicit operator bool() const { return bool(s_); }
  bool operator==(std::nullptr_t) const { return !s_; }
  void Stop();
  void Reset() { s_.reset(); }
  RoutineHandle& operator=(std::nullptr_t) { s_.reset(); return *this; }
  const std::shared_ptr<RoutineState>& state() const { return s_; }

 private:
  std::shared_ptr<RoutineState> s_;
};

// --- waits -----------------------------------------------------------------------------------

struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
// Resume next frame.
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) { h.promise().wait = {}; }
};
// Resume after `seconds` of scaled game time (never while the time scale is 0).
struct WaitSeconds : WaitBase {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h);
};
// Resume after `seconds` of real time, whatever the time scale.
struct WaitRealSeconds : WaitBase {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h);
};
// Resume once `pred` answers true (tested once a frame).
struct WaitUntil : WaitBase {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h);
};

// Runs the routines of one scene. Resumed in start order, once a frame.
class RoutineRunner {
 public:
  ~RoutineRunner();
  // Starts `r` for `owner`: it runs at once up to its first wait.
  RoutineHandle Start(Component* owner, Routine r);
  // Resumes every routine whose wait is over. `scaledNow` / `realNow` are the clocks' values.
  void Tick(double scaledNow, double realNow);
  void StopAllOf(const Component* owner);
  void StopAll();
  size_t Count() const;
  double scaledNow() const { return scaledNow_; }
  double realNow() const { return realNow_; }

  // The runner whose routine is being resumed (so waits can read its clocks).
  static RoutineRunner* Current();

 private:
  friend class Routine;
  friend struct RoutineState;
  std::shared_ptr<RoutineState> Launch(Component* owner, Routine::Handle h);
  void Resume(const std::shared_ptr<RoutineState>& s);
  static bool Ready(const RoutineWait& w, double scaledNow, double realNow);
  std::vector<std::shared_ptr<RoutineState>> routines_;
  double scaledNow_ = 0, realNow_ = 0;
};

}  // namespace tr
