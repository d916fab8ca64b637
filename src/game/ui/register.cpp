#include "game/ui/register.h"

#include "engine/scene/prefab.h"
#include "game/ui/currency_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"

namespace tr {

void RegisterUiPanelComponents() {
  ComponentRegistry::Register<UIManager>("UIManager");
  ComponentRegistry::Register<PanelAni>("PanelAni");
  ComponentRegistry::Register<CurrencyPanel>("CurrencyPanel");
  ComponentRegistry::Register<UICurrencyCollect>("UICurrencyCollect");
  ComponentRegistry::Register<UIJumpOutComp>("UIJumpOutComp");
}

}  // namespace tr
