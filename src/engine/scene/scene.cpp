#include "engine/scene/scene.h"

#include "engine/core/log.h"

#include <algorithm>
#include <unordered_set>

namespace tr {

namespace {
// A count rather than a flag, because walks can nest: the inner guard's end must not make the
// scene look idle to the outer walk.
struct WalkGuard {
  int& n;
  explicit WalkGuard(int& c) : n(c) { ++n; }
  ~WalkGuard() { --n; }
};
}  // namespace

Scene::Scene(int index, std::string name) : index_(index), name_(std::move(name)) {
  // Room for the destruction of a good-sized object tree (a collected coin with its effects), so
  // that the first ones of a race do not grow these.
  constexpr size_t kTree = 64;
  for (auto* v : {&destroyScratch_, &deleteScratch_, &goneScratch_, &rootsScratch_, &topScratch_}) v->reserve(kTree);
  compsScratch_.reserve(kTree);
  dyingScratch_.reserve(kTree);
}

Scene::~Scene() { Clear(); }

// Skips the empty slots that deletions during a walk leave behind. Objects marked destroyed still
// count until they are deleted.
size_t Scene::ObjectCount() const {
  size_t n = 0;
  for (auto* list : {&objects_, &added_})
    for (auto& o : *list) n += o ? 1 : 0;
  return n;
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
  auto go = std::make_unique<GameObject>(this, name);
  GameObject* raw = go.get();
  (walking() ? added_ : objects_).push_back(std::move(go));
  if (parent) raw->transform()->SetParent(parent, false);
  return raw;
}

void Scene::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}

void Scene::Destroy(GameObject* go) {
  if (!go || go->destroyed_) return;
  std::vector<GameObject*>& sub = destroyScratch_;  // nothing below calls out, so it is never re-entered
  sub.clear();
  CollectSubtree(go, sub);
  for (GameObject* g : sub) g->destroyed_ = true;
  sub.clear();
  doomed_.push_back(go);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  doomedComponents_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* go) {
  if (!go) return;
  std::vector<GameObject*> sub;
  CollectSubtree(go, sub);
  for (GameObject* g : sub) g->destroyed_ = true;
  DeleteNow({go});
}

void Scene::DeleteNow(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all = std::move(deleteScratch_);
  all.clear();
  for (GameObject* r : roots) CollectSubtree(r, all);
  // Disable and destroy while the tree is still whole, parents first.
  for (GameObject* g : all) {
    for (auto& c : g->components_) {
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* g : all) {
    for (auto& c : g->components_) {
      if (c->awoken_) c->OnDestroy();
      routines_.StopAllOf(c.get());
      for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->ComponentRemoved(c.get());
    }
  }
  // Gone for everyone from here on, even while a walk still holds the memory.
  for (GameObject* g : all) {
    g->life_.reset();
    for (auto& c : g->components_) c->life_.reset();
  }
  // A sorted list stands for the set of the gone.
  std::vector<GameObject*> goneList = std::move(goneScratch_);
  goneList.assign(all.begin(), all.end());
  std::sort(goneList.begin(), goneList.end());
  struct {
    const std::vector<GameObject*>& list;
    size_t count(GameObject* g) const { return std::binary_search(list.begin(), list.end(), g) ? 1 : 0; }
  } gone{goneList};
  // Destructions already asked for inside this tree are done now: the frame's end must not
  // visit them again once their memory is freed.
  std::erase_if(doomed_, [&](GameObject* g) { return gone.count(g) > 0; });
  std::erase_if(doomedComponents_, [&](Component* c) { return gone.count(c->go_) > 0; });
  for (GameObject* r : roots) {
    if (Transform* p = r->transform()->parent_) std::erase(p->children_, r->transform());
    r->transform()->parent_ = nullptr;
    r->transform()->Moved();
    r->RefreshHierarchy();
  }
  auto drop = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    std::vector<std::unique_ptr<GameObject>> dying = std::move(dyingScratch_);
    dying.clear();
    for (auto& o : list)
      if (o && gone.count(o.get())) dying.push_back(std::move(o));  // leaves an empty slot
    if (walking()) {
      // A walk is indexing this list: keep the slots and the memory until the frame ends.
      holes_ = holes_ || !dying.empty();
      for (auto& d : dying) graveyard_.push_back(std::move(d));
      dying.clear();
      dyingScratch_ = std::move(dying);
      return;
    }
    std::erase_if(list, [](const std::unique_ptr<GameObject>& o) { return !o; });
    // Children first, so no object outlives the parent pointer it holds.
    std::reverse(dying.begin(), dying.end());
    dying.clear();
    dyingScratch_ = std::move(dying);
  };
  drop(objects_);
  drop(added_);
  hookedDirty_ = true;
  std::erase_if(survivors_, [&](GameObject* g) { return gone.count(g) > 0; });
  goneList.clear();
  goneScratch_ = std::move(goneList);
  all.clear();
  deleteScratch_ = std::move(all);
}

