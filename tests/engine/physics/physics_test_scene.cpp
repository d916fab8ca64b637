/*
 * Gives each physics test a newly loaded, empty scene and puts back the settings that would
 * outlive it. Time runs in one of two ways: SimulateSeconds goes through SceneManager::RunFrame,
 * while Step drives the scene's fixed-step stages itself. The accessors dereference the current
 * scene and its world, so they need a loaded scene.
 */
#include "tests/engine/physics/physics_test_scene.h"

#include "engine/core/time.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"

namespace tr::test {

namespace {
constexpr int kPhysicsTestScene = 9100;
}

void PhysicsTestScene::SetUp() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  InstallPhysics();
  SceneManager::Register(kPhysicsTestScene, SceneRecipe{"physics-test", nullptr, nullptr});
  SceneManager::LoadScene(kPhysicsTestScene);
  Time::SetTimeScale(1);
}

void PhysicsTestScene::TearDown() {
  SceneManager::Unload();
  // The layer matrix and the trigger flag are kept outside the scene, so unloading does not reset
  // them and one test's change would reach the next.
  Physics::ResetLayerCollisionMatrix();
  Physics::queriesHitTriggers = false;
}

void PhysicsTestScene::NewScene() {
  SceneManager::Unload();
  SceneManager::LoadScene(kPhysicsTestScene);
}

Scene& PhysicsTestScene::scene() { return *SceneManager::current(); }

PhysicsWorld& PhysicsTestScene::world() { return *PhysicsWorld::Of(scene()); }

GameObject* PhysicsTestScene::Load(const std::string& name, const Vec3& pos, const Quat& rot) {
  return Templates::Instantiate(scene(), "Scenes/physics_test/" + name, pos, rot);
}

void PhysicsTestScene::SimulateSeconds(float seconds) {
  // Adding a half rounds to the nearest frame: 1.5 s gives int(90.5), so 90 frames.
  int frames = int(seconds * 60 + 0.5f);
  for (int i = 0; i < frames; ++i) SceneManager::RunFrame(FrameClock::kHeadlessFrameTime);
}

void PhysicsTestScene::Step(int steps) {
  for (int i = 0; i < steps; ++i) {
    Time::inFixedStep = true;
    scene().RunStarts();
    // FixedUpdate comes before the systems' step, so what components set there counts in that same
    // step.
    scene().FixedUpdate();
    scene().SystemsFixedStep(FrameClock::kFixedDeltaTime);
    Time::inFixedStep = false;
    scene().EndFrame();
  }
}

GameObject* PhysicsTestScene::MakeBox(const std::string& name, const Vec3& pos, const Vec3& size, int layer, float mass,
                                    bool trigger) {
  GameObject* go = scene().CreateObject(name);
  go->layer = layer;
  go->transform()->SetPosition(pos);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  if (mass > 0) go->AddComponent<Rigidbody>()->mass = mass;
  return go;
}

}  // namespace tr::test
