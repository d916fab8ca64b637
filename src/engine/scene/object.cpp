/*
 * Keeps the transform tree and the active state of its objects, and runs component hooks when that
 * state changes. Only the local pose is stored as truth; world matrix and rotation are worked out
 * when asked for and marked out of date by Moved. An activity change takes two passes:
 * RefreshHierarchy settles the cached flags down the subtree without calling any hook, then
 * PropagateActive runs the hooks. Hooks may change components, children or flags in turn, so the
 * bookkeeping flags are set before a hook is called and activity is read again afterwards.
 */
#include "engine/scene/object.h"

#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"

#include <algorithm>

namespace tr {

// --- Transform -------------------------------------------------------------------------------

void Transform::Moved() {
  // With both caches out of date the subtree is out of date too, so ten moves without a read
  // between them walk it at most once. The counter then rises once, which is why poseVersion fills
  // the caches before reading it.
  if (!matrixCurrent_ && !rotationCurrent_) return;
  matrixCurrent_ = rotationCurrent_ = false;
  ++moves_;
  for (Transform* c : children_) c->Moved();
}

const Mat4& Transform::worldMatrix() const {
  if (!matrixCurrent_) {
    Mat4 local = TRS(localPos_, localRot_, localScale_);
    worldMatrix_ = parent_ ? parent_->worldMatrix() * local : local;
    matrixCurrent_ = true;
  }
  return worldMatrix_;
}

Mat4 Transform::localToWorldMatrix() const { return worldMatrix(); }

Vec3 Transform::position() const {
  // Needs the parent's matrix only, so asking for a position does not fill this transform's own
  // cache.
  return parent_ ? Vec3(parent_->worldMatrix() * Vec4(localPos_, 1)) : localPos_;
}

Quat Transform::rotation() const {
  if (!rotationCurrent_) {
    worldRotation_ = parent_ ? parent_->rotation() * localRot_ : localRot_;
    rotationCurrent_ = true;
  }
  return worldRotation_;
}

// Multiplies axis by axis and ignores rotation: (2,1,1) over (1,3,1) gives (2,3,1). Where a turned
// child sits under an uneven scale, this only approximates what the matrix does.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
  localPos_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Moved();
}

void Transform::SetRotation(const Quat& r) {
  // Solves parent * local = r for local; normalising keeps rounding errors from building up over
  // many turns.
  localRot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
  Moved();
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }

