#include "game/promo/register.h"

#include "engine/scene/prefab.h"
#include "game/promo/splash_manager.h"
#include "game/rating/rate_panel.h"
#include "game/rating/text_field.h"

namespace tr {

void RegisterPromoComponents() {
  RegisterSplashScene();
  ComponentRegistry::Register<TextField>("TextField");
  ComponentRegistry::Register<StarsController>("StarsController");
  ComponentRegistry::Register<ImageLoad>("ImageLoad");
  ComponentRegistry::Register<RatePanelController>("RatePanelController");
}

}  // namespace tr
