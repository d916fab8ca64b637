/*
 * Binds the currency, upgrade, mission and lucky box component types to string names in the
 * engine's ComponentRegistry; each string repeats its class name, so renaming a class does not
 * change the registered name.
 */
#include "game/progression/register.h"

#include "engine/scene/prefab.h"
#include "game/progression/currency_manager.h"
#include "game/progression/develop_manager.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"

namespace tr {

void RegisterProgressionComponents() {
  ComponentRegistry::Register<CurrencyManager>("CurrencyManager");
  ComponentRegistry::Register<DevelopManager>("DevelopManager");
  ComponentRegistry::Register<MissionManager>("MissionManager");
  ComponentRegistry::Register<LuckyBoxManager>("LuckyBoxManager");
  ComponentRegistry::Register<LuckyBoxPoint>("LuckyBoxPoint");
  ComponentRegistry::Register<LuckyBoxComp>("LuckyBoxComp");
  ComponentRegistry::Register<LuckyBoxAni>("LuckyBoxAni");
}

}  // namespace tr
