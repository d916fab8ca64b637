// Scene loading by index, the background load whose activation is held back, statics reset on
// teardown, and the frame loop that drives the current scene in the engine's fixed order:
//   input -> fixed steps (FixedUpdate, systems' step and callbacks) -> Update -> routines
//   -> LateUpdate -> systems' late frame -> render -> end of frame (destructions, creations,
//   the settings store's commit, scene switch).
#pragma once
#include "engine/core/frame_clock.h"
#include "engine/scene/scene.h"

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>

namespace tr {

// How a scene is made: `prepare` may run on a background thread (parsing files and the like),
// `build` fills the new scene on the main thread.
struct SceneRecipe {
  std::string name;
  std::function<void()> prepare;
  std::function<void(Scene&)> build;
};

// A background scene load. The scene switches once it is prepared and activation is allowed.
struct AsyncSceneLoad {
  int index = -1;
  bool allowSceneActivation = true;
  std::atomic<bool> prepared{false};
  bool isDone = false;
  // 0 to 0.9 while preparing, 0.9 while waiting for activation, 1 once switched.
  float progress() const { return isDone ? 1.0f : (prepared ? 0.9f : 0.0f); }
};

class SceneManager {
 public:
  static void Register(int index, SceneRecipe recipe);
  static void ClearRegistry();
  // Called on every new scene before it is built (engine systems add themselves here).
  static void AddSystemInstaller(std::function<void(Scene&)> f);
  // Called after a scene has been torn down: every static that must not outlive it is reset.
  static void AddStaticsReset(std::function<void()> f);

  // Loads at the end of the current frame (at once when no frame is running).
  static void LoadScene(int index);
  static std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int index);
  // Tears the current scene down (tests use this to drop a whole scene).
  static void Unload();

  static Scene* current();
  static FrameClock& clock();

  // Per-frame hooks of the host: input polling before the steps, rendering after LateUpdate.
  static void SetInputHook(std::function<void()> f);
  static void SetRenderHook(std::function<void(Scene&)> f);

  // Runs one frame of `realSeconds` wall time.
  static void RunFrame(float realSeconds);
  static bool inFrame();

 private:
  static void SwitchTo(int index);
};

}  // namespace tr
