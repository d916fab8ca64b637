/*
 * Keeps one process-wide set of scene state and drives it frame by frame. Recipes, installers,
 * resets and hooks are registered first; a switch then builds a scene from its recipe, and
 * RunFrame walks that scene through input, fixed steps, update, routines and rendering. Loads
 * asked for inside a frame are held back until it has ended, because a switch deletes the scene
 * being walked. Background loads run just the recipe's prepare step on another thread; the switch
 * itself happens in RunFrame.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/prefs.h"

#include <stdexcept>

namespace tr {

namespace {
struct State {
  std::map<int, SceneRecipe> recipes;
  std::vector<std::function<void(Scene&)>> installers;
  std::vector<std::function<void()>> resets;
  std::unique_ptr<Scene> current;
  FrameClock clock;
  std::function<void()> input;
  std::function<void(Scene&)> render;
  // Scene index queued by LoadScene during a frame; -1 means none.
  int pending = -1;
  std::shared_ptr<AsyncSceneLoad> async;
  std::future<void> asyncJob;
  bool inFrame = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void SceneManager::Register(int index, SceneRecipe r) { S().recipes[index] = std::move(r); }
void SceneManager::ClearRegistry() {
  S().recipes.clear();
  S().installers.clear();
}
void SceneManager::AddSystemInstaller(std::function<void(Scene&)> f) { S().installers.push_back(std::move(f)); }
void SceneManager::AddStaticsReset(std::function<void()> f) { S().resets.push_back(std::move(f)); }
void SceneManager::SetInputHook(std::function<void()> f) { S().input = std::move(f); }
void SceneManager::SetRenderHook(std::function<void(Scene&)> f) { S().render = std::move(f); }
Scene* SceneManager::current() { return S().current.get(); }
FrameClock& SceneManager::clock() { return S().clock; }
bool SceneManager::inFrame() { return S().inFrame; }

void SceneManager::Unload() {
  auto& s = S();
  // The job may still be inside a recipe's prepare, so it must end before the scene and the
  // statics go.
  if (s.asyncJob.valid()) s.asyncJob.wait();
  s.async.reset();
  s.pending = -1;
  if (s.current) {
    s.current->Clear();
    s.current.reset();
  }
  for (auto& r : s.resets) r();
}

void SceneManager::SwitchTo(int index) {
  auto& s = S();
  auto it = s.recipes.find(index);
  // Checked before anything is torn down: an unknown index throws with the current scene intact.
  if (it == s.recipes.end()) throw std::runtime_error("no scene registered under index " + std::to_string(index));
  auto next = std::make_unique<Scene>(index, it->second.name);
  if (s.current) {
    // Survivors must move before Clear, which deletes whatever the old scene still owns.
    s.current->HandOverSurvivors(*next);
    s.current->Clear();
    s.current.reset();
  }
  for (auto& r : s.resets) r();
  s.current = std::move(next);
  // Systems go in before build, so they are told of the components it adds.
  for (auto& inst : s.installers) inst(*s.current);
  log::Info("scene {} ({}) loaded", index, it->second.name);
  if (it->second.build) it->second.build(*s.current);
  s.current->EndFrame();
}

void SceneManager::LoadScene(int index) {
  auto& s = S();
  if (s.inFrame) {
    // A later request in the same frame overwrites this one: after 2 and then 3, only 3 is loaded.
    s.pending = index;
    return;
  }
  auto it = s.recipes.find(index);
  if (it != s.recipes.end() && it->second.prepare) it->second.prepare();
  SwitchTo(index);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(int index) {
  auto& s = S();
  // Blocks until the previous job ends, so two prepares never overlap here.
  if (s.asyncJob.valid()) s.asyncJob.wait();
  auto load = std::make_shared<AsyncSceneLoad>();
  load->index = index;
  s.async = load;
  auto it = s.recipes.find(index);
  std::function<void()> prepare = it != s.recipes.end() ? it->second.prepare : nullptr;
  s.asyncJob = std::async(std::launch::async, [load, prepare] {
    try {
      if (prepare) prepare();
    } catch (const std::exception& e) {
      log::Error("background load of scene {} failed: {}", load->index, e.what());
    }
    // Set after a logged failure too, so the switch still goes ahead.
    load->prepared = true;
  });
  return load;
}

void SceneManager::RunFrame(float realSeconds) {
  auto& s = S();
  Time::Use(&s.clock);
  FramePlan plan = s.clock.BeginFrame(realSeconds);
  // A frame that throws is over too: left set, the flag would turn every later LoadScene into a
  // queued one that no frame ever runs.
  struct FrameFlag {
    bool& f;
    explicit FrameFlag(bool& flag) : f(flag) { f = true; }
    ~FrameFlag() {
      f = false;
      // Covers a throw in the middle of a fixed step, which skips the reset in the loop.
      Time::inFixedStep = false;
    }
  };
  {
    FrameFlag flag(s.inFrame);
    if (s.input) s.input();
    Scene* sc = s.current.get();
    if (sc) {
      for (int i = 0; i < plan.fixedSteps; ++i) {
        Time::inFixedStep = true;
        sc->RunStarts();
        sc->FixedUpdate();
        sc->SystemsFixedStep(FrameClock::kFixedDeltaTime);
        Time::inFixedStep = false;
      }
      // Needed even after fixed steps: there may have been 0, and Update skips components not yet
      // started.
      sc->RunStarts();
      sc->Update();
      sc->TickRoutines(s.clock.time(), s.clock.unscaledTime());
      sc->LateUpdate();
      sc->SystemsLateFrame();
      if (s.render) s.render(*sc);
      sc->EndFrame();
    }
  }
  Prefs::Commit();  // what the frame changed is durable once it has ended
  if (s.async && s.async->prepared && s.async->allowSceneActivation && !s.async->isDone) {
    auto load = s.async;
    SwitchTo(load->index);
    load->isDone = true;
    s.async.reset();
  }
  if (s.pending >= 0) {
    int idx = s.pending;
    // Cleared first, so a switch that throws is not tried again every frame. If an async load to 2
    // was also ready, 2 is built above and then replaced by this one.
    s.pending = -1;
    auto it = s.recipes.find(idx);
    if (it != s.recipes.end() && it->second.prepare) it->second.prepare();
    SwitchTo(idx);
  }
}

}  // namespace tr
