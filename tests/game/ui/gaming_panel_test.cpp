// The race HUD from its layout: the "+N" coin label's timeline, the FLIP BOOST text, the place
// and its pulse, the progress bar between races, and the revive prompt over the frozen race.
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "tests/game/ui/home_world.h"

#include <algorithm>

namespace tr::test {
namespace {

TEST(HudTexts, BoostTextNamesTheFlipsInARowFromTwoOn) {
  const std::pair<int, const char*> cases[] = {{0, "FLIP BOOST "}, {1, "FLIP BOOST "}, {2, "FLIP BOOST x2"},
                                               {3, "FLIP BOOST x3"}, {12, "FLIP BOOST x12"}};
  for (auto& [n, s] : cases) EXPECT_EQ(GamingPanel::BoostText(n), s) << n;
}

class Hud : public HomeWorld {
 protected:
  void SetUp() override {
    HomeWorld::SetUp();
    // The player's car, bare: the "+N" label starts from it.
    GameObject* go = scene().CreateObject("Player");
    go->transform()->SetPosition(Vec3(0, 0, 50));
    Player* p = go->AddComponent<Player>();
    p->car = go->AddComponent<Vehicles>();
    Player::SetPlayer(p);
    home->startBtn->Click();
    Frame();
  }
  // Coins as a pickup pays them: the running sum goes to the label.
  void Pickup(int n) { currency->OnGetCoinWhenGaming(n, true); }
  ui::Text* label() const { return hud->coinObject; }
  float LabelX() const { return label()->transform()->localPosition().x; }
};

TEST_F(Hud, GainsCloseTogetherShareOneLabelThatMovesHoldsAndFades) {
  Pickup(5);
  const float x0 = LabelX();
  EXPECT_TRUE(Shown(label()));
  EXPECT_EQ(label()->text, "+5");
  Seconds(0.2f);
  Pickup(3);
  Frame();
  EXPECT_EQ(label()->text, "+8");
  Seconds(0.26f);  // 0.48 s
  EXPECT_TRUE(hud->coinMove.IsRunning());
  EXPECT_LT(LabelX(), x0 + 100);
  Seconds(0.06f);  // 0.54 s: holding at the end of its path
  EXPECT_FALSE(hud->coinMove.IsRunning());
  EXPECT_TRUE(hud->coinFade.IsRunning());
  EXPECT_NEAR(LabelX(), x0 + 100, 1e-3f);
  Seconds(0.94f);  // 1.48 s
  EXPECT_FLOAT_EQ(label()->alpha(), 1);
  Seconds(0.26f);  // 1.74 s
  EXPECT_NEAR(label()->alpha(), 0.5f, 0.07f);
  Seconds(0.28f);  // 2.02 s
  EXPECT_FALSE(Shown(label()));
  EXPECT_EQ(hud->showCoinCount, 0);
  EXPECT_EQ(currency->showingCointTotal, 0);
  // The next gain starts a new label from the player, with only its own coins.
  Pickup(4);
  EXPECT_EQ(label()->text, "+4");
  EXPECT_NEAR(LabelX(), x0, 1e-3f);
  EXPECT_TRUE(hud->coinMove.IsRunning());
}

TEST_F(Hud, GainDuringTheHoldStartsANewHoldWithTheSum) {
  Pickup(2);
  Seconds(1.0f);  // holding
  ASSERT_TRUE(hud->coinFade.IsRunning());
  Pickup(6);
  EXPECT_EQ(hud->showCoinCount, 8);
  Seconds(1.3f);  // 2.3 s: would be gone without the new gain, still before the new fade ends
  EXPECT_TRUE(Shown(label()));
  EXPECT_EQ(label()->text, "+8");
  Seconds(0.3f);
  EXPECT_FALSE(Shown(label()));
}

TEST_F(Hud, NoCoinsShowNothing) {
  hud->ShowGetCoin(0);
  hud->ShowGetCoin(-3);
  EXPECT_FALSE(Shown(label()));
  EXPECT_FALSE(hud->coinMove.IsRunning());
}

TEST_F(Hud, BoostTextFadesInAndOutThenHidesAfterASecond) {
  hud->ShowBoostText(3);
  ui::Text* t = hud->boostText;
  EXPECT_TRUE(Shown(t));
  EXPECT_EQ(t->text, "FLIP BOOST x3");
  EXPECT_FLOAT_EQ(t->alpha(), 0);  // starts invisible
  float most = 0;
  int turns = 0;
  float last = 0;
  bool rising = true;
  for (int i = 0; i < 48; ++i) {  // 0.96 s
    Frame();
    ASSERT_TRUE(Shown(t)) << i;
    float a = t->alpha();
    ASSERT_GE(a, 0);
    ASSERT_LE(a, 1);
    most = std::max(most, a);
    if ((a < last && rising) || (a > last && !rising)) {
      rising = !rising;
      ++turns;
    }
    last = a;
  }
  EXPECT_GT(most, 0.95f);
  EXPECT_GE(turns, 2);  // in, out and in again within the second
  Seconds(0.06f);
  EXPECT_FALSE(Shown(t));
}

TEST_F(Hud, ANewBoostRestartsTheAnnouncement) {
  hud->ShowBoostText(1);
  Seconds(0.8f);
  hud->ShowBoostText(2);
  EXPECT_EQ(hud->boostText->text, "FLIP BOOST x2");
  Seconds(0.6f);
  EXPECT_TRUE(Shown(hud->boostText));
  Seconds(0.5f);
  EXPECT_FALSE(Shown(hud->boostText));
}

TEST_F(Hud, PlaceIsAnOrdinalAndPulsesOnOvertaking) {
  const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {22, "22nd"}};
  for (auto& [n, s] : cases) {
    hud->SetRanking(n);
    EXPECT_EQ(hud->rankingText->text, s);
  }
  Transform* t = hud->rankingText->transform();
  hud->ScaleRanking();
  Seconds(0.5f);
  EXPECT_NEAR(t->localScale().x, 1.2f, 1e-3f);
  hud->ScaleRanking();  // a second overtake starts the pulse over
  EXPECT_EQ(t->localScale(), Vec3(1));
  Seconds(0.25f);
  EXPECT_NEAR(t->localScale().x, 1.1f, 0.01f);
  Seconds(0.8f);
  EXPECT_FALSE(hud->rankingScale.IsRunning());
  EXPECT_EQ(t->localScale(), Vec3(1));
}

TEST_F(Hud, ProgressBarStaysEmptyBetweenRaces) {
  hud->SetProcessBar(0.4f);
  Frame();
  EXPECT_FLOAT_EQ(hud->processBar->fillAmount, 0.4f);  // racing
  gm->OnGameEnd(true);
  Seconds(1.1f);
  gm->OnGameOver();  // prepare
  hud->SetProcessBar(0.7f);
  Frame();
  EXPECT_FLOAT_EQ(hud->processBar->fillAmount, 0);
}

TEST_F(Hud, RevivePromptBlinksOverTheFrozenRaceUntilTapped) {
  hud->ShowRebornTipText();
  EXPECT_EQ(Time::timeScale(), 0);
  ASSERT_TRUE(Shown(hud->rebronStart));
  ASSERT_TRUE(Shown(hud->holdTip));
  Frames(11);
  EXPECT_NEAR(hud->holdTip->alpha(), 0.8f, 0.03f);
  Frames(50);
  EXPECT_LT(hud->holdTip->alpha(), 0.3f);
  Frames(20);
  EXPECT_GT(hud->holdTip->alpha(), 0.3f);  // turned at 0 and on its way back
  auto* tap = hud->rebronStart->gameObject()->GetComponent<ui::Button>();
  ASSERT_NE(tap, nullptr);
  ASSERT_TRUE(tap->Click());
  EXPECT_FALSE(hud->isShowReborn);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(GameManager::isGaming);
  Frame();
  EXPECT_FALSE(Shown(hud->rebronStart));
  EXPECT_FALSE(Shown(hud->holdTip));
}

TEST_F(Hud, PrepareTakesTheRevivePromptDown) {
  hud->ShowRebornTipText();
  Frame();
  Time::SetTimeScale(1);
  gm->OnGameOver();
  EXPECT_FALSE(hud->isShowReborn);
  Frame();
  EXPECT_FALSE(Shown(hud->rebronStart));
}

TEST_F(Hud, OpeningTheHudLeavesTheBackKeyWhereItWas) {
  int calls = 0;
  UIManager::SetBackPress([&] { ++calls; });
  UIManager::ClosePanel("GamingPanel");
  UIManager::SetBackPress([&] { ++calls; });
  UIManager::OpenPanel("GamingPanel");
  Back();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(hud->is_active);
}

}  // namespace
}  // namespace tr::test
