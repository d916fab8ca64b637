// Scene objects: GameObject (name, tag, layer, active flag), its Transform, and owned Components
// with the lifecycle hooks Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable,
// OnDestroy and the physics callbacks.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/routine.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace tr {

class GameObject;
class Scene;
class Component;
class Collider;
struct Collision;
struct TemplateFile;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* go) : go_(go) {}
  GameObject* gameObject() const { return go_; }

  const Vec3& localPosition() const { return localPos_; }
  const Quat& localRotation() const { return localRot_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPos_ = p;
    Moved();
  }
  void SetLocalRotation(const Quat& r) {
    localRot_ = glm::normalize(r);
    Moved();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Moved();
  }
  Vec3 localEulerAngles() const { return quat::ToEuler(localRot_); }
  void SetLocalEulerAngles(const Vec3& e) {
    localRot_ = quat::Euler(e);
    Moved();
  }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return quat::ToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  void SetEulerAngles(const Vec3& e) { SetRotation(quat::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& r) { SetPosition(p); SetRotation(r); }

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;

  void Translate(const Vec3& v, Space space = Space::Self);
  void Rotate(const Vec3& eulers, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& target, const Vec3& worldUp = vec3::up);

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(size_t(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling() { SetSiblingIndex(int(1 << 30)); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Child by "A/B/C" path of names; nullptr when any step is missing. Inactive children count.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* t) const;
  // Changes whenever the world pose (position, rotation, scale, the chain of parents) may have
  // changed: two equal answers, nothing moved it in between.
  uint64_t poseVersion() const {
    // With its caches current, any later move reaches this transform and counts.
    worldMatrix();
    rotation();
    return moves_;
  }

 private:
  friend class GameObject;
  friend class Scene;
  // After any change of the local pose or the parent: the world pose of this transform and of
  // everything below it is worked out again when next asked for.
  void Moved();
  const Mat4& worldMatrix() const;
  GameObject* go_;
  Vec3 localPos_{0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // World pose, computed on demand exactly as the chain of parents gives it. A current cache
  // has current caches above it, so the subtree below an out-of-date one is out of date too.
  mutable Mat4 worldMatrix_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool matrixCurrent_ = false;
  mutable bool rotationCurrent_ = false;
  uint64_t moves_ = 0;  // times the caches were found current and put out of date
};

// Which per-frame hooks and physics callbacks a component type overrides; the scene walks and
// the physics' deliveries skip the others.
enum ComponentHook : uint8_t {
  kHookStart = 1,
  kHookFixedUpdate = 2,
  kHookUpdate = 4,
  kHookLateUpdate = 8,
  kHookTrigger = 16,    // any of OnTriggerEnter, OnTriggerStay, OnTriggerExit
  kHookCollision = 32,  // any of OnCollisionEnter, OnCollisionStay, OnCollisionExit
  kHookAll = 63
};

class Component {
 public:
  virtual ~Component() = default;
  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  Scene* scene() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  // Routines owned by this component; they stop when it is disabled or destroyed.
  RoutineHandle StartCoroutine(Routine r);
  void StopCoroutine(RoutineHandle& h) { h.Stop(); }
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& c) {}
  virtual void OnCollisionStay(const Collision& c) {}
  virtual void OnCollisionExit(const Collision& c) {}

  bool started() const { return started_; }
  std::weak_ptr<char> lifetime() const { return life_; }

  // The hooks type T overrides (a hook no class below Component declares is never called).
  template <class T> static constexpr uint8_t HooksOf() {
    uint8_t m = 0;
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kHookStart;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    using OnTrigger = void (Component::*)(Collider*);
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger> ||
        !std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger> ||
        !std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>)
      m |= kHookTrigger;
    using OnCollision = void (Component::*)(const Collision&);
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision> ||
        !std::is_same_v<decltype(&T::OnCollisionStay), OnCollision> ||
        !std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>)
      m |= kHookCollision;
    return m;
  }
  // Set by whoever makes the component from its type; unknown types keep every hook.
  void SetHooks(uint8_t hooks) { hooks_ = hooks; }
  uint8_t hooks() const { return hooks_; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
  uint8_t hooks_ = kHookAll;
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

class GameObject {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }
  bool activeSelf() const { return active_; }
  // Cached: kept up to date by SetActive, SetParent and construction, so walks need not climb.
  bool activeInHierarchy() const { return hierActive_; }
  void SetActive(bool a);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool destroyed() const { return destroyed_; }
  std::weak_ptr<char> lifetime() const { return life_; }
  // The template node this object was built from (for Clone); empty for objects made in code.
  std::shared_ptr<const TemplateFile> templateFile;
  const nlohmann::json* templateNode = nullptr;
  std::string templatePointer;

  // While constructing (a template being filled in), the tree counts as inactive: no Awake
  // runs until every field is set. Ending it wakes the tree as an activation does.
  void SetConstructing(bool c);

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    raw->SetHooks(Component::HooksOf<T>());
    Attach(std::move(c));
    return raw;
  }
  // Adds an already made component (the template loader's way in).
  Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  // The component as a T, or null. A final type is only itself: its type is compared, which is
  // much cheaper than a cast's search of the class tree (the car asks whether it is the player's
  // several times a frame).
  template <class T> static T* As(Component* c) {
    if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
  }
  // Depth first, this object first. Inactive objects are skipped unless includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    Walk(includeInactive, [&](GameObject* g) {
      if (!found) found = g->GetComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    Walk(includeInactive, [&](GameObject* g) {
      for (T* t : g->GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T> T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Visits this object and its descendants depth first; `f` returns false to stop.
  template <class F> bool Walk(bool includeInactive, F&& f) {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!f(this)) return false;
    for (size_t i = 0; i < transform_.children_.size(); ++i)
      if (!transform_.children_[i]->gameObject()->Walk(includeInactive, f)) return false;
    return true;
  }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  Component* Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool nowActive);
  // Recomputes the cached hierarchy activity of this object and, where it changed, its subtree.
  void RefreshHierarchy();

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyed_ = false;
  bool constructing_ = false;
  bool hierActive_ = true;
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

// Shows or hides the object of a field that a layout may leave empty (null is skipped), given
// the object or any of its components.
inline void Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
template <class C> void Show(C* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

}  // namespace tr
