// The home panel from its layout: upgrade statuses to buttons, process and cost texts, the
// pulses after a race, the start control and its invitation, badges, navigation, the back key
// and the development buttons.
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/lucky_box.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/ui/setting_panel.h"
#include "engine/input/input.h"
#include "tests/game/ui/garage_world.h"
#include "tests/game/ui/home_world.h"

namespace tr::test {
namespace {

TEST(HomeTexts, ProcessIsTenPointsALevelAndCostIsThousandsWithOneDecimal) {
  const std::pair<int, const char*> process[] = {{0, "100%"}, {3, "130%"}, {12, "220%"}};
  for (auto& [level, s] : process) EXPECT_EQ(MainPanel::ProcessText(level), s) << level;
  const std::pair<int, const char*> cost[] = {{1500, "1.5K"}, {300, "0.3K"}, {0, "0.0K"},   {40, "0.0K"},
                                              {50, "0.1K"},   {250, "0.3K"}, {1250, "1.3K"}, {99949, "99.9K"},
                                              {99950, "100.0K"}, {123456, "123.5K"}};
  for (auto& [v, s] : cost) EXPECT_EQ(MainPanel::CostText(v), s) << v;
}

class Home : public HomeWorld {
 protected:
  std::string ChildText(Component* c) { return c->gameObject()->GetComponentInChildren<ui::Text>(true)->text; }
  std::string ChildText(GameObject* g) { return g->GetComponentInChildren<ui::Text>(true)->text; }
};

TEST_F(Home, PrepareOpensTheHomePanelOverTheHudWithTheBar) {
  EXPECT_TRUE(home->is_active);
  EXPECT_TRUE(hud->is_active);
  EXPECT_TRUE(bar->is_active);
  EXPECT_TRUE(Shown(home->bottom));
  // Only the home panel went on the back-key stack.
  ASSERT_EQ(UIManager::Instance->stack.size(), 1u);
  EXPECT_EQ(UIManager::Instance->stack.back(), home);
}

// The back key on the home panel asks whether to quit; staying puts the player back on the home
// panel with the key working as before, every time.
TEST_F(Home, TheBackKeyAsksWhetherToQuitAndStayingReturnsHome) {
  auto* quit = dynamic_cast<ExitPanel*>(UIManager::GetPanel("ExitPanel"));
  ASSERT_NE(quit, nullptr);
  auto& stack = UIManager::Instance->stack;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Back();
    Seconds(0.5f);
    EXPECT_TRUE(quit->is_active);
    EXPECT_TRUE(Shown(quit->exitBtn));
    EXPECT_TRUE(home->is_active);  // under the dialog
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.back(), quit);
    ASSERT_TRUE(quit->closeBtn->Click());
    Seconds(0.5f);
    EXPECT_FALSE(quit->is_active);
    EXPECT_TRUE(home->is_active);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.back(), home);
  }
  // During a race the home panel is gone and the key does not ask.
  home->startBtn->Click();
  Seconds(0.5f);
  ASSERT_FALSE(home->is_active);
  Back();
  EXPECT_FALSE(quit->is_active);
}

