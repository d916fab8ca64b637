/*
 * Puts the static state of the promotion and rating code back to fixed values in one call, for
 * scene teardown and tests.
 */
#include "game/promo/promo_reset.h"

#include "game/promo/native_video.h"
#include "game/promo/splash.h"
#include "game/promo/splash_manager.h"
#include "game/promo/video_cards.h"
#include "game/rating/rate_panel.h"
#include "game/rating/text_field.h"
#include "game/promo/sqcard_loom.h"
#include "game/promo/video_manager.h"

namespace tr {

void ResetPromoStatics() {
  VideoManager::ResetStatics();
  VideoCardRotation::ResetShared();
  SplashLogic::ResetStatics();
  SqcardLoom::Clear();
  VideoCloudAttributeMessage::Reset();
  PlayerController::leftIntervalTimes = 1;
  // VideoCanvasController::Awake takes this pointer only while it is null.
  VideoCanvasController::Instance = nullptr;
  SplashManager::Label.clear();
  RatePanelController::ResetStatics();
  TextField::keyboardHeight = 0;
}

}  // namespace tr