void Scene::Clear() {
  clearing_ = true;
  std::vector<GameObject*> roots;
  for (auto* list : {&objects_, &added_})
    for (auto& o : *list)
      if (o && !o->transform()->parent()) roots.push_back(o.get());
  // Marking everything first makes a Destroy call on any of these objects from a teardown callback
  // a no-op.
  for (GameObject* g : roots) {
    std::vector<GameObject*> sub;
    CollectSubtree(g, sub);
    for (GameObject* s : sub) s->destroyed_ = true;
  }
  DeleteNow(roots);
  doomed_.clear();
  doomedComponents_.clear();
  routines_.StopAll();
  clearing_ = false;
}

// For "A/B/C" the root must be named "A", and "B/C" is looked up below its transform. If that
// fails, the search goes on, so a second root named "A" still gets its chance. Objects created
// during the current walk are searched last.
GameObject* Scene::Find(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  for (auto* list : {&objects_, &added_}) {
    for (auto& o : *list) {
      if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
      if (slash == std::string_view::npos) {
        if (o->name == nameOrPath) return o.get();
      } else if (!o->transform()->parent() && o->name == nameOrPath.substr(0, slash)) {
        if (Transform* t = o->transform()->Find(nameOrPath.substr(slash + 1)))
          if (t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    }
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto* list : {&objects_, &added_})
    for (auto& o : *list)
      if (o && !o->destroyed() && o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto* list : {&objects_, &added_})
    for (auto& o : *list)
      if (o && !o->destroyed() && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> out;
  for (auto* list : {&objects_, &added_})
    for (auto& o : *list)
      if (o && !o->transform()->parent() && !o->destroyed()) out.push_back(o.get());
  return out;
}

const std::vector<GameObject*>& Scene::HookedObjects(uint8_t hook) {
  if (hookedDirty_ && !walking()) {
    for (auto& list : hooked_) list.clear();
    for (auto& o : objects_) {
      if (!o) continue;
      uint8_t any = 0;
      for (auto& c : o->components_) any |= c->hooks_;
      for (size_t h = 0; h < kFrameHooks.size(); ++h)
        if (any & kFrameHooks[h]) hooked_[h].push_back(o.get());
    }
    hookedDirty_ = false;
  }
  for (size_t h = 0; h < kFrameHooks.size(); ++h)
    if (hook == kFrameHooks[h]) return hooked_[h];
  return hooked_[0];
}

template <class F> void Scene::WalkComponents(uint8_t hooks, bool all, F&& f) {
  // A nested walk while the list is stale falls back to every object.
  if (!all && hookedDirty_ && walking()) all = true;
  const std::vector<GameObject*>* only = all ? nullptr : &HookedObjects(hooks);
  WalkGuard g(walking_);
  // Objects deleted during the walk keep their memory (graveyard) until the frame ends.
  size_t n = only ? only->size() : objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = only ? (*only)[i] : objects_[i].get();
    if (!o || o->destroyed_ || !o->activeInHierarchy()) continue;
    size_t m = o->components_.size();
    for (size_t j = 0; j < m && j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      if ((hooks && !(c->hooks_ & hooks)) || c->destroyed_ || !c->enabled_ || !c->enabledCalled_) continue;
      f(c);
      if (o->destroyed_ || !o->activeInHierarchy()) break;
    }
  }
}

void Scene::RunStarts() {
  // Most frames nothing new was enabled: no walk at all.
  if (!startsPending_) return;
  // Cleared before the walk, so a component enabled by some Start can raise it again for the next
  // RunStarts.
  startsPending_ = false;
  WalkComponents(0, true, [](Component* c) {
    if (!c->started_) {
      // Set even when there is no Start hook, because the update phases below skip components that
      // are not started.
      c->started_ = true;
      if (c->hooks_ & kHookStart) c->Start();
    }
  });
}

void Scene::FixedUpdate() {
  WalkComponents(kHookFixedUpdate, false, [](Component* c) {
    if (c->started_) c->FixedUpdate();
  });
}

void Scene::SystemsFixedStep(float dt) {
  WalkGuard g(walking_);
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(dt);
}

void Scene::Update() {
  WalkComponents(kHookUpdate, false, [](Component* c) {
    if (c->started_) c->Update();
  });
}

void Scene::LateUpdate() {
  WalkComponents(kHookLateUpdate, false, [](Component* c) {
    if (c->started_) c->LateUpdate();
  });
}

void Scene::SystemsLateFrame() {
  WalkGuard g(walking_);
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->LateFrame();
}

void Scene::EndFrame() {
  // Destructions requested during destruction callbacks are handled in the same pass.
  while (!doomed_.empty() || !doomedComponents_.empty()) {
    // Swapped with the scratch, so both lists keep their room.
    std::vector<Component*>& comps = compsScratch_;
    comps.clear();
    comps.swap(doomedComponents_);
    for (Component* c : comps) {
      GameObject* g = c->go_;
      if (g->destroyed_) continue;  // goes with its object below
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      routines_.StopAllOf(c);
      for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->ComponentRemoved(c);
      std::erase_if(g->components_, [c](auto& p) { return p.get() == c; });
      hookedDirty_ = true;
    }
    std::vector<GameObject*>& roots = rootsScratch_;
    roots.clear();
    roots.swap(doomed_);
    // Only the topmost of the doomed trees; children go with them.
    std::vector<GameObject*>& top = topScratch_;
    top.clear();
    std::vector<GameObject*>& set = goneScratch_;  // sorted; DeleteNow below takes it afresh
    set.assign(roots.begin(), roots.end());
    std::sort(set.begin(), set.end());
    for (GameObject* r : roots) {
      bool covered = false;
      for (Transform* p = r->transform()->parent(); p; p = p->parent())
        if (std::binary_search(set.begin(), set.end(), p->gameObject())) covered = true;
      if (!covered) top.push_back(r);
    }
    set.clear();
    if (!top.empty()) DeleteNow(top);
    roots.clear();
  }
  for (auto& o : added_)
    if (o) objects_.push_back(std::move(o));
  // Objects made during a walk are walked from now on; their starts may still be due.
  if (!added_.empty()) startsPending_ = hookedDirty_ = true;
  added_.clear();
  // Slots are only emptied by destructions during a walk; most frames have none.
  if (holes_) std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
  holes_ = false;
  // The graveyard's objects may still be listed as hooked.
  if (!graveyard_.empty()) hookedDirty_ = true;
  std::reverse(graveyard_.begin(), graveyard_.end());
  graveyard_.clear();
}

void Scene::NotifyComponentAdded(Component* c) {
  hookedDirty_ = true;
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->ComponentAdded(c);
}

void Scene::NotifyActiveChanged(GameObject* go, bool active) {
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->ActiveChanged(go, active);
}

// Registers the root, whichever object of the tree was passed, and only once, so that
// HandOverSurvivors moves each tree a single time.
void Scene::DontDestroyOnLoad(GameObject* go) {
  GameObject* root = go->transform()->root()->gameObject();
  if (std::find(survivors_.begin(), survivors_.end(), root) == survivors_.end()) survivors_.push_back(root);
}

// Moves ownership only: the objects stay at the same addresses, so pointers between them remain
// valid. Must run before this scene is cleared, or the survivors would be deleted with it.
void Scene::HandOverSurvivors(Scene& next) {
  for (GameObject* root : survivors_) {
    std::vector<GameObject*> sub;
    CollectSubtree(root, sub);
    std::unordered_set<GameObject*> set(sub.begin(), sub.end());
    for (auto* list : {&objects_, &added_}) {
      for (auto& o : *list) {
        if (o && set.count(o.get())) {
          o->scene_ = &next;
          next.objects_.push_back(std::move(o));
        }
      }
      std::erase_if(*list, [](auto& o) { return !o; });
    }
    // Their routines are lost with this scene's runner; survivors restart what they need in OnEnable.
    for (GameObject* g : sub)
      for (auto& c : g->components_) routines_.StopAllOf(c.get());
    // Registered again in the next scene, so the tree also survives later switches.
    next.survivors_.push_back(root);
  }
  // Both hooked lists are out of date now: the old one may name objects that have left, the new
  // one lacks them.
  if (!survivors_.empty()) hookedDirty_ = next.hookedDirty_ = next.startsPending_ = true;
  survivors_.clear();
}

}  // namespace tr