TEST_F(Home, StatusesShowOneButtonAndOtherValuesChangeNothing) {
  struct Case {
    int status;
    bool coinBuy, adBuy, cannot, max;
  };
  const Case cases[] = {{1, true, false, false, false},
                        {2, false, true, false, false},
                        {-1, false, false, true, false},
                        {-2, false, false, false, true},
                        {0, false, false, false, true},  // unchanged from the case before
                        {7, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    home->SetCoinValueBtnStatus(c.status);
    home->SetFilpBoostBtnStatus(c.status);
    EXPECT_EQ(Shown(home->coinValueBtnCoinBuy), c.coinBuy);
    EXPECT_EQ(Shown(home->coinValueBtnADBuy), c.adBuy);
    EXPECT_EQ(Shown(home->coinValueCannotBuy), c.cannot);
    EXPECT_EQ(Shown(home->coinValueLevelMax), c.max);
    EXPECT_EQ(Shown(home->filpBoostBtnCoinBuy), c.coinBuy);
    EXPECT_EQ(Shown(home->filpBoostBtnADBuy), c.adBuy);
    EXPECT_EQ(Shown(home->filpBoostCannotBuy), c.cannot);
    EXPECT_EQ(Shown(home->filpBoostLevelMax), c.max);
  }
}

TEST_F(Home, TrackTextsGoToTheProcessTheBuyButtonAndTheGreyedPrice) {
  home->SetCoinValueDevelopInfo(3, 1500);
  home->SetFilpBoostDevelopInfo(0, 300);
  EXPECT_EQ(home->coinValueProcess->text, "130%");
  EXPECT_EQ(ChildText(home->coinValueBtnCoinBuy), "1.5K");
  EXPECT_EQ(ChildText(home->coinValueCannotBuy), "1.5K");
  EXPECT_EQ(home->filpBosstProcess->text, "100%");
  EXPECT_EQ(ChildText(home->filpBoostBtnCoinBuy), "0.3K");
  EXPECT_EQ(ChildText(home->filpBoostCannotBuy), "0.3K");
}

TEST_F(Home, ManagerKeepsTheButtonsOnTheLiveStatusBetweenRacesOnly) {
  // No coins: both tracks greyed; enough for the coin value only: its buy button shows.
  Frame();
  EXPECT_TRUE(Shown(home->coinValueCannotBuy));
  CurrencyManager::SetCoinCount(develop->coinLevelUpCoin());
  Frame();
  EXPECT_EQ(Shown(home->coinValueBtnCoinBuy), develop->CoinValueLevelUpStatus() == 1);
  EXPECT_TRUE(Shown(home->coinValueBtnCoinBuy));
  gm->OnGameStart();
  CurrencyManager::SetCoinCount(0);
  Frame();
  EXPECT_TRUE(Shown(home->coinValueBtnCoinBuy)) << "the status is frozen during a race";
}

TEST_F(Home, BuyingWithCoinsRaisesTheLevelAndShowsTheNewCostAndBalance) {
  const int cost = develop->coinLevelUpCoin();
  CurrencyManager::SetCoinCount(cost + 5);
  Frame();
  ASSERT_TRUE(home->coinValueBtnCoinBuy->Click());
  EXPECT_EQ(DevelopManager::coinValueLevel(), 1);
  EXPECT_EQ(CurrencyManager::coinCount(), 5);
  EXPECT_EQ(bar->coin->text, "5");  // spending shows at once
  EXPECT_EQ(home->coinValueProcess->text, "110%");
  EXPECT_EQ(ChildText(home->coinValueCannotBuy), MainPanel::CostText(develop->coinLevelUpCoin()));
  EXPECT_TRUE(Shown(home->coinLevelUpEffect));
  Seconds(1);
  EXPECT_FALSE(Shown(home->coinLevelUpEffect));
  Frame();
  EXPECT_TRUE(Shown(home->coinValueCannotBuy));
}

TEST_F(Home, OnlyTheAffordableBlockPulsesAfterARaceAndStaysLarger) {
  DevelopManager::SetFilpBoostLevel(2);
  CurrencyManager::SetCoinCount(develop->coinLevelUpCoin());
  ASSERT_LT(CurrencyManager::coinCount(), DevelopManager::filpLevelUpCoin()) << "the table made both affordable";
  gm->OnGameStart();
  gm->OnGameEnd(true);
  Seconds(1.1f);
  gm->OnGameOver();  // prepare reopens the home panel
  EXPECT_TRUE(home->coinPulse().IsRunning());
  EXPECT_FALSE(home->filpPulse().IsRunning());
  Seconds(0.5f);
  EXPECT_NEAR(home->coinValueObj->transform()->localScale().x, 1.1f, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(home->coinValueObj->transform()->localScale().x, 1.0f, 1e-3f);
  Seconds(0.6f);
  EXPECT_FALSE(home->coinPulse().IsRunning());
  EXPECT_EQ(home->coinValueObj->transform()->localScale(), Vec3(1.1f));
  EXPECT_EQ(home->filpValueObj->transform()->localScale(), Vec3(1));
  EXPECT_FALSE(develop->scaleAfterGaming);
  // Back from another screen without a race: nothing pulses, the block is put back.
  home->ClosePanel();
  Seconds(1.1f);
  home->OpenPanel();
  EXPECT_FALSE(home->coinPulse().IsRunning());
  EXPECT_EQ(home->coinValueObj->transform()->localScale(), Vec3(1));
}

TEST_F(Home, StartButtonStartsTheRaceOnceAndTheHomeScreenGives) {
  const int played = GameManager::playGameTimes();
  ASSERT_TRUE(home->startBtn->Click());
  EXPECT_TRUE(GameManager::isGaming);
  EXPECT_FALSE(home->is_active);
  EXPECT_FALSE(bar->is_active);
  EXPECT_TRUE(hud->is_active);
  home->startBtn->Click();  // a second tap while the panel slides away
  EXPECT_EQ(GameManager::playGameTimes(), played + 1);
  Seconds(1.1f);
  EXPECT_FALSE(home->gameObject()->activeSelf());
}

TEST_F(Home, FingerPressesAndRisesWhileTheHintBlinks) {
  // One frame has run since the opening.
  Transform* f = home->finger->transform();
  EXPECT_NEAR(f->localScale().x, 1.3f, 0.02f);
  EXPECT_NEAR(f->localPosition().y, home->fingerFrom.y - 20, 1.0f);
  EXPECT_NEAR(home->holdTip->alpha(), 1, 0.03f);
  Seconds(0.5f);
  EXPECT_NEAR(f->localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(f->localPosition().y, home->fingerFrom.y, 1e-3f);
  EXPECT_NEAR(home->holdTip->alpha(), 0.5f, 0.03f);
  Seconds(0.3f + 0.25f);  // 1.05 s: half through the fade-out after the pause
  EXPECT_NEAR(home->finger->alpha(), 0.5f, 0.05f);
  EXPECT_NEAR(f->localScale().x, 1.0f, 1e-4f);
  Seconds(0.27f);  // 1.32 s: the loop has started over, pressed again
  EXPECT_NEAR(f->localScale().x, 1.3f, 0.03f);
  EXPECT_NEAR(home->finger->alpha(), 1.0f, 1e-4f);
  Seconds(0.18f);  // 1.5 s: the hint is on its way back up
  EXPECT_NEAR(home->holdTip->alpha(), 0.5f, 0.03f);
}

TEST_F(Home, BadgeOfTheShopFollowsTheFreeDiamonds) {
  Frame();
  EXPECT_EQ(Shown(home->newBuy), currency->HasNewFreeDiamon());
  scene().DestroyImmediate(currency->gameObject());
  Frame();
  EXPECT_FALSE(Shown(home->newBuy));
  EXPECT_FALSE(Shown(home->newCarage));  // no vehicles manager: nothing to buy
}

TEST_F(Home, DevelopmentButtonsStayHiddenInShippedBuilds) {
  for (ui::Button* b : {home->changeField, home->changeMission, home->luckBox}) {
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(Shown(b));
    EXPECT_FALSE(b->Click());
  }
}

class DevHome : public Home {
 protected:
  void SetUp() override {
    dev = true;
    Home::SetUp();
  }
};

TEST_F(DevHome, DevelopmentButtonsShowAndAskForALuckyBox) {
  for (ui::Button* b : {home->changeField, home->changeMission, home->luckBox}) EXPECT_TRUE(Shown(b));
  LuckyBoxManager::hasCreate = false;
  EXPECT_TRUE(home->luckBox->Click());
  EXPECT_TRUE(LuckyBoxManager::hasCreate);
  LuckyBoxManager::hasCreate = false;
}

class TutorialHome : public Home {
 protected:
  void SetUp() override {
    RookieGuideManager::isAcitve = true;
    Home::SetUp();
  }
  void TearDown() override {
    Home::TearDown();
    RookieGuideManager::isAcitve = false;
  }
};

TEST_F(TutorialHome, LowerBarIsHiddenDuringTheTutorial) {
  EXPECT_TRUE(home->is_active);
  EXPECT_FALSE(Shown(home->bottom));
  // The bar's "+" would lead off to the shop as the hidden shop button would: it is hidden too.
  Frame();
  EXPECT_FALSE(Shown(bar->coinPlus));
  EXPECT_FALSE(Shown(bar->diamonPlus));
}

// The home panel of the real game scene: the screens it leads to talk to the scene's managers.
class HomeInTheGame : public GarageWorld {
 protected:
  void SetUp() override {
    GarageWorld::SetUp();
    home = MainPanel::Get();
    hud = GamingPanel::Get();
    ASSERT_TRUE(home && hud);
    ASSERT_TRUE(home->is_active);
  }
  void TearDown() override {
    Input::Reset();
    GarageWorld::TearDown();
  }
  // The back key held for one frame and released in the next.
  void Back() {
    for (bool held : {true, false}) {
      InputSample in;
      if (held) in.Hold(KeyCode::Escape);
      Input::SetSimulated(in);
      Input::BeginFrame(1.0f / 60.0f);
      Frame();
      Input::EndFrame();
    }
  }
  MainPanel* home = nullptr;
  GamingPanel* hud = nullptr;
};

TEST_F(HomeInTheGame, NavigationButtonsOpenTheirScreensInPlaceOfTheHome) {
  struct Case {
    ui::Button* MainPanel::*button;
    const char* target;
  };
  const Case cases[] = {{&MainPanel::carageBtn, "CaragePanel"},
                        {&MainPanel::missionBtn, "MissionPanel"},
                        {&MainPanel::settingBtn, "SettingPanel"},
                        {&MainPanel::buyBtn, "OffersPanel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    UIPanelBase* target = UIManager::GetPanel(c.target);
    if (!target) continue;  // a screen this build does not have: the home panel stays
    ASSERT_TRUE((home->*c.button)->Click());
    EXPECT_TRUE(target->is_active);
    EXPECT_FALSE(home->is_active);
    EXPECT_FALSE(hud->is_active);
    UIManager::ClosePanel(c.target);
    home->OpenPanel();
    UIManager::OpenPanel("GamingPanel");
    Seconds(1.1f);
  }
}

TEST_F(HomeInTheGame, GarageButtonClosesTheHudAndHomeAndOpensTheGarage) {
  UIPanelBase* garage = UIManager::GetPanel("CaragePanel");
  if (!garage) GTEST_SKIP() << "no garage in this scene";
  home->carageBtn->Click();
  EXPECT_FALSE(home->is_active);
  EXPECT_FALSE(hud->is_active);
  EXPECT_TRUE(garage->is_active);
  // Closing the HUD popped the top entry (the home panel's); the garage is on its own now.
  auto& stack = UIManager::Instance->stack;
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack[0], garage);
}

// Each visit ends with the back key on the home panel alone: a trip must not leave the home
// panel's old entry under the new one, or the stack grows a step with every visit.
TEST_F(HomeInTheGame, RoundTripsThroughEachScreenLeaveOnlyTheHomeOnTheBackStack) {
  const std::pair<ui::Button* MainPanel::*, const char*> trips[] = {{&MainPanel::carageBtn, "CaragePanel"},
                                                                    {&MainPanel::missionBtn, "MissionPanel"},
                                                                    {&MainPanel::settingBtn, "SettingPanel"},
                                                                    {&MainPanel::buyBtn, "OffersPanel"}};
  auto& stack = UIManager::Instance->stack;
  for (int round = 0; round < 2; ++round)
    for (auto& [button, name] : trips) {
      SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
      UIPanelBase* target = UIManager::GetPanel(name);
      if (!target) continue;
      ASSERT_TRUE((home->*button)->Click());
      Seconds(1.1f);
      ASSERT_FALSE(stack.empty());
      EXPECT_EQ(stack.back(), target);
      Back();
      Seconds(1.1f);
      EXPECT_TRUE(home->is_active);
      ASSERT_EQ(stack.size(), 1u);
      EXPECT_EQ(stack.back(), home);
    }
}

}  // namespace
}  // namespace tr::test
