// Managers are single scene components reached through a static Instance. The first instance
// registers itself when it is created; later ones do not replace it; it unregisters when deleted,
// so tearing a scene down leaves no stale Instance behind.
//
//   class GameManager : public Component, public Singleton<GameManager> { ... };
#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tr {

namespace singleton_detail {
// Registrations wait until the whole object is built (a base cannot name its derived type
// before that); attaching a component to an object runs them.
inline std::vector<std::pair<const void*, std::function<void()>>>& Pending() {
  static thread_local std::vector<std::pair<const void*, std::function<void()>>> p;
  return p;
}
inline void RunPending() {
  auto& p = Pending();
  while (!p.empty()) {
    auto f = std::move(p.front().second);
    p.erase(p.begin());
    f();
  }
}
}  // namespace singleton_detail

template <class T> class Singleton {
  static inline T* instance_ = nullptr;

 public:
  // Read-only: only the instance itself registers and unregisters.
  static inline T* const& Instance = instance_;

 protected:
  Singleton() {
    singleton_detail::Pending().emplace_back(this, [this] {
      if (!instance_) {
        instance_ = static_cast<T*>(this);
        registered_ = this;
      }
    });
  }
  ~Singleton() {
    auto& p = singleton_detail::Pending();
    p.erase(std::remove_if(p.begin(), p.end(), [this](auto& e) { return e.first == this; }), p.end());
    if (registered_ == this) {
      instance_ = nullptr;
      registered_ = nullptr;
    }
  }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  static inline Singleton* registered_ = nullptr;
};

}  // namespace tr
