// Managers are single scene components reached through a static Instance. The first instance
// registers itself when it is created; later ones do not replace it; it unregisters when deleted,
// so tearing a scene down leaves no stale Instance behind.
//
//   class GameManager : public Component, public Singleton<GameManager> { ... };
#pragma once

namespace tr {

template <class T> class Singleton {
 public:
  static inline T* Instance = nullptr;

 protected:
  Singleton() {
    if (!Instance) Instance = static_cast<T*>(this);
  }
  ~Singleton() {
    if (Instance == static_cast<T*>(this)) Instance = nullptr;
  }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
};

}  // namespace tr
