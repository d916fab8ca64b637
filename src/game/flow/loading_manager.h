// LoadingManager: the only component of the loading scene. Starts the native SDK, loads the game
// scene in the background and lets it in once the logo's intro ("idle1") has played through.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/skeleton_animation.h"

#include <memory>

namespace tr {

class LoadingManager : public Component {
 public:
  // Set in the scene: the animated logo.
  ui::SkeletonAnimation* animation = nullptr;

  float timer = 0;
  std::shared_ptr<AsyncSceneLoad> async;

  void Start() override;
  void Update() override;

  static void Reflect(Fields<LoadingManager>& f) { f("animation", &LoadingManager::animation); }
};

// Registers the loading scene as scene 0 and its component types.
void RegisterLoadingScene();

}  // namespace tr
