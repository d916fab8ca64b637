// The scene walks' bookkeeping: which hooks a component type overrides, the cached activity in
// the hierarchy, the list of objects worth walking each frame and the pending starts. Each case
// checks that the shortcut gives what a full walk over every object would.
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace tr {
namespace {

std::vector<std::string> g_log;

struct Still : Component {};  // static scenery: no per-frame hook
struct OnlyUpdate : Component {
  std::string id;
  void Update() override { g_log.push_back(id + ".Update"); }
};
struct LateBase : Component {
  void LateUpdate() override { g_log.push_back("Late"); }
};
struct LateDerived : LateBase {};
struct Touched : Component {
  void OnTriggerExit(Collider*) override {}
};
struct Bumped : Still {
  void OnCollisionStay(const Collision&) override {}
};
struct Full : Component {
  std::string id;
  std::function<void()> onUpdate;
  void Start() override { g_log.push_back(id + ".Start"); }
  void FixedUpdate() override { g_log.push_back(id + ".Fixed"); }
  void Update() override {
    g_log.push_back(id + ".Update");
    if (onUpdate) onUpdate();
  }
};

template <class T> T* Add(GameObject* go, const std::string& id) {
  bool was = go->activeSelf();
  go->SetActive(false);
  T* c = go->AddComponent<T>();
  c->id = id;
  go->SetActive(was);
  return c;
}

class WalkBookkeeping : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void Frame() {
    scene.RunStarts();
    scene.FixedUpdate();
    scene.RunStarts();
    scene.Update();
    scene.LateUpdate();
    scene.EndFrame();
  }
  Scene scene{1, "walks"};
};

TEST(ComponentHooks, AreReadFromTheTypeAndItsBases) {
  struct Case {
    const char* type;
    uint8_t hooks, expected;
  };
  const Case cases[] = {
      {"Component", Component::HooksOf<Component>(), 0},
      {"Still", Component::HooksOf<Still>(), 0},
      {"OnlyUpdate", Component::HooksOf<OnlyUpdate>(), kHookUpdate},
      {"LateDerived", Component::HooksOf<LateDerived>(), kHookLateUpdate},
      {"Full", Component::HooksOf<Full>(), kHookStart | kHookFixedUpdate | kHookUpdate},
      {"Touched", Component::HooksOf<Touched>(), kHookTrigger},
      {"Bumped", Component::HooksOf<Bumped>(), kHookCollision},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.type;
  // Made from the registry (templates) they carry the same mask.
  ComponentRegistry::Register<LateDerived>("WalkTestLateDerived");
  EXPECT_EQ(ComponentRegistry::Find("WalkTestLateDerived")->make()->hooks(), kHookLateUpdate);
  // Made any other way, every hook is kept.
  EXPECT_EQ(Component().hooks(), kHookAll);
}

TEST_F(WalkBookkeeping, AComponentWithoutStartStillCountsAsStarted) {
  GameObject* go = scene.CreateObject("rock");
  Still* s = go->AddComponent<Still>();
  Frame();
  EXPECT_TRUE(s->started());
}

TEST_F(WalkBookkeeping, CachedActivityFollowsEveryChange) {
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b", a->transform());
  GameObject* c = scene.CreateObject("c", b->transform());
  GameObject* other = scene.CreateObject("other");
  struct Step {
    const char* what;
    std::function<void()> act;
    bool a, b, c;
  };
  const Step steps[] = {
      {"all active", [] {}, true, true, true},
      {"root off", [&] { a->SetActive(false); }, false, false, false},
      {"middle off under an inactive root", [&] { b->SetActive(false); }, false, false, false},
      {"root on, middle still off", [&] { a->SetActive(true); }, true, false, false},
      {"leaf moved to an active parent", [&] { c->transform()->SetParent(other->transform()); }, true, false, true},
      {"moved back under the inactive middle", [&] { c->transform()->SetParent(b->transform()); }, true, false, false},
      {"middle on", [&] { b->SetActive(true); }, true, true, true},
      {"middle under construction", [&] { b->SetConstructing(true); }, true, false, false},
      {"construction over", [&] { b->SetConstructing(false); }, true, true, true},
      {"leaf made a root", [&] { c->transform()->SetParent(nullptr); a->SetActive(false); }, false, false, true},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(a->activeInHierarchy(), s.a) << s.what;
    EXPECT_EQ(b->activeInHierarchy(), s.b) << s.what;
    EXPECT_EQ(c->activeInHierarchy(), s.c) << s.what;
  }
}

TEST_F(WalkBookkeeping, OnlyOverriddenHooksRunAndTheWalkedListKeepsUpWithChanges) {
  GameObject* first = scene.CreateObject("first");
  for (int i = 0; i < 5; ++i) scene.CreateObject("scenery")->AddComponent<Still>();
  GameObject* last = scene.CreateObject("last");
  Add<OnlyUpdate>(last, "last");
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"last.Update"}));
  g_log.clear();

  // A hook added to an object that had none is walked, in object order.
  Add<OnlyUpdate>(first, "first");
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"first.Update", "last.Update"}));
  g_log.clear();

  // Removing the only hooked component takes the object out of the walk.
  scene.Destroy(first->GetComponent<OnlyUpdate>());
  scene.EndFrame();
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"last.Update"}));
  g_log.clear();

  // A deactivated object is passed over, and walked again once active.
  last->SetActive(false);
  Frame();
  EXPECT_TRUE(g_log.empty());
  last->SetActive(true);
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"last.Update"}));
}

TEST_F(WalkBookkeeping, DestroyAndCreateDuringAWalkKeepTheirOldTiming) {
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  GameObject* c = scene.CreateObject("c");
  Full* fa = Add<Full>(a, "a");
  Add<Full>(b, "b");
  Add<Full>(c, "c");
  Frame();
  g_log.clear();
  // a, while updating: destroys b at once, asks for c's deferred end, and makes a new object.
  bool once = true;
  fa->onUpdate = [&] {
    if (!std::exchange(once, false)) return;
    scene.DestroyImmediate(b);
    scene.Destroy(c);
    Add<Full>(scene.CreateObject("d"), "d");
  };
  scene.RunStarts();
  scene.Update();
  // b is gone; c is on its way out; d waits for the end of the frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update"}));
  scene.EndFrame();
  g_log.clear();
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"d.Start", "a.Fixed", "d.Fixed", "a.Update", "d.Update"}));
}

TEST_F(WalkBookkeeping, AComponentEnabledLaterStartsOnTheNextWalk) {
  GameObject* go = scene.CreateObject("late");
  Full* f = Add<Full>(go, "late");
  f->SetEnabled(false);
  Frame();
  Frame();
  EXPECT_TRUE(g_log.empty());
  EXPECT_FALSE(f->started());
  f->SetEnabled(true);
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.Start", "late.Fixed", "late.Update"}));
  // And one under an inactive parent starts when the parent wakes.
  g_log.clear();
  GameObject* parent = scene.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = scene.CreateObject("child", parent->transform());
  Add<Full>(child, "child");
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.Fixed", "late.Update"}));
  g_log.clear();
  parent->SetActive(true);
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"child.Start", "late.Fixed", "child.Fixed", "late.Update", "child.Update"}));
}

}  // namespace
}  // namespace tr
