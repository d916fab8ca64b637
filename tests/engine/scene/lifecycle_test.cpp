#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace tr {
namespace {

// Shared by the probes of a test in call order. Tests clear it after their setup, so that the
// comparison covers only the calls that follow.
std::vector<std::string> g_log;

struct Probe : Component {
  std::string id;
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  void FixedUpdate() override { g_log.push_back(id + ".Fixed"); }
  void Update() override { g_log.push_back(id + ".Update"); }
  void LateUpdate() override { g_log.push_back(id + ".Late"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// Puts the object's own active flag back as it was instead of forcing it on. An object built
// inactive therefore stays asleep, and one under an inactive parent gets its flag back but still
// has no Awake until the parent wakes.
Probe* AddProbe(GameObject* go, std::string id) {
  // Awake runs inside AddComponent, so the id must be set first: build inactive, then wake.
  bool was = go->activeSelf();
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->id = std::move(id);
  go->SetActive(was);
  return p;
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  Scene scene{1, "test"};
};

TEST_F(Lifecycle, HooksRunInFrameOrder) {
  AddProbe(scene.CreateObject("a"), "a");
  scene.RunStarts();
  scene.FixedUpdate();
  scene.Update();
  scene.LateUpdate();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Fixed", "a.Update", "a.Late"}));
}

TEST_F(Lifecycle, DeactivationReachesChildrenAndAwakeWaitsForActivation) {
  GameObject* parent = scene.CreateObject("p");
  GameObject* child = scene.CreateObject("c", parent->transform());
  // Only the parent is switched off; the child's own flag stays true. That is why switching the
  // parent on again is enough to wake the probe, with Awake first and OnEnable after it.
  parent->SetActive(false);
  AddProbe(child, "c");
  EXPECT_TRUE(g_log.empty());  // sleeping under an inactive parent
  parent->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  g_log.clear();
  parent->SetActive(false);
  scene.Update();
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b", a->transform());
  AddProbe(a, "a");
  AddProbe(b, "b");
  // A weak reference, because a plain pointer could not be tested once EndFrame has freed the
  // object.
  Weak<GameObject> weakB = b;
  g_log.clear();
  scene.Destroy(a);
  EXPECT_TRUE(weakB);  // still there until the frame ends
  scene.Update();      // destroyed objects are skipped by the walk
  EXPECT_TRUE(g_log.empty());
  scene.EndFrame();
  EXPECT_FALSE(weakB);
  // The whole tree is disabled, parent before child, before the first OnDestroy runs. An OnDestroy
  // in the parent can thus rely on the child having had its OnDisable, but not yet its OnDestroy.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

struct Spawner : Component {
  int spawned = 0;
  void Update() override {
    // Creating and destroying during the walk must not disturb it.
    GameObject* g = scene()->CreateObject("spawned");
    AddProbe(g, "s" + std::to_string(spawned++));
    // Deferred, so the spawner's own object stays valid for the rest of this Update; it is gone
    // only after EndFrame.
    scene()->Destroy(gameObject());
  }
};

TEST_F(Lifecycle, ChangesDuringAWalkApplyAtTheFixedPoint) {
  scene.CreateObject("spawner")->AddComponent<Spawner>();
  scene.RunStarts();
  g_log.clear();
  scene.Update();
  // The new object woke at once but is not walked in the frame that made it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"s0.Awake", "s0.OnEnable"}));
  EXPECT_NE(scene.Find("spawned"), nullptr);
  // Takes the spawner out and lets the new object join the walks, so its Start and first Update
  // come in the next frame.
  scene.EndFrame();
  EXPECT_EQ(scene.Find("spawner"), nullptr);
  g_log.clear();
  scene.RunStarts();
  scene.Update();
  EXPECT_EQ(g_log, (std::vector<std::string>{"s0.Start", "s0.Update"}));
}

struct Demolisher : Component {
  std::vector<GameObject*> targets;
  void Update() override {
    // The last target is this component's own object. The loop and the clear() after it still use
    // the targets member, so the component's memory has to outlive its own immediate destroy until
    // Update returns.
    for (GameObject* t : targets) scene()->DestroyImmediate(t);
    targets.clear();
  }
};

TEST_F(Lifecycle, ImmediateDestroyDuringAWalkKeepsTheWalkSound) {
  // Objects before and after the demolisher in the walk order, itself among the doomed.
  GameObject* before = scene.CreateObject("before");
  GameObject* d = scene.CreateObject("demolisher");
  for (int i = 0; i < 20; ++i) AddProbe(scene.CreateObject("after" + std::to_string(i)), "after" + std::to_string(i));
  auto* demolisher = d->AddComponent<Demolisher>();
  // The demolisher is second in creation order: one target lies behind the walk, two lie ahead of
  // it and one is the object being walked. Its own object comes last in the list.
  demolisher->targets = {before, scene.Find("after3"), scene.Find("after10"), d};
  scene.RunStarts();
  g_log.clear();
  scene.Update();
  // The doomed were told at once; the survivors after them were still walked.
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "after3.OnDestroy"), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "after19.Update"), g_log.end());
  EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "after10.Update"), g_log.end());
  // 22 objects were made (before, demolisher and 20 after) and four destroyed. The count drops at
  // once, and EndFrame must not take the four off a second time.
  EXPECT_EQ(scene.ObjectCount(), 18u);
  scene.EndFrame();
  EXPECT_EQ(scene.ObjectCount(), 18u);
  EXPECT_EQ(scene.Find("after3"), nullptr);
}

