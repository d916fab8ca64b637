// The game scene's data carries every tuning value of the economy managers (none is left to a
// code default), and the scene built from it hands those values and the currency bar to them.
#include "engine/core/paths.h"
#include "game/progression/develop_manager.h"
#include "game/progression/lucky_box.h"
#include "game/ui/currency_panel.h"
#include "tests/game/track/field_manager_fixture.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace tr::test {
namespace {

const Json* ComponentOf(const Json& node, const std::string& type) {
  if (node.contains("components"))
    for (const Json& c : node["components"])
      if (c.value("type", "") == type) return &c;
  if (node.contains("children"))
    for (const Json& child : node["children"])
      if (const Json* c = ComponentOf(child, type)) return c;
  return nullptr;
}

class SceneTuning : public RaceWorld {};

TEST_F(SceneTuning, EveryEconomyFieldIsSetInTheGameScene) {
  LoadGame();  // registers the components
  std::ifstream in(paths::Assets() + "/scenes/Game.json");
  ASSERT_TRUE(in) << paths::Assets();
  const Json scene = Json::parse(in);
  for (const char* type : {"CurrencyManager", "DevelopManager", "LuckyBoxManager"}) {
    const Json* c = ComponentOf(scene, type);
    ASSERT_NE(c, nullptr) << type;
    const ComponentType* t = ComponentRegistry::Find(type);
    ASSERT_NE(t, nullptr) << type;
    ASSERT_FALSE(t->fields.empty()) << type;
    for (const auto& [key, read] : t->fields) {
      ASSERT_TRUE(c->contains(key)) << type << "." << key << " is not set in the scene";
      if ((*c)[key].is_number()) { EXPECT_GT((*c)[key].get<double>(), 0) << type << "." << key; }
    }
  }
  // What the built scene's managers hold is what the file says.
  const Json& cm = *ComponentOf(scene, "CurrencyManager");
  CurrencyManager* currency = CurrencyManager::Instance;
  ASSERT_NE(currency, nullptr);
  EXPECT_EQ(currency->pickCoinBase, cm["pickCoinBase"].get<int>());
  EXPECT_EQ(currency->freeLittleDiamonMin, cm["freeLittleDiamonMin"].get<int>());
  ASSERT_NE(currency->currencyPanel, nullptr) << "the currency bar is found by its path";
  EXPECT_EQ(DevelopManager::Instance->baseCurrency, ComponentOf(scene, "DevelopManager")->at("baseCurrency").get<int>());
  const Json& lb = *ComponentOf(scene, "LuckyBoxManager");
  EXPECT_EQ(LuckyBoxManager::Instance->probabilityAdd, lb["probabilityAdd"].get<int>());
  EXPECT_EQ(LuckyBoxManager::Instance->luckyBoxPrefab.path, lb["luckyBoxPrefab"].get<std::string>());
}

}  // namespace
}  // namespace tr::test
