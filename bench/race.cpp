// A standard race played headless: the real-time factor (simulated seconds per wall second) of
// the whole game scene with 5 to 30 racers, and how it compares with bare physics stepping the
// same vehicle bodies on a flat road (the game's own cost on top of the physics).
#include "engine/core/frame_clock.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/vehicles/vehicles_manager.h"

#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <chrono>
#include <memory>

namespace {

using namespace tr;

// Seconds of wall time per simulated second of bare physics with `n` of the race's vehicles.
double BarePhysicsCost(int n) {
  Scene scene{9, "bare"};
  auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>(scene));
  GameObject* road = scene.CreateObject("Road");
  road->layer = 9;
  road->transform()->SetPosition({0, -0.5f, 2000});
  road->AddComponent<BoxCollider>()->size = {200, 1, 4200};
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < n; ++i) {
    Vec3 at(-14.0f + 4.0f * float(i % 8), 0.8f, 12.0f * float(i / 8));
    GameObject* go = Templates::Instantiate(scene, "Prefabs/Vehicles/0", at, Quat(1, 0, 0, 0));
    // Only the bodies: the vehicle logic is what the race measures on top.
    for (auto* c : go->GetComponentsInChildren<Component>(true))
      if (!dynamic_cast<Collider*>(c) && !dynamic_cast<Rigidbody*>(c) && !dynamic_cast<WheelCollider*>(c))
        c->SetEnabled(false);
    bodies.push_back(go->GetComponent<Rigidbody>());
  }
  scene.EndFrame();
  for (int i = 0; i < 50; ++i) world->FixedStep(0.02f);
  const int steps = 1500;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) {
    for (Rigidbody* rb : bodies) {
      auto wheels = rb->gameObject()->GetComponentsInChildren<WheelCollider>();
      for (size_t w = 0; w < wheels.size() / 2; ++w) wheels[w]->motorTorque = rb->velocity().z < 25 ? 1200.0f : 0.0f;
    }
    world->FixedStep(0.02f);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return wall / (steps * 0.02);
}

void BM_Race(benchmark::State& state) {
  const int racers = int(state.range(0));
  Prefs::Use(nullptr);
  Random::Seed(1);
  GameManager::ResetStatics();
  FieldDate::LoadFieldDate();
  // Track 0 with every racer on the start grid.
  FieldDate::FieldList[0].startAICont = racers - 1;
  GameSceneOptions o;
  o.autopilot = true;
  RegisterGameScene(o);
  SceneManager::clock() = FrameClock();
  SceneManager::LoadScene(1);
  RaceLoop* loop = SceneManager::current()->FindObjectOfType<RaceLoop>(true);
  loop->startDelay = 0.1f;
  loop->overDelay = 0.1f;
  const float dt = FrameClock::kHeadlessFrameTime;
  for (int i = 0; i < 30; ++i) SceneManager::RunFrame(dt);  // the grid fills, the race starts
  int most = 0;
  for (auto _ : state) {
    SceneManager::RunFrame(dt);
    if (VehiclesManager::Instance) most = std::max(most, 1 + int(VehiclesManager::Instance->Opponents().size()));
  }
  const double simulated = double(state.iterations()) * dt;
  state.counters["racers"] = double(most);
  state.counters["races"] = double(loop->racesStarted);
  state.counters["realtime_factor"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  SceneManager::Unload();
  const double bare = BarePhysicsCost(most);
  state.counters["bare_realtime_factor"] = 1.0 / bare;
  // Filled in by the reporter from the rate: wall per simulated second of the race over the bare cost.
  state.counters["bare_seconds_per_sim_second"] = bare;
}
BENCHMARK(BM_Race)->Arg(5)->Arg(10)->Arg(15)->Arg(16)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(3);

// A race frame drawn in a window: the game's step and the picture together. With TR_RACE_SHOT set
// to a file name, the picture after a few seconds of racing is written there.
void BM_RaceFrameDrawn(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display ($DISPLAY unset)");
    return;
  }
  WindowOptions wo;
  Window window(wo);
  Renderer renderer;
  Prefs::Use(nullptr);
  Random::Seed(int(state.range(0)));
  GameManager::ResetStatics();
  FieldDate::Unload();
  FieldDate::LoadFieldDate();
  Prefs::SetInt(FieldManager::kTrackKey, int(state.range(0)) % int(FieldDate::FieldList.size()));
  GameSceneOptions o;
  o.autopilot = true;
  RegisterGameScene(o);
  SceneManager::clock() = FrameClock();
  SceneManager::LoadScene(1);
  const float dt = FrameClock::kHeadlessFrameTime;
  auto frame = [&](bool shot) {
    SceneManager::RunFrame(dt);
    renderer.Render(*SceneManager::current(), window.width(), window.height());
    if (shot) SaveScreenshot(window, std::getenv("TR_RACE_SHOT"));
    window.Swap();
  };
  for (int i = 0; i < 200; ++i) frame(false);
  if (std::getenv("TR_RACE_SHOT")) frame(true);
  for (auto _ : state) frame(false);
  state.counters["drawCalls"] = renderer.stats().drawCalls;
  SceneManager::Unload();
}
BENCHMARK(BM_RaceFrameDrawn)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
