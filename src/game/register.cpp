#include "game/register.h"

#include "engine/scene/prefab.h"
#include "game/ai/register.h"
#include "game/flow/game_manager.h"
#include "game/settings/setting_manager.h"
#include "game/media/audio_register.h"
#include "game/media/effect_register.h"
#include "game/media/lucky_box_pick_effect.h"
#include "game/progression/register.h"
#include "game/promo/register.h"
#include "game/sdk/register.h"
#include "game/tutorial/register.h"
#include "game/ui/register.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"

namespace tr {

void RegisterGameComponents() {
  ComponentRegistry::Register<GameManager>("GameManager");
  ComponentRegistry::Register<SettingManager>("SettingManager");
  RegisterGameAudio();
  RegisterEffectComponents();
  // The lucky box burst follows the player's car, above it where the rank label sits.
  LuckyBoxPickEffect::locatePlayer = [] {
    Player* p = Player::GetPlayer();
    if (!p || !p->car) return LuckyBoxPickEffect::PlayerAnchor{};
    return LuckyBoxPickEffect::PlayerAnchor{p->transform(), p->car->rankingToCar};
  };
  RegisterSdkComponents();
  RegisterProgressionComponents();
  RegisterAiComponents();
  RegisterPromoComponents();
  RegisterUiPanelComponents();
  RegisterTutorialComponents();
}

}  // namespace tr
