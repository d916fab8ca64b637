/*
 * Backs each physics test with one scene, loaded under a fixed id in SetUp and unloaded in
 * TearDown. The accessors look up the current scene on every call, so they still work after
 * NewScene replaces it, while object pointers taken earlier belong to the dropped scene. Time
 * moves either through SceneManager frames or through fixed steps driven by hand.
 */
#include "tests/engine/physics/sandbox.h"

#include "engine/core/time.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"

namespace tr::test {

namespace {
constexpr int kSandboxScene = 9100;
}

void PhysicsSandbox::SetUp() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  InstallPhysics();
  SceneManager::Register(kSandboxScene, SceneRecipe{"physics-sandbox", nullptr, nullptr});
  SceneManager::LoadScene(kSandboxScene);
  Time::SetTimeScale(1);
}

// The layer matrix and queriesHitTriggers are not part of the scene, so they are put back here to
// keep one test's settings out of the next.
void PhysicsSandbox::TearDown() {
  SceneManager::Unload();
  Physics::ResetLayerCollisionMatrix();
  Physics::queriesHitTriggers = false;
}

void PhysicsSandbox::NewScene() {
  SceneManager::Unload();
  SceneManager::LoadScene(kSandboxScene);
}

Scene& PhysicsSandbox::scene() { return *SceneManager::current(); }

PhysicsWorld& PhysicsSandbox::world() { return *PhysicsWorld::Of(scene()); }

GameObject* PhysicsSandbox::Load(const std::string& name, const Vec3& pos, const Quat& rot) {
  return Templates::Instantiate(scene(), "Scenes/sandbox/" + name, pos, rot);
}

void PhysicsSandbox::SimulateSeconds(float seconds) {
  // Adding 0.5 rounds to the nearest frame: 2.5 s gives 150, and 1.0f / 60 gives 1 even if the
  // product lands just below 1.
  int frames = int(seconds * 60 + 0.5f);
  for (int i = 0; i < frames; ++i) SceneManager::RunFrame(FrameClock::kHeadlessFrameTime);
}

void PhysicsSandbox::Step(int steps) {
  for (int i = 0; i < steps; ++i) {
    // The flag is up only around the fixed-step calls and down again before EndFrame.
    Time::inFixedStep = true;
    scene().RunStarts();
    scene().FixedUpdate();
    scene().SystemsFixedStep(FrameClock::kFixedDeltaTime);
    Time::inFixedStep = false;
    scene().EndFrame();
  }
}

GameObject* PhysicsSandbox::MakeBox(const std::string& name, const Vec3& pos, const Vec3& size, int layer, float mass,
                                    bool trigger) {
  GameObject* go = scene().CreateObject(name);
  go->layer = layer;
  go->transform()->SetPosition(pos);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  // Without a positive mass no Rigidbody is added, so a negative mass gives a static box too.
  if (mass > 0) go->AddComponent<Rigidbody>()->mass = mass;
  return go;
}

}  // namespace tr::test
