/*
 * Makes the panels known to the engine by name: component types go into ComponentRegistry and
 * click handlers into UiActions. It is one function, whose component part runs on every call while
 * the click part is guarded against a second run.
 */
#include "game/ui/register.h"

#include "engine/scene/prefab.h"
#include "engine/ui/actions.h"
#include "game/ui/carage_panel.h"
#include "game/ui/currency_panel.h"
#include "game/ui/gaming_panel.h"
#include "game/ui/lucky_award_panel.h"
#include "game/ui/main_panel.h"
#include "game/ui/mission_panel.h"
#include "game/ui/offer_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/reborn_panel.h"
#include "game/ui/setting_panel.h"
#include "game/ui/settlement_panel.h"
#include "game/ui/sprite_art.h"
#include "game/ui/ui_manager.h"

namespace tr {

void RegisterUiPanelComponents() {
  RegisterSpriteArt();
  // The string is the key the type is registered under, so renaming a class does not by itself
  // change the name that other data has to use for it.
  ComponentRegistry::Register<UIManager>("UIManager");
  ComponentRegistry::Register<PanelAni>("PanelAni");
  ComponentRegistry::Register<CurrencyPanel>("CurrencyPanel");
  ComponentRegistry::Register<UICurrencyCollect>("UICurrencyCollect");
  ComponentRegistry::Register<UIJumpOutComp>("UIJumpOutComp");
  ComponentRegistry::Register<CaragePanel>("CaragePanel");
  ComponentRegistry::Register<UIDragComp>("UIDragComp");
  ComponentRegistry::Register<Model3DObj>("Model3DObj");
  ComponentRegistry::Register<OfferPanel>("OfferPanel");
  ComponentRegistry::Register<MissionPanel>("MissionPanel");
  ComponentRegistry::Register<MissionContant>("MissionContant");
  ComponentRegistry::Register<LuckyAwardPanel>("LuckyAwardPanel");
  ComponentRegistry::Register<SettingPanel>("SettingPanel");
  ComponentRegistry::Register<CleanDataPanel>("CleanDataPanel");
  ComponentRegistry::Register<GDPRPanel>("GDPRPanel");
  ComponentRegistry::Register<ExitPanel>("ExitPanel");
  ComponentRegistry::Register<LegalPanel>("LegalPanel");
  ComponentRegistry::Register<TestUIPanel>("TestUIPanel");
  ComponentRegistry::Register<MainPanel>("MainPanel");
  ComponentRegistry::Register<GamingPanel>("GamingPanel");
  ComponentRegistry::Register<SettlementPanel>("SettlementPanel");
  ComponentRegistry::Register<RebornPanel>("RebornPanel");
  // Click bindings the layouts name (once: the table keeps every registration).
  if (ui::UiActions::Known("OnStartBtnClick")) return;
  // OnStartBtnClick doubles as the marker for the whole group: once it is known, the bindings
  // below are skipped with it. A new binding belongs after that check, and this name has to stay
  // registered here.
  ui::UiActions::Register<MainPanel>("OnStartBtnClick", &MainPanel::OnStartBtnClick);
  ui::UiActions::Register<GamingPanel>("OnClickRebornStart", &GamingPanel::OnClickRebornStart);
}

}  // namespace tr
