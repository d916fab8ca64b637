// Managers are single scene components reached through a static Instance. The first instance
// registers itself when it is created; later ones do not replace it; it unregisters when deleted,
// so tearing a scene down leaves no stale Instance behind.
//
//   class GameManager : public Component, public Singleton<GameManager> { ... };
//
// Code that needs a manager reaches it with Require<T>(): a scene without one is a fault, and
// the game scene checks at load that every manager it needs is there (RequireManagers).
#pragma once
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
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

// The class name without its namespaces ("RankingManager"): the name the scene files give it.
inline std::string ManagerName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && full ? full.get() : type.name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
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

// The manager of type T the caller cannot do without (T::Instance: a Singleton<T>, or a manager
// with an Instance of its own): a std::runtime_error "no RankingManager in the scene" when there is
// none, never a quiet skip.
template <class T> T& Require() {
  T* t = T::Instance;
  if (!t) throw std::runtime_error("no " + singleton_detail::ManagerName(typeid(T)) + " in the scene");
  return *t;
}

// At load: every manager of Ts is there, or a one-line std::runtime_error naming the scene and
// the first one missing.
template <class... Ts> void RequireManagers(const std::string& sceneName) {
  auto check = [&sceneName](bool present, const std::type_info& type) {
    if (!present)
      throw std::runtime_error("scene \"" + sceneName + "\": no " + singleton_detail::ManagerName(type));
  };
  (check(Ts::Instance != nullptr, typeid(Ts)), ...);
}

}  // namespace tr
