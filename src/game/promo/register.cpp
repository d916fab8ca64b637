/*
 * Makes the promotion and rating components known to the component registry under fixed names,
 * together with the splash scene. The registrations run on each call, while a function-local flag
 * lets the statics reset hook be added just once.
 */
#include "game/promo/register.h"

#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "game/promo/native_video.h"
#include "game/promo/splash_manager.h"
#include "game/promo/video_cards.h"
#include "game/rating/rate_panel.h"
#include "game/rating/text_field.h"

namespace tr {

void RegisterPromoComponents() {
  RegisterSplashScene();
  ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
  ComponentRegistry::Register<VideoFrameConfig>("VideoFrameConfig");
  ComponentRegistry::Register<VideoCardPlayerController>("VideoCardPlayerController");
  ComponentRegistry::Register<PlayerController>("PlayerController");
  ComponentRegistry::Register<VideoCanvasController>("VideoCanvasController");
  ComponentRegistry::Register<NativeVideoController>("NativeVideoController");
  ComponentRegistry::Register<TextField>("TextField");
  ComponentRegistry::Register<StarsController>("StarsController");
  ComponentRegistry::Register<ImageLoad>("ImageLoad");
  ComponentRegistry::Register<RatePanelController>("RatePanelController");
  ComponentRegistry::Register<FeedbackRetry>("FeedbackRetry");
  // The rating panel goes with the scene: an offer left open must not outlive it.
  static bool resetInstalled = false;
  // Without the flag, each repeated call would hand SceneManager another copy of the same hook.
  // The flag is set after the hook is added and is not cleared again.
  if (!resetInstalled) {
    SceneManager::AddStaticsReset([] { RatePanelController::ResetStatics(); });
    resetInstalled = true;
  }
}

}  // namespace tr
