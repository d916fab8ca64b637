// Cost of one physics step with 1, 8, 16 and 32 car-like bodies (the physics test scenes' car: a
// box on four wheel colliders) driving on a long flat surface: the baseline of the game's real-time factor.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/register.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace tr;

struct Track {
  Scene scene{1, "physics-bench"};
  PhysicsWorld* world = nullptr;
  struct Car {
    Rigidbody* rb;
    std::vector<WheelCollider*> front;
  };
  std::vector<Car> cars;

  explicit Track(int count) {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    world = scene.AddSystem(std::make_unique<PhysicsWorld>(scene));
    GameObject* road = scene.CreateObject("Road");
    road->layer = 9;
    road->transform()->SetPosition({0, -0.5f, 2000});
    road->AddComponent<BoxCollider>()->size = {200, 1, 4200};
    // Eight lanes 4 apart, rows 12 apart: cars never touch one another.
    for (int i = 0; i < count; ++i) {
      Vec3 at(-14.0f + 4.0f * float(i % 8), 0.8f, 12.0f * float(i / 8));
      GameObject* go = Templates::Instantiate(scene, "Scenes/physics_test/car", at, Quat(1, 0, 0, 0));
      Car c{go->GetComponent<Rigidbody>(), {}};
      for (const char* w : {"Wheels/FL", "Wheels/FR"})
        c.front.push_back(go->transform()->Find(w)->gameObject()->GetComponent<WheelCollider>());
      cars.push_back(c);
    }
    scene.EndFrame();
    for (int i = 0; i < 50; ++i) world->FixedStep(0.02f);  // settle on the springs
  }

  // Holds each car near 20 m/s and brings it back before the end of the road.
  void Drive() {
    for (Car& c : cars) {
      float torque = c.rb->velocity().z < 20 ? 1500.0f : 0.0f;
      for (WheelCollider* w : c.front) w->motorTorque = torque;
      Transform* t = c.rb->transform();
      if (t->position().z > 3800) t->SetPosition(t->position() - Vec3(0, 0, 3600));
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Track track(int(state.range(0)));
  for (auto _ : state) {
    track.Drive();
    track.world->FixedStep(0.02f);
  }
  state.counters["bodies"] = double(state.range(0));
  // Simulated seconds per wall-clock second for the physics alone.
  state.counters["realtime_factor"] = benchmark::Counter(0.02 * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
