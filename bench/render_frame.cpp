// Frame cost of the renderer for a scene of N boxes (plus a ground, a camera and a light):
// building the draw queue on the CPU (runs anywhere), and a whole frame through GL into a
// 540 x 960 target (skipped without a display).
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/scene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace tr;

// Lays out a fixed scene that is the same on every call, so runs with equal n compare. The boxes
// stand ten to a row, two units apart: box 23 lands at x = 3 * 2 - 9 = -3, z = 2 * 2 = 4.
std::unique_ptr<Scene> MakeBoxes(int n) {
  auto scene = std::make_unique<Scene>(1, "bench");
  GameObject* ground = scene->CreateObject("ground");
  ground->transform()->SetLocalScale({40, 1, 400});
  ground->AddComponent<MeshRenderer>()->mesh = "plane";
  // "box" is listed twice, so half of each run of four objects are boxes; the index i % 4 below
  // must stay within this array's length.
  const char* meshes[] = {"box", "wedge", "cylinder", "box"};
  for (int i = 0; i < n; ++i) {
    GameObject* go = scene->CreateObject("b");
    go->transform()->SetPosition({float(i % 10) * 2 - 9, 0.5f, float(i / 10) * 2});
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = meshes[i % 4];
    r->color = {float(i % 5) / 5, 0.6f, 0.3f, 1};
  }
  GameObject* cam = scene->CreateObject("camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 6, -12});
  cam->transform()->LookAt({0, 0, 20});
  cam->AddComponent<Camera>();
  scene->CreateObject("sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
  return scene;
}

// Times BuildQueue alone: the scene is made before the loop, and one queue is reused by all
// iterations.
void BM_BuildQueue(benchmark::State& state) {
  auto scene = MakeBoxes(int(state.range(0)));
  Camera* cam = Camera::main();
  RenderQueue q;
  for (auto _ : state) {
    Renderer::BuildQueue(*scene, *cam, q);
    // Reading the count into DoNotOptimize keeps the compiler from dropping the build as unused
    // work.
    benchmark::DoNotOptimize(q.instanceCount());
  }
  state.counters["groups"] = double(q.opaque().size());
}
BENCHMARK(BM_BuildQueue)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Needs a display, so that is checked before the window is made; without one the run is reported
// as skipped.
void BM_RenderFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display ($DISPLAY unset)");
    return;
  }
  // Static because the library calls this function again for each argument: the first call pays
  // for the window and renderer, outside the timed loop, and later ones share them.
  static std::unique_ptr<Window> window;
  static std::unique_ptr<Renderer> renderer;
  if (!window) {
    WindowOptions o;
    o.hidden = true;
    window = std::make_unique<Window>(o);
    renderer = std::make_unique<Renderer>();
  }
  auto scene = MakeBoxes(int(state.range(0)));
  RenderTarget target(540, 960);
  target.Bind();
  for (auto _ : state) {
    renderer->Render(*scene, 540, 960);
    // Inside the timed loop, so the time Finish takes counts as part of the frame.
    renderer->Finish();
  }
  // The screen is bound again before target is destroyed at the end of this function, since the
  // static window and renderer live on.
  RenderTarget::BindScreen();
  state.counters["drawCalls"] = renderer->stats().drawCalls;
  state.counters["triangles"] = renderer->stats().triangles;
}
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
