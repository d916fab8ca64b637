#include "game/flow/loading_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/promo/splash_manager.h"
#include "game/sdk/kestrove_sdk.h"

namespace tr {

void LoadingManager::Start() {
  KestroveSDK::Init();
  log::Debug("######## init sdk");
}

void LoadingManager::Update() {
  timer += Time::deltaTime();
  if (timer > 0.1f && !async) {
    // The splash, when the remote configuration asks for it, comes before the game scene.
    async = SceneManager::LoadSceneAsync(SplashManager::NextSceneIndex());
    // Held back until the intro is over (already over when the intro is shorter than the wait).
    async->allowSceneActivation = animation && animation->animationName() == "idle2";
  }
  // The intro has played through: loop the idle pose and let the game scene in.
  if (animation && !animation->isPlaying() && animation->animationName() == "idle1") {
    animation->PlayAnimation("idle2", true);
    if (async) async->allowSceneActivation = true;
  }
}

void RegisterLoadingScene() {
  ComponentRegistry::Register<LoadingManager>("LoadingManager");
  SceneManager::Register(0, {"Loading", [] { Templates::Get("Scenes/Loading"); },
                             [](Scene& s) { Templates::Instantiate(s, "Scenes/Loading"); }});
}

}  // namespace tr
