// A standard race played headless: the real-time factor (simulated seconds per wall second) of
// the whole game scene with 5 to 30 racers, beside Bullet's own btRaycastVehicle cars (the same
// chassis boxes and masses, four ray wheels where the game's wheels are) driving on the same
// track's colliders at the same step, measured in the same run; how it compares with bare physics
// stepping the same vehicle bodies on a flat road; how much of it the race's own physics step
// takes; and the settings store's transactions and syncs and the heap allocations per race
// second. The medians of three runs per count are shown; one count alone:
// --benchmark_filter=BM_Race/racers:16
#include "bench/support/allocation_count.h"
#include "engine/core/frame_clock.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world_impl.h"
#include "engine/storage/key_value_store.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/harness/harness_scene.h"
#include "game/harness/race_loop.h"
#include "game/shared/global_value.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/vehicles/vehicles_manager.h"

#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/render/ui_draw.h"
#include "engine/ui/canvas.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>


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

// Bullet's own cars on the race's track: every static, solid collider of the scene the cars
// drive on (ground, track and wall layers) is copied into a plain Bullet world, and every racer
// becomes a btRaycastVehicle with its chassis (its boxes and mass) and a ray wheel where each of
// its wheel colliders is, placed where the racer is, driven forward with the bare physics' torque
// rule. Seconds of wall time per simulated second.
class BulletCars {
 public:
  explicit BulletCars(Scene& scene) : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    const int solid = GlobalValue::GroundLayer | GlobalValue::TrackLayer | GlobalValue::WallLayer;
    for (Collider* c : scene.FindObjectsOfType<Collider>()) {
      if (!c->enabled() || c->isTrigger || c->attachedRigidbody() || !(solid & (1 << c->gameObject()->layer)))
        continue;
      btCollisionShape* shape = Shape(c->shape(), physics_detail::AbsScale(c->transform()));
      if (!shape) continue;
      auto pose = physics_detail::ShapePose(c, nullptr);
      // Static rigid bodies, not bare collision objects: Bullet's vehicle rays take only bodies.
      auto* o = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape));
      o->setWorldTransform(btTransform(physics_detail::ToBt(pose.q), physics_detail::ToBt(pose.p)));
      o->setFriction(c->friction);
      world_.addRigidBody(o, kStatic, -1);
      statics_.emplace_back(o);
    }
    for (Rigidbody* rb : scene.FindObjectsOfType<Rigidbody>()) {
      auto wheels = rb->gameObject()->GetComponentsInChildren<WheelCollider>();
      if (wheels.size() < 4) continue;
      AddCar(rb, wheels);
    }
  }
  ~BulletCars() {
    for (auto& c : cars_) {
      world_.removeAction(c.vehicle.get());
      world_.removeRigidBody(c.body.get());
    }
    for (auto& o : statics_) world_.removeRigidBody(o.get());
  }
  int cars() const { return int(cars_.size()); }
  // What shows the cars really drive: their mean forward speed and the share of wheels touching.
  double MeanSpeed() const {
    double v = 0;
    for (const Car& c : cars_) v += c.body->getLinearVelocity().z();
    return cars_.empty() ? 0 : v / double(cars_.size());
  }
  // Over the timed steps.
  double wheelsDown() const { return wheelsDown_; }
  double WheelsOnGround() const {
    int on = 0, all = 0;
    for (const Car& c : cars_)
      for (int w = 0; w < c.vehicle->getNumWheels(); ++w, ++all) on += c.vehicle->getWheelInfo(w).m_raycastInfo.m_isInContact;
    return all ? double(on) / all : 0;
  }
  int statics() const { return int(statics_.size()); }

  double CostPerSimSecond() {
    for (int i = 0; i < 25; ++i) Step();
    // Eight seconds: the cars are still on the track (about 400 m long) at the end.
    const int steps = 400;
    double wall = 0, down = 0;
    for (int i = 0; i < steps; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      Step();
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      down += WheelsOnGround();
    }
    wheelsDown_ = down / steps;
    return wall / (steps * 0.02);
  }

 private:
  // The wheels' rays are in Bullet's default group (1): they find the track, never a chassis.
  static constexpr int kCar = 2, kStatic = 4;
  struct Car {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<float> radius;
  };

  btCollisionShape* Shape(const ColliderShape& d, const Vec3& s) {
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
      case ColliderShape::Kind::Box:
        shape = std::make_unique<btBoxShape>(physics_detail::ToBt(glm::max(glm::abs(d.size) * s * 0.5f, Vec3(0.01f))));
        break;
      case ColliderShape::Kind::Sphere:
        shape = std::make_unique<btSphereShape>(d.radius * std::max({s.x, s.y, s.z}));
        break;
      case ColliderShape::Kind::Capsule:
        shape = std::make_unique<btCapsuleShape>(d.radius * std::max(s.x, s.z), std::max(0.0f, d.height * s.y - 2 * d.radius));
        break;
      case ColliderShape::Kind::Convex: {
        if (!d.points || d.points->empty()) return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& p : *d.points) hull->addPoint(physics_detail::ToBt(p * s), false);
        hull->recalcLocalAabb();
        shape = std::move(hull);
        break;
      }
    }
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
  }

  void AddCar(Rigidbody* rb, const std::vector<WheelCollider*>& wheels) {
    GameObject* go = rb->gameObject();
    auto compound = std::make_unique<btCompoundShape>();
    for (Collider* c : go->GetComponentsInChildren<Collider>()) {
      if (c->isTrigger || c->attachedRigidbody() != rb) continue;
      btCollisionShape* shape = Shape(c->shape(), physics_detail::AbsScale(c->transform()));
      if (!shape) continue;
      auto pose = physics_detail::ShapePose(c, go);
      compound->addChildShape(btTransform(physics_detail::ToBt(pose.q), physics_detail::ToBt(pose.p)), shape);
    }
    const float mass = rb->mass;
    btVector3 inertia(0, 0, 0);
    compound->calculateLocalInertia(mass, inertia);
    Car car;
    car.motion = std::make_unique<btDefaultMotionState>(
        btTransform(physics_detail::ToBt(go->transform()->rotation()), physics_detail::ToBt(go->transform()->position())));
    car.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, car.motion.get(), compound.get(), inertia));
    car.body->setActivationState(DISABLE_DEACTIVATION);
    car.body->setLinearVelocity(physics_detail::ToBt(rb->velocity()));
    shapes_.push_back(std::move(compound));
    world_.addRigidBody(car.body.get(), kCar, kStatic | kCar);
    car.vehicle = std::make_unique<btRaycastVehicle>(tuning_, car.body.get(), &raycaster_);
    car.vehicle->setCoordinateSystem(0, 1, 2);
    for (WheelCollider* w : wheels) {
      const Vec3 at = go->transform()->InverseTransformPoint(w->transform()->TransformPoint(w->center));
      btRaycastVehicle::btVehicleTuning t;
      t.m_suspensionStiffness = w->suspensionSpring.spring / (mass / float(wheels.size()));
      t.m_suspensionDamping = w->suspensionSpring.damper / (mass / float(wheels.size()));
      t.m_suspensionCompression = t.m_suspensionDamping;
      t.m_maxSuspensionTravelCm = w->suspensionDistance * 100;
      t.m_frictionSlip = 2;
      t.m_maxSuspensionForce = 1e6f;
      const bool front = at.z > 0;
      car.vehicle->addWheel(physics_detail::ToBt(at), btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspensionDistance,
                            w->radius, t, front);
      car.radius.push_back(w->radius);
    }
    world_.addAction(car.vehicle.get());
    cars_.push_back(std::move(car));
  }

  void Step() {
    for (Car& c : cars_)
      for (int w = 0; w < c.vehicle->getNumWheels(); ++w) {
        const bool driven = !c.vehicle->getWheelInfo(w).m_bIsFrontWheel;
        const float torque = driven && c.body->getLinearVelocity().z() < 25 ? 1200.0f : 0.0f;
        c.vehicle->applyEngineForce(torque / c.radius[size_t(w)], w);
      }
    world_.stepSimulation(0.02f, 0);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btDefaultVehicleRaycaster raycaster_{&world_};
  btRaycastVehicle::btVehicleTuning tuning_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> statics_;
  std::vector<Car> cars_;
  double wheelsDown_ = 0;
};

