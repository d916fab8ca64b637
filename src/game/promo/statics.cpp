/*
 * Clears the shared video, card rotation, splash and dispatcher state of the promotion code in one
 * call.
 */
#include "game/promo/statics.h"

#include "game/promo/splash.h"
#include "game/promo/sqcard_loom.h"
#include "game/promo/video_manager.h"

namespace tr {

void ResetPromoStatics() {
  VideoManager::ResetStatics();
  VideoCardRotation::ResetShared();
  SplashLogic::ResetStatics();
  SqcardLoom::Clear();
}

}  // namespace tr
