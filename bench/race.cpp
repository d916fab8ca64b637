// A standard race played headless: the real-time factor (simulated seconds per wall second) of
// the whole game scene with 5 to 30 racers, how it compares with bare physics stepping the same
// vehicle bodies on a flat road (the game's own cost on top of the physics), and how much of it
// the race's own physics step takes. The medians of three runs per count are shown; one count
// alone: --benchmark_filter=BM_Race/racers:16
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

#include "engine/render/drawable.h"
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

// Frames of one race that are timed, and the frames a race runs before the timing starts (the
// start's pile-up settled, every racer on the road).
constexpr int kTimedFrames = 1200;
constexpr int kLeadInFrames = 180;

bool RaceOn() { return GameManager::isGaming && !GameManager::isPause; }

// Track 0 from a fresh scene with `racers` on the start grid, played until the race has run for
// the lead-in. Always the same race: a restart replays it from the start. False if it never starts.
bool StartRace(int racers) {
  SceneManager::Unload();
  Prefs::Use(nullptr);
  Random::Seed(1);
  GameManager::ResetStatics();
  FieldDate::Unload();
  FieldDate::LoadFieldDate();
  FieldDate::FieldList[0].startAICont = racers - 1;
  GameSceneOptions o;
  o.autopilot = true;
  RegisterGameScene(o);
  SceneManager::clock() = FrameClock();
  SceneManager::LoadScene(1);
  RaceLoop* loop = SceneManager::current()->FindObjectOfType<RaceLoop>(true);
  loop->startDelay = 0.1f;
  int racing = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    racing = RaceOn() ? racing + 1 : 0;
    if (racing > kLeadInFrames) return true;
    SceneManager::RunFrame(FrameClock::kHeadlessFrameTime);
  }
  return false;
}

int Racers() { return VehiclesManager::Instance ? 1 + int(VehiclesManager::Instance->Opponents().size()) : 0; }

// Only race frames are timed: loading, the grid, the start and restarts after a race has ended
// are not, so the figure is the cost of racing alone and does not jump with where a race ends.
void BM_Race(benchmark::State& state) {
  const int racers = int(state.range(0));
  const float dt = FrameClock::kHeadlessFrameTime;
  int starts = 0;
  int most = 0;
  double timed = 0;
  double physics = 0;  // of `timed`, in the physics step
  Drawable::drawing = false;  // headless: nothing is drawn
  for (auto _ : state) {
    if (!RaceOn()) {
      if (!StartRace(racers)) {
        state.SkipWithError("the race did not start");
        break;
      }
      ++starts;
    }
    most = std::max(most, Racers());
    PhysicsWorld* world = PhysicsWorld::Of(*SceneManager::current());
    const double physics0 = world->stepSeconds();
    auto t0 = std::chrono::steady_clock::now();
    SceneManager::RunFrame(dt);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(wall);
    timed += wall;
    // A frame that ended the race has a new scene, whose count started after this frame's step.
    if (PhysicsWorld::Of(*SceneManager::current()) == world) physics += world->stepSeconds() - physics0;
  }
  SceneManager::Unload();
  Drawable::drawing = true;
  if (timed <= 0) return;
  const double perSimSecond = timed / (double(state.iterations()) * dt);
  const double bare = BarePhysicsCost(most);
  state.counters["racers"] = double(most);
  state.counters["races"] = double(starts);
  state.counters["realtime_factor"] = 1.0 / perSimSecond;
  state.counters["bare_realtime_factor"] = 1.0 / bare;
  // How many times the bare physics' cost a race second takes.
  state.counters["ratio_to_bare"] = perSimSecond / bare;
  // The race's own physics step (the track's colliders, the triggers, the cars' contacts) against
  // the bare step, and the share of a race second it takes: the rest is the game's logic.
  state.counters["race_physics_to_bare"] = physics / (double(state.iterations()) * dt) / bare;
  state.counters["physics_share"] = physics / timed;
}
BENCHMARK(BM_Race)
    ->ArgName("racers")
    ->Arg(5)
    ->Arg(10)
    ->Arg(15)
    ->Arg(16)
    ->Arg(20)
    ->Arg(30)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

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