// Frames of one race that are timed, and the frames a race runs before the timing starts (the
// start's pile-up settled, every racer on the road).
constexpr int kTimedFrames = 1200;
constexpr int kLeadInFrames = 180;

bool RaceOn() { return GameManager::isGaming && !GameManager::isPause; }

// Track 0 from a fresh scene with `racers` on the start grid, played until the race has run for
// the lead-in. Always the same race: a restart replays it from the start. False if it never starts.
// The race's settings store: a real database in a folder of its own, fresh for every start, so its
// transactions and syncs are the ones a player's race costs.
std::unique_ptr<KeyValueStore> g_store;

bool StartRace(int racers) {
  SceneManager::Unload();
  Prefs::Use(nullptr);
  g_store.reset();
  const auto dir = std::filesystem::temp_directory_path() / ("tr-bench-race-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  g_store = std::make_unique<KeyValueStore>((dir / "settings.db").string());
  Prefs::Use(g_store.get());
  Random::Seed(1);
  GameManager::ResetStatics();
  FieldDate::Unload();
  FieldDate::LoadFieldDate();
  FieldDate::FieldList[0].startAICont = racers - 1;
  HarnessOptions o;
  o.autopilot = true;
  RegisterHarnessedGameScene(o);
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
  uint64_t allocations = 0;
  int commits = 0, syncs = 0;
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
    const int commits0 = g_store->commits(), syncs0 = g_store->syncs();
    const uint64_t allocations0 = AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    SceneManager::RunFrame(dt);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocations += AllocationCount() - allocations0;
    commits += g_store->commits() - commits0;
    syncs += g_store->syncs() - syncs0;
    state.SetIterationTime(wall);
    timed += wall;
    // A frame that ended the race has a new scene, whose count started after this frame's step.
    if (PhysicsWorld::Of(*SceneManager::current()) == world) physics += world->stepSeconds() - physics0;
  }
  // Bullet's cars on this race's track, with as many cars as it has racers now.
  double bullet = 0, bulletSpeed = 0, bulletGrounded = 0;
  int bulletCars = 0;
  if (Scene* scene = SceneManager::current(); scene && timed > 0) {
    BulletCars cars(*scene);
    bulletCars = cars.cars();
    bullet = cars.CostPerSimSecond();
    bulletSpeed = cars.MeanSpeed();
    bulletGrounded = cars.wheelsDown();
  }
  SceneManager::Unload();
  Prefs::Use(nullptr);
  g_store.reset();
  Drawable::drawing = true;
  if (timed <= 0) return;
  const double raceSeconds = double(state.iterations()) * dt;
  const double perSimSecond = timed / raceSeconds;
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
  // Beside Bullet's own cars on the same track: the whole race, and the race's physics step alone.
  state.counters["bullet_cars"] = double(bulletCars);
  state.counters["bullet_realtime_factor"] = bullet > 0 ? 1.0 / bullet : 0.0;
  state.counters["bullet_speed"] = bulletSpeed;
  state.counters["bullet_wheels_down"] = bulletGrounded;
  state.counters["ratio_to_bullet"] = bullet > 0 ? perSimSecond / bullet : 0.0;
  state.counters["physics_to_bullet"] = bullet > 0 ? physics / raceSeconds / bullet : 0.0;
  state.counters["allocs_per_s"] = double(allocations) / raceSeconds;
  state.counters["sql_commits_per_s"] = double(commits) / raceSeconds;
  state.counters["fsyncs_per_s"] = double(syncs) / raceSeconds;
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

// A race frame drawn in a 540 x 960 window as the game draws it (the scene, then the UI, to the
// swap), timed frame by frame beside an empty frame (clear and swap) in the same window: the two
// alternate, so whatever else the machine does falls on both alike, and the figures read as "so
// many empty frames". Only frames of a running race are timed; a race that ends is started again
// outside the timing. llvmpipe's thread count is fixed (LP_NUM_THREADS, 2 unless set), or its
// default, one thread per CPU of a shared machine, makes the tail a draw of the scheduler. The
// medians of five runs are shown, with their spread. With TR_RACE_SHOT set to a file name, the
// picture after a few seconds of racing is written there.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

constexpr int kDrawnFrames = 1200;

// Loads track `track` with a fresh game and plays it until the race has run for a second (not
// drawn: the render hook is the caller's to set after).
bool StartDrawnRace(int track) {
  SceneManager::Unload();
  Prefs::Use(nullptr);
  Random::Seed(track);
  GameManager::ResetStatics();
  FieldDate::Unload();
  FieldDate::LoadFieldDate();
  Prefs::SetInt(FieldManager::kTrackKey, track % int(FieldDate::FieldList.size()));
  HarnessOptions o;
  o.autopilot = true;
  RegisterHarnessedGameScene(o);
  SceneManager::clock() = FrameClock();
  SceneManager::LoadScene(1);
  SceneManager::current()->FindObjectOfType<RaceLoop>(true)->startDelay = 0.1f;
  int racing = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    racing = RaceOn() ? racing + 1 : 0;
    if (racing > 60) return true;
    SceneManager::RunFrame(FrameClock::kHeadlessFrameTime);
  }
  return false;
}