void Transform::Translate(const Vec3& v, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(const Vec3& e, Space space) {
  Quat q = quat::Euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRot_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float deg, Space space) {
  Quat q = quat::AngleAxis(deg, axis);
  if (space == Space::Self)
    SetLocalRotation(localRot_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float deg) {
  Quat q = quat::AngleAxis(deg, axis);
  // Half a turn about y takes an object 1 unit along x from the point to 1 unit on its other side;
  // the second step turns the object itself by the same angle.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // was.
  if (v3::SqrMagnitude(d) > 1e-12f) SetRotation(quat::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  // A parent taken from this transform's own subtree would close a loop, and the climbs and
  // recursions over the tree would never end.
  if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
  // Activity and world pose come from the parent chain, so they must be read before the links
  // change.
  bool wasActive = go_->activeInHierarchy();
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  Moved();
  go_->RefreshHierarchy();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // World scale 6 under a parent scale of 2 becomes local 3; a parent axis of 0 cannot be
    // divided by, so the world value is stored as it is.
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  bool nowActive = go_->activeInHierarchy();
  // Hooks run last, when they can already see the final parent, flags and pose.
  if (wasActive != nowActive) go_->PropagateActive(nowActive);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return int(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  // The index counts places after removal: with 4 siblings the range is 0 to 3, and the huge index
  // of SetAsLastSibling ends up as 3.
  i = std::clamp(i, 0, int(c.size()));
  c.insert(c.begin() + i, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // The npos case needs its own branch: npos + 1 wraps to 0, which would return the same path
    // again and loop forever.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty steps are skipped, so "/A//B/" finds the same child as "A/B".
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    if (part == "..") {
      next = cur->parent_;
    } else {
      for (Transform* c : cur->children_)
        if (c->go_->name == part && !c->go_->destroyed()) {
          next = c;
          break;
        }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* c = this; c; c = c->parent_)
    if (c == t) return true;
  return false;
}

// --- Component -------------------------------------------------------------------------------

Transform* Component::transform() const { return go_->transform(); }
Scene* Component::scene() const { return go_->scene(); }
const std::string& Component::name() const { return go_->name; }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && go_->activeInHierarchy(); }

void Component::SetEnabled(bool e) {
  if (e == enabled_) return;
  // The flag is kept even when no hook can run now; PropagateActive reads it when the object
  // becomes active.
  enabled_ = e;
  // Not attached yet (a template sets "enabled" before adding it): Attach honours the flag.
  if (!go_ || !go_->activeInHierarchy() || destroyed_) return;
  if (e) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    if (!enabledCalled_) {
      enabledCalled_ = true;
      if (!started_) go_->scene()->NoteStartPending();
      OnEnable();
    }
  } else if (enabledCalled_) {
    // Cleared before the call, so a nested deactivation from OnDisable does not call it a second
    // time.
    enabledCalled_ = false;
    OnDisable();
    StopAllCoroutines();
  }
}

RoutineHandle Component::StartCoroutine(Routine r) {
  // A disabled component starts nothing, as its routines would be stopped at once anyway.
  if (!isActiveAndEnabled()) return {};
  return scene()->routines().Start(this, std::move(r));
}

void Component::StopAllCoroutines() { scene()->routines().StopAllOf(this); }

// --- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::RefreshHierarchy() {
  const Transform* p = transform_.parent();
  // Reads the parent's cached flag instead of climbing, so a parent must be refreshed before its
  // children, as the recursion below does.
  const bool now = active_ && !constructing_ && (!p || p->gameObject()->hierActive_);
  if (now == hierActive_) return;  // the subtree below depends only on this
  hierActive_ = now;
  for (Transform* c : transform_.children_) c->gameObject()->RefreshHierarchy();
}

void GameObject::SetActive(bool a) {
  if (a == active_) return;
  bool was = activeInHierarchy();
  active_ = a;
  RefreshHierarchy();
  bool now = activeInHierarchy();
  // Under an inactive parent both values are false: the object's own flag changes but no hook
  // runs.
  if (was != now) PropagateActive(now);
}

void GameObject::SetConstructing(bool c) {
  if (c == constructing_) return;
  bool was = activeInHierarchy();
  constructing_ = c;
  RefreshHierarchy();
  bool now = activeInHierarchy();
  if (was != now) PropagateActive(now);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  singleton_detail::RunPending();  // the component is whole now: managers may register
  Component* raw = c.get();
  raw->go_ = this;
  components_.push_back(std::move(c));
  // On an inactive object the component is only stored; PropagateActive wakes it later.
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have disabled or destroyed the component or deactivated the object, so everything
    // is checked again.
    if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) {
      raw->enabledCalled_ = true;
      if (!raw->started_) scene_->NoteStartPending();
      raw->OnEnable();
    }
  }
  scene_->NotifyComponentAdded(raw);
  return raw;
}

void GameObject::PropagateActive(bool now) {
  // A destroyed object can still be shut down but is not woken again.
  if (destroyed_ && now) return;
  // Walks by index and reads the size each time, because a hook may add components and make the
  // vector reallocate.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (now) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // An earlier hook in this walk may have switched the object off again.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        if (!c->started_) scene_->NoteStartPending();
        c->OnEnable();
      }
    } else {
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      scene_->routines().StopAllOf(c);
    }
  }
  // The object's own components come first, then the scene's notice, then the children, so parents
  // change state before their descendants.
  scene_->NotifyActiveChanged(this, now);
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    GameObject* child = transform_.children_[i]->gameObject();
    // A child that is itself switched off or under construction was inactive before and stays so;
    // its whole subtree is skipped.
    if (child->active_ && !child->constructing_) child->PropagateActive(now);
  }
}

}  // namespace tr
