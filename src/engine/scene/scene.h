// A scene: owns its objects, its routines and its systems (physics and the like), and walks the
// components through one frame. Changes requested while a walk is under way (creations,
// destructions) are applied at one fixed point, the end of the frame.
#pragma once
#include "engine/scene/object.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tr {

// A per-scene service driven by the frame (the physics world, say).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After the components' FixedUpdate in each fixed step.
  virtual void FixedStep(float dt) {}
  // After LateUpdate, once a frame.
  virtual void LateFrame() {}
  // A component was attached to an object of this scene (after its Awake).
  virtual void ComponentAdded(Component* c) {}
  // A component is about to be deleted.
  virtual void ComponentRemoved(Component* c) {}
  // An object's active state in the hierarchy changed.
  virtual void ActiveChanged(GameObject* go, bool active) {}
};

// A pointer to a scene object or component that knows when its target has been destroyed.
template <class T> class Weak {
 public:
  Weak() = default;
  Weak(T* p);  // NOLINT: implicit from a raw pointer, like assigning the object itself
  T* get() const;
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* p_ = nullptr;
  std::weak_ptr<char> alive_;
};

class Scene {
 public:
  Scene(int index, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int index() const { return index_; }
  const std::string& name() const { return name_; }

  // A new empty object, active, under `parent` (a root when null).
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // Destroys an object and its children at the end of the frame.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // Destroys at once; not to be used on an object whose component is running right now.
  void DestroyImmediate(GameObject* go);
  // Drops every object now (scene teardown).
  void Clear();

  // First active object with this name (or "A/B" path from a root object).
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    for (auto* list : {&objects_, &added_})
      for (auto& o : *list)
        if (o && !o->destroyed() && (includeInactive || o->activeInHierarchy()))
          if (T* t = o->template GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* list : {&objects_, &added_})
      for (auto& o : *list)
        if (o && !o->destroyed() && (includeInactive || o->activeInHierarchy()))
          for (T* t : o->template GetComponents<T>()) out.push_back(t);
    return out;
  }
  std::vector<GameObject*> Roots() const;
  size_t ObjectCount() const;

  // --- one frame, in this order (the frame loop calls these) --------------------------------
  void RunStarts();
  void FixedUpdate();
  void SystemsFixedStep(float dt);
  void Update();
  void TickRoutines(double scaledNow, double realNow) { routines_.Tick(scaledNow, realNow); }
  void LateUpdate();
  void SystemsLateFrame();
  // The fixed point: applies destructions and merges objects created during the frame.
  void EndFrame();
  bool walking() const { return walking_ > 0; }

  RoutineRunner& routines() { return routines_; }

  // Asked for several times per car and step (every body's velocity, every query): a slot per
  // system type, not a hash of its name.
  template <class T> T* GetSystem() const {
    const size_t k = SystemSlot<T>();
    return k < bySlot_.size() ? static_cast<T*>(bySlot_[k]) : nullptr;
  }
  // May be called while the systems are being walked (a system installed on first use).
  template <class T> T* AddSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    systems_[std::type_index(typeid(T))] = std::move(s);
    systemOrder_.push_back(raw);
    const size_t k = SystemSlot<T>();
    if (bySlot_.size() <= k) bySlot_.resize(k + 1, nullptr);
    bySlot_[k] = raw;
    return raw;
  }

  // Objects that survive a scene change: the whole tree of `root` is moved to the next scene.
  void DontDestroyOnLoad(GameObject* go);
  // Moves the surviving objects into `next`.
  void HandOverSurvivors(Scene& next);

  // Internal: hooks used by GameObject and Component.
  void NotifyComponentAdded(Component* c);
  void NotifyActiveChanged(GameObject* go, bool active);
  // A component was enabled before its first Start: the next RunStarts has work.
  void NoteStartPending() { startsPending_ = true; }

 private:
  static size_t NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
  }
  // A small number of its own for each system type, from its first use on.
  template <class T> static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  // Every live, enabled component that overrides `hooks` (0: every one), in object order; `all`
  // walks every object, otherwise only those with a component that overrides that frame hook.
  template <class F> void WalkComponents(uint8_t hooks, bool all, F&& f);
  // Objects, in list order, that carry a component overriding `hook` (FixedUpdate, Update or
  // LateUpdate): a step's walk passes over the coins and buttons that only have an Update.
  const std::vector<GameObject*>& HookedObjects(uint8_t hook);
  static constexpr std::array<uint8_t, 3> kFrameHooks{kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
  void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
  void DeleteNow(const std::vector<GameObject*>& doomed);

  int index_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> added_;  // created during a walk, merged at EndFrame
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // deleted during a walk, freed at EndFrame
  std::vector<GameObject*> doomed_;
  std::vector<Component*> doomedComponents_;
  std::vector<GameObject*> survivors_;
  RoutineRunner routines_;
  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<SceneSystem*> systemOrder_;
  std::vector<SceneSystem*> bySlot_;  // by SystemSlot of the type
  int walking_ = 0;
  bool holes_ = false;  // empty slots in objects_ or added_, left by a destruction during a walk
  bool clearing_ = false;
  bool startsPending_ = true;
  std::array<std::vector<GameObject*>, 3> hooked_;  // by kFrameHooks
  bool hookedDirty_ = true;
  // Scratch of destruction, kept so that a frame that destroys something need not allocate.
  // A pass that may run again from inside a callback takes its buffer for the time it runs.
  std::vector<GameObject*> destroyScratch_, deleteScratch_, goneScratch_, rootsScratch_, topScratch_;
  std::vector<Component*> compsScratch_;
  std::vector<std::unique_ptr<GameObject>> dyingScratch_;
};

template <class T> Weak<T>::Weak(T* p) : p_(p) {
  if (p) alive_ = p->lifetime();
}
// Null once the target is deleted (at the end of the frame of its Destroy).
template <class T> T* Weak<T>::get() const { return p_ && !alive_.expired() ? p_ : nullptr; }

}  // namespace tr