void BM_RaceFrameDrawn(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display ($DISPLAY unset)");
    return;
  }
  setenv("LP_NUM_THREADS", "2", 0);  // read when the first context is made
  WindowOptions wo;
  wo.vsync = false;  // the frame's own cost, not the display's pace
  Window window(wo);
  Renderer renderer;
  UiDrawList ui;
  using Clock = std::chrono::steady_clock;
  // The game's own render hook: the scene, the UI over it, the swap; the picture's share of a
  // frame is timed from the hook's start.
  Clock::time_point drawStart, drawEnd;
  bool shot = false;
  int drawCalls = 0, tris = 0;
  auto hook = [&](Scene& s) {
    drawStart = Clock::now();
    renderer.Render(s, window.width(), window.height());
    ui.Clear();
    ui::UiSystem::Get(s).SetScreenSize(window.width(), window.height());
    ui::UiSystem::Get(s).BuildDrawList(ui);
    renderer.DrawUi(ui, window.width(), window.height());
    drawCalls = renderer.stats().drawCalls;
    tris = renderer.stats().triangles;
    if (shot) SaveScreenshot(window, std::getenv("TR_RACE_SHOT"));
    window.Swap();
    drawEnd = Clock::now();
  };
  using ClearColor = void (*)(float, float, float, float);
  using Clear = void (*)(unsigned);
  auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  const int track = int(state.range(0));
  const float dt = FrameClock::kHeadlessFrameTime;
  if (!clearColor || !clear || !StartDrawnRace(track)) {
    state.SkipWithError("no glClear, or the race did not start");
    return;
  }
  SceneManager::SetRenderHook(hook);
  for (int i = 0; i < 120; ++i) {
    shot = i == 119 && std::getenv("TR_RACE_SHOT");
    SceneManager::RunFrame(dt);
  }
  shot = false;
  std::vector<double> game, draw, empty;
  int mostDrawCalls = 0;
  for (auto _ : state) {
    if (!RaceOn()) {
      SceneManager::SetRenderHook(nullptr);
      if (!StartDrawnRace(track)) {
        state.SkipWithError("the race did not start again");
        break;
      }
      SceneManager::SetRenderHook(hook);
    }
    const auto t0 = Clock::now();
    SceneManager::RunFrame(dt);
    const auto t1 = Clock::now();
    game.push_back(std::chrono::duration<double>(t1 - t0).count());
    draw.push_back(std::chrono::duration<double>(drawEnd - drawStart).count());
    mostDrawCalls = std::max(mostDrawCalls, drawCalls);
    // The empty frame, in the same window, right after.
    const auto t2 = Clock::now();
    clearColor(0.2f, 0.3f, 0.4f, 1);
    clear(0x00004000 | 0x00000100);  // colour and depth
    window.Swap();
    empty.push_back(std::chrono::duration<double>(Clock::now() - t2).count());
  }
  SceneManager::SetRenderHook(nullptr);
  SceneManager::Unload();
  state.counters["drawCalls"] = mostDrawCalls;
  state.counters["triangles"] = tris;
  state.counters["p50_ms"] = 1000 * Percentile(game, 0.5);
  state.counters["p99_ms"] = 1000 * Percentile(game, 0.99);
  // The picture alone: the scene, the UI and the swap, without the game's step.
  state.counters["draw_p50_ms"] = 1000 * Percentile(draw, 0.5);
  state.counters["draw_p99_ms"] = 1000 * Percentile(draw, 0.99);
  state.counters["empty_p50_ms"] = 1000 * Percentile(empty, 0.5);
  state.counters["empty_p99_ms"] = 1000 * Percentile(empty, 0.99);
  const double emptyP99 = Percentile(empty, 0.99);
  state.counters["p99_ratio"] = emptyP99 > 0 ? Percentile(game, 0.99) / emptyP99 : 0.0;
  state.counters["draw_p99_ratio"] = emptyP99 > 0 ? Percentile(draw, 0.99) / emptyP99 : 0.0;
}
BENCHMARK(BM_RaceFrameDrawn)
    ->ArgName("track")
    ->Arg(0)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kDrawnFrames)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
