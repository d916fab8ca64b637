// The game canvas from its layout (UI manager, race HUD, home panel, currency bar) in a headless
// scene with the race and economy managers the panels talk to.
#pragma once
#include "engine/scene/prefab.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/shared/global_util.h"
#include "game/progression/currency_manager.h"
#include "game/progression/develop_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/gaming_panel.h"
#include "game/ui/main_panel.h"
#include "game/ui/register.h"
#include "tests/game/ui/panel_world.h"

namespace tr::test {

class HomeWorld : public PanelWorld {
 protected:
  void SetUp() override {
    PanelWorld::SetUp();
    GlobalUtil::SetDevRun(dev);
    GameManager::ResetStatics();
    GameLogManager::SetIsAgreeGDPR(true);
    RegisterRaceComponents();  // the canvas holds every panel, the garage's models too
    CurrencyManager::SetCoinCount(coins);
    GameObject* managers = scene().CreateObject("Managers");
    managers->SetConstructing(true);
    currency = managers->AddComponent<CurrencyManager>();
    develop = managers->AddComponent<DevelopManager>();
    gm = managers->AddComponent<GameManager>();
    managers->SetConstructing(false);
    root = Templates::Instantiate(scene(), "UI/GameCanvas");
    home = MainPanel::Get();
    hud = GamingPanel::Get();
    bar = CurrencyPanel::Get();
    ASSERT_TRUE(home && hud && bar);
    currency->currencyPanel = bar;  // as the game scene sets it
    Frame();  // Start: the first prepare opens the home panel
  }
  void TearDown() override {
    GlobalUtil::SetDevRun(false);
    PanelWorld::TearDown();
  }
  void Seconds(float s) { Frames(int(s / 0.02f + 0.5f)); }
  static bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

  bool dev = false;
  int coins = 0;
  GameObject* root = nullptr;
  CurrencyManager* currency = nullptr;
  DevelopManager* develop = nullptr;
  GameManager* gm = nullptr;
  MainPanel* home = nullptr;
  GamingPanel* hud = nullptr;
  CurrencyPanel* bar = nullptr;
};

}  // namespace tr::test