TEST_F(Lifecycle, ComponentsInChildrenHonourInactive) {
  GameObject* root = scene.CreateObject("root");
  GameObject* a = scene.CreateObject("a", root->transform());
  GameObject* b = scene.CreateObject("b", root->transform());
  a->AddComponent<Probe>();
  b->AddComponent<Probe>();
  b->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  // The search upwards begins at the object itself, and finds the probe although b is inactive.
  EXPECT_EQ(b->GetComponentInParent<Probe>(), b->GetComponent<Probe>());
}

TEST_F(Lifecycle, AnImmediateDestroyTakesTheTreesPendingDestroysWithIt) {
  // A child (and a component of another) asked to go at the frame's end, then the whole tree
  // removed at once from outside a walk (a routine tearing a race down): the end of the frame
  // has nothing left to do for them, and each was told once.
  GameObject* root = scene.CreateObject("root");
  GameObject* child = scene.CreateObject("child", root->transform());
  GameObject* other = scene.CreateObject("other", root->transform());
  AddProbe(child, "child");
  Probe* p = AddProbe(other, "other");
  scene.RunStarts();
  g_log.clear();
  scene.Destroy(child);
  // Here a single component is queued, not its object, so the pending list holds both kinds when
  // the tree goes.
  scene.Destroy(p);
  scene.DestroyImmediate(root);
  scene.EndFrame();
  EXPECT_EQ(scene.ObjectCount(), 0u);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child.OnDestroy"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "other.OnDestroy"), 1);
}

TEST_F(Lifecycle, SceneTeardownDestroysEverythingAndResetsStatics) {
  // Static, so the reset callback can reach it without a capture.
  static int resets = 0;
  SceneManager::ClearRegistry();
  SceneManager::AddStaticsReset([] { ++resets; });
  // A registration holds a name, an optional preparation step and a function that fills the new
  // scene; null stands for no preparation.
  SceneManager::Register(0, {"zero", nullptr, [](Scene& s) { AddProbe(s.CreateObject("x"), "x"); }});
  SceneManager::Register(1, {"one", nullptr, [](Scene& s) {
                               GameObject* keep = s.CreateObject("keeper");
                               s.DontDestroyOnLoad(keep);
                             }});
  SceneManager::LoadScene(1);
  // Taken after the first load, so the check counts only the resets made by the switch from scene
  // 1 to scene 0, however many ran earlier.
  int before = resets;
  SceneManager::LoadScene(0);
  EXPECT_EQ(resets, before + 1);
  EXPECT_NE(SceneManager::current()->Find("keeper"), nullptr);  // survived the switch
  EXPECT_NE(SceneManager::current()->Find("x"), nullptr);
  g_log.clear();
  SceneManager::Unload();
  EXPECT_EQ(g_log, (std::vector<std::string>{"x.OnDisable", "x.OnDestroy"}));
  EXPECT_EQ(SceneManager::current(), nullptr);
  SceneManager::ClearRegistry();
}

TEST_F(Lifecycle, BackgroundLoadWaitsForActivation) {
  SceneManager::ClearRegistry();
  std::atomic<int> prepared{0};
  SceneManager::Register(0, {"loading", nullptr, nullptr});
  // The preparation step captures a local by reference, so the registry has to be cleared before
  // this test returns. The counter is atomic because the load may prepare on another thread.
  SceneManager::Register(1, {"game", [&] { ++prepared; }, [](Scene& s) { s.CreateObject("game-root"); }});
  SceneManager::LoadScene(0);
  auto load = SceneManager::LoadSceneAsync(1);
  load->allowSceneActivation = false;
  // Polls until the preparation is finished but gives up after 200 rounds, at least 0.4 s of
  // sleeping, so a load that hangs fails the checks below instead of blocking the run.
  for (int i = 0; i < 200 && !load->prepared; ++i) {
    SceneManager::RunFrame(1 / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One more frame with the load prepared but not allowed: this is where a scene that ignored the
  // flag would switch. Progress rests at 0.9 meanwhile.
  SceneManager::RunFrame(1 / 60.0f);
  EXPECT_EQ(prepared, 1);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(SceneManager::current()->index(), 0);  // held back
  load->allowSceneActivation = true;
  SceneManager::RunFrame(1 / 60.0f);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(SceneManager::current()->index(), 1);
  EXPECT_NE(SceneManager::current()->Find("game-root"), nullptr);
  SceneManager::Unload();
  SceneManager::ClearRegistry();
}

struct Thrower : Component {
  void Update() override { throw std::runtime_error("broken template"); }
};

// A frame that throws (a data error from a component) is over: the next LoadScene switches at
// once instead of waiting for a frame that never comes.
TEST_F(Lifecycle, AFrameThatThrowsIsOver) {
  SceneManager::ClearRegistry();
  SceneManager::Register(0, {"broken", nullptr, [](Scene& s) { s.CreateObject("x")->AddComponent<Thrower>(); }});
  SceneManager::Register(1, {"game", nullptr, [](Scene& s) { s.CreateObject("game-root"); }});
  SceneManager::LoadScene(0);
  EXPECT_THROW(SceneManager::RunFrame(1 / 60.0f), std::runtime_error);
  EXPECT_FALSE(SceneManager::inFrame());
  SceneManager::LoadScene(1);
  ASSERT_NE(SceneManager::current(), nullptr);
  EXPECT_NE(SceneManager::current()->Find("game-root"), nullptr);
  SceneManager::Unload();
  SceneManager::ClearRegistry();
}

}  // namespace
}  // namespace tr
