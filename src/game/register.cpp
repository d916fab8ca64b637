/*
 * RegisterGameComponents enters the two manager types into ComponentRegistry itself, under the
 * name strings given here, and calls one Register function per remaining group, so a type added to
 * such a group needs no change in this list.
 */
#include "game/register.h"

#include "engine/scene/prefab.h"
#include "game/ai/register.h"
#include "game/flow/game_manager.h"
#include "game/settings/setting_manager.h"
#include "game/media/audio_register.h"
#include "game/media/effect_register.h"
#include "game/progression/register.h"
#include "game/promo/register.h"
#include "game/sdk/register.h"
#include "game/tutorial/register.h"
#include "game/ui/register.h"

namespace tr {

void RegisterGameComponents() {
  ComponentRegistry::Register<GameManager>("GameManager");
  ComponentRegistry::Register<SettingManager>("SettingManager");
  RegisterGameAudio();
  RegisterEffectComponents();
  RegisterSdkComponents();
  RegisterProgressionComponents();
  RegisterAiComponents();
  RegisterPromoComponents();
  RegisterUiPanelComponents();
  RegisterTutorialComponents();
}

}  // namespace tr
