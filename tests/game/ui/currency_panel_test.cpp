// The currency bar from its layout: number formats, icon counts, the gain sequences (flying
// icons, pulse, count-up), cutting one short with another, spending and closing mid-way.
#include "engine/scene/prefab.h"
#include "engine/render/ui_draw.h"
#include "game/shared/global_util.h"
#include "game/progression/currency_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/register.h"
#include "tests/game/ui/panel_world.h"

namespace tr::test {
namespace {

// Two decimals are rounded, not cut: 123456 gives 123.456 and shows "123.46k". 1005 still shows
// "1.00k", because 1.005 has no exact binary form and the nearest value lies just below it. Up to
// 999 the plain number is shown.
TEST(CurrencyFormat, ThousandsShowAsKWithTwoDecimals) {
  const std::pair<int, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1.00k"}, {1234, "1.23k"}, {123456, "123.46k"}, {1005, "1.00k"}};
  for (auto& [v, s] : cases) EXPECT_EQ(CurrencyPanel::Format(v), s) << v;
}

// Each test starts with the panel built from its layout and opened through UIManager, holding 100
// coins and 7 diamonds. The expected texts below are sums on those two numbers.
class CurrencyBar : public PanelWorld {
 protected:
  void SetUp() override {
    PanelWorld::SetUp();
    GlobalUtil::SetDevRun(false);
    RegisterUiPanelComponents();
    // The balances are stored before the panel opens, since opening is what writes them into the
    // texts.
    CurrencyManager::SetCoinCount(100);
    CurrencyManager::SetDiamondCount(7);
    GameObject* go = Templates::Instantiate(scene(), "UI/CurrencyPanel", canvas->transform());
    ASSERT_NE(go, nullptr);
    bar = go->GetComponent<CurrencyPanel>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use bar without
    // checking it.
    ASSERT_NE(bar, nullptr);
    go->SetActive(false);
    Manager({bar});
    UIManager::OpenPanel("CurrencyPanel");
    Frame();
  }
  // Gains as the currency manager makes them: the balance is stored first, then the bar told.
  void GainCoins(int n) {
    // The old balance is read before the store overwrites it; the bar needs both ends of the
    // count-up.
    int before = CurrencyManager::coinCount();
    CurrencyManager::SetCoinCount(before + n);
    bar->SetCoinWithEffect(before, before + n);
  }
  void GainDiamonds(int n) {
    int before = CurrencyManager::diamondCount();
    CurrencyManager::SetDiamondCount(before + n);
    bar->SetDiamonWithEffect(before, before + n);
  }
  int IconsFlying() const {
    // The parent of the icons is null while no icons are in the air, which counts as zero.
    GameObject* c = bar->effect->parentOfCurrency;
    return c ? c->transform()->childCount() : 0;
  }
  // Frames until the bar is idle (bounded, so a stuck sequence fails instead of hanging).
  int RunToEnd() {
    int n = 0;
    // At 0.02 s a frame the bound is 10 s, several times the length of a full gain. A stuck
    // sequence returns 500.
    while (bar->isPlaying() && n < 500) {
      Frame();
      ++n;
    }
    return n;
  }
  std::string CoinText() const { return bar->coin->text; }
  std::string DiamonText() const { return bar->diamon->text; }
  CurrencyPanel* bar = nullptr;
};

TEST_F(CurrencyBar, OpeningWritesTheStoredCounts) {
  EXPECT_EQ(CoinText(), "100");
  EXPECT_EQ(DiamonText(), "7");
  EXPECT_FALSE(bar->isPlaying());
  EXPECT_FALSE(bar->effect->icon->gameObject()->activeSelf());
}

TEST_F(CurrencyBar, IconCountFollowsTheGain) {
  UICurrencyCollect* e = bar->effect;
  EXPECT_EQ(e->IconCount(0), e->minIcon);
  EXPECT_EQ(e->IconCount(100), e->minIcon);
  EXPECT_EQ(e->IconCount(e->maxCurrency), e->maxIcon);
  EXPECT_EQ(e->IconCount(800), e->maxIcon);
  GainCoins(800);
  EXPECT_EQ(IconsFlying(), e->maxIcon);
  // The first gain is cut short so that the next count sees the second gain's icons alone.
  bar->StopAdding(true, true);
  GainCoins(100);
  EXPECT_EQ(IconsFlying(), e->minIcon);
}

TEST_F(CurrencyBar, CoinGainFliesPulsesThenCountsUp) {
  Transform* button = bar->coinGM->transform();
  Vec3 target = button->position();
  GainCoins(800);
  EXPECT_TRUE(bar->isFlyingCoin());
  EXPECT_EQ(CoinText(), "100");  // unchanged until the icons arrive
  Vec3 start = bar->effect->parentOfCurrency->transform()->position();
  // lastGap starts huge and collectGap at zero, so the comparison after the loop fails if no icon
  // was ever seen.
  float burst = 0, lastGap = 1e9f, collectGap = 0;
  std::vector<int> shown;
  float peak = 1;
  for (int i = 0; i < 500 && bar->isPlaying(); ++i) {
    if (GameObject* c = bar->effect->parentOfCurrency) {
      float gap = 0;
      for (Transform* icon : c->transform()->children()) {
        // 25 frames are 0.5 s, inside the 0.6 s of scattering and resting. Later samples would
        // include the flight to the button and exceed the range.
        if (i < 25) burst = std::max(burst, glm::length(icon->position() - start));  // burst and rest
        // The farthest icon sets the gap, so a single straggler is enough to fail the arrival
        // check.
        gap = std::max(gap, glm::length(icon->position() - target));
      }
      // Only the first gap is kept, as the distance the last one is compared with.
      if (collectGap == 0 && gap > 0) collectGap = gap;
      lastGap = gap;
    }
    peak = std::max(peak, button->localScale().x);
    // stoi works here because the text stays below 1000, from "100" to "900". A "1.10k" would
    // parse as 1 and break the sorted check.
    shown.push_back(std::stoi(CoinText()));
    Frame();
  }
  EXPECT_FALSE(bar->isPlaying());
  EXPECT_EQ(bar->effect->parentOfCurrency, nullptr);
  EXPECT_GT(burst, 0.0f);
  EXPECT_LE(burst, bar->effect->range + 1e-3f);
  EXPECT_LT(lastGap, 0.15f * collectGap);  // the icons end at the coin button
  EXPECT_NEAR(peak, 1.3f, 0.02f);
  EXPECT_EQ(button->localScale(), Vec3(1));
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  // The 0.4 s count-up spans about 20 frames, so several values between the ends must appear; a
  // jump from 100 to 900 would give none.
  EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](int v) { return v > 100 && v < 900; }), 3);
  EXPECT_EQ(CoinText(), "900");
}

TEST_F(CurrencyBar, SequencesRunWhileTheGameIsFrozen) {
  // With the time scale at zero, scaled time stands still, so the whole sequence has to advance on
  // unscaled time.
  Time::SetTimeScale(0);
  GainDiamonds(30);
  // The stages add up to 2.05 s, about 103 frames. A sequence that waited for scaled time would
  // come back as 500 and break the upper limit.
  int frames = RunToEnd();
  // 0.35 + 0.25 + 0.55 s of icons, 0.5 s of pulse, 0.4 s of count-up, at 0.02 s a frame.
  EXPECT_GT(frames, 90);
  EXPECT_LT(frames, 120);
  EXPECT_EQ(DiamonText(), "37");
}

TEST_F(CurrencyBar, CoinGainDuringADiamondGainSettlesTheDiamondsAndFliesCoins) {
  GainDiamonds(50);
  // After 0.2 s the diamond icons are still scattering, so the text has not moved from 7.
  Frames(10);
  EXPECT_EQ(DiamonText(), "7");
  GainCoins(2000);
  // Starting the coins writes the interrupted diamonds' final number at once, 7 + 50, rather than
  // dropping the gain.
  EXPECT_EQ(DiamonText(), "57");
  EXPECT_FALSE(bar->diamonSetting.IsRunning());
  EXPECT_TRUE(bar->coinSetting.IsRunning());
  RunToEnd();
  EXPECT_EQ(CoinText(), "2.10k");
  EXPECT_EQ(DiamonText(), "57");
}

TEST_F(CurrencyBar, BothGainsFlyInTurnAndCountUpTogetherWithoutAPulse) {
  CurrencyManager::SetCoinCount(400);
  CurrencyManager::SetDiamondCount(12);
  bar->SetDiamonAndCoinWithEffect(100, 400, 7, 12);
  std::string sprites;
  float peak = 1;
  for (int i = 0; i < 500 && bar->isPlaying(); ++i) {
    if (GameObject* c = bar->effect->parentOfCurrency) {
      std::string s = c->transform()->GetChild(0)->gameObject()->GetComponent<ui::Image>()->spriteName();
      // A name is added only when it differs from the last one in the list. The result " coin
      // diamond" therefore also shows that the coins did not come back after the diamonds began.
      if (sprites.empty() || sprites.substr(sprites.rfind(' ') + 1) != s) sprites += " " + s;
    }
    peak = std::max({peak, bar->coinGM->transform()->localScale().x, bar->diamonGM->transform()->localScale().x});
    Frame();
  }
  EXPECT_EQ(sprites, " coin diamond");
  EXPECT_EQ(peak, 1);
  EXPECT_EQ(CoinText(), "400");
  EXPECT_EQ(DiamonText(), "12");
}

// The currency manager tells the bar: a joint add of nothing starts nothing, one of diamonds only
// animates the diamonds, both animate together; a spending shows at once.
TEST_F(CurrencyBar, TheCurrencyManagerAnimatesOnlyWhatItAdds) {
  auto* currency = scene().CreateObject("Currency")->AddComponent<CurrencyManager>();
  currency->currencyPanel = bar;
  struct Case { int coin, diamon; bool coins, diamonds, both; };
  // Coins alone, as in {7, 0}, run the joint sequence and not the coin one; only diamonds alone
  // get a sequence of their own.
  for (Case c : {Case{0, 0, false, false, false}, Case{0, 5, false, true, false}, Case{7, 0, false, false, true},
                 Case{7, 3, false, false, true}}) {
    currency->OnAddDiamonAndCoint(c.coin, c.diamon);
    EXPECT_EQ(bar->coinSetting.IsRunning(), c.coins) << c.coin << "," << c.diamon;
    EXPECT_EQ(bar->diamonSetting.IsRunning(), c.diamonds) << c.coin << "," << c.diamon;
    EXPECT_EQ(bar->bothSetting.IsRunning(), c.both) << c.coin << "," << c.diamon;
    EXPECT_EQ(bar->isPlaying(), c.coins || c.diamonds || c.both) << c.coin << "," << c.diamon;
    // Each case has to finish first, or its sequence could still be running when the next case's
    // flags are checked.
    RunToEnd();
  }
  // The cases add up: 100 + 7 + 7 coins and 7 + 5 + 3 diamonds.
  EXPECT_EQ(CoinText(), "114");
  EXPECT_EQ(DiamonText(), "15");
  currency->OnAddCoin(6);
  EXPECT_TRUE(bar->coinSetting.IsRunning());
  RunToEnd();
  EXPECT_TRUE(currency->CostCoin(20));
  // 114 + 6 - 20, written without a count-up.
  EXPECT_EQ(CoinText(), "100");
  EXPECT_FALSE(bar->isPlaying());
}

TEST_F(CurrencyBar, SpendingShowsAtOnce) {
  CurrencyManager::SetCoinCount(40);
  bar->SetCoinCount(40);
  EXPECT_EQ(CoinText(), "40");
  EXPECT_FALSE(bar->isPlaying());
}

TEST_F(CurrencyBar, ClosingMidCountUpShowsTheFinalNumbers) {
  GainCoins(5000);
  // The wait ends when the count-up starts; three more frames put the close 0.06 s into its 0.4 s.
  for (int i = 0; i < 500 && !bar->coinFading.IsRunning(); ++i) Frame();
  Frames(3);
  ASSERT_NE(CoinText(), "5.10k");
  UIManager::ClosePanel("CurrencyPanel");
  EXPECT_EQ(CoinText(), "5.10k");
  EXPECT_FALSE(bar->isPlaying());
  // 0.6 s outlasts the count-up, so one that survived the close would have overwritten the text by
  // now.
  Frames(30);
  EXPECT_EQ(CoinText(), "5.10k");
}

TEST_F(CurrencyBar, ClosingMidPulseRestoresTheButton) {
  GainCoins(300);
  for (int i = 0; i < 500 && !bar->coinScaling.IsRunning(); ++i) Frame();
  // 0.1 s into the 0.5 s pulse the button is visibly enlarged, so the close has a scale to
  // restore.
  Frames(5);
  ASSERT_GT(bar->coinGM->transform()->localScale().x, 1.0f);
  UIManager::ClosePanel("CurrencyPanel");
  EXPECT_EQ(bar->coinGM->transform()->localScale(), Vec3(1));
}

TEST_F(CurrencyBar, StopAniRemovesTheIconsAtOnce) {
  GainCoins(300);
  Frames(5);
  ASSERT_GT(IconsFlying(), 0);
  bar->effect->StopAni();
  EXPECT_FALSE(bar->isFlyingCoin());
  EXPECT_EQ(bar->effect->parentOfCurrency, nullptr);
  RunToEnd();  // the sequence goes on with the pulse and the count-up
  EXPECT_EQ(CoinText(), "400");
}

TEST_F(CurrencyBar, BarNeverTakesTheBackKey) {
  int calls = 0;
  UIManager::ClosePanel("CurrencyPanel");
  // The handler is set while the bar is closed. If opening the bar claimed the back key, the press
  // would not reach this handler.
  UIManager::SetBackPress([&] { ++calls; });
  UIManager::OpenPanel("CurrencyPanel");
  Back();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(bar->is_active);
}

TEST_F(CurrencyBar, RacePhasesShowTheBarAtHomeAndAtTheEndOnly) {
  // The consent question is shown without the bar, so it is answered before the prepare phase.
  GameLogManager::SetIsAgreeGDPR(true);
  UIManager::ClosePanel("CurrencyPanel");
  UIManager::Instance->OnGamePrepare();
  EXPECT_TRUE(bar->is_active);
  UIManager::Instance->OnGameStart();
  EXPECT_FALSE(bar->is_active);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  // The balance changes while the bar is hidden, so the text at the end of the race must come from
  // the stored count.
  CurrencyManager::SetCoinCount(250);
  UIManager::Instance->OnGameEnd(true);
  EXPECT_TRUE(bar->is_active);
  EXPECT_EQ(CoinText(), "250");
}

// Every balance the bar can be given stays on its plate, between the currency picture and the
// green "+": six digits ("123.46k") ran under the "+".
TEST_F(CurrencyBar, CountsStayClearOfThePictureAndThePlus) {
  auto bounds = [](GameObject* go) { return go->GetComponent<ui::RectTransform>()->ScreenBounds(); };
  // 99,999 rounds up to "100.00k", as many characters as "123.46k", yet it must still fit at full
  // size. The last value is the largest int.
  for (int balance : {0, 999, 99'999, 123'456, 999'999, 2'147'483'647}) {
    CurrencyManager::SetCoinCount(balance);
    CurrencyManager::SetDiamondCount(balance);
    // Closing and opening again makes the bar write the new balances.
    UIManager::ClosePanel("CurrencyPanel");
    UIManager::OpenPanel("CurrencyPanel");
    Frame();
    UiDrawList list;
    ui::UiSystem::Get(scene()).BuildDrawList(list);
    for (ui::Text* count : {bar->coin, bar->diamon}) {
      Transform* plate = count->transform()->parent();
      ui::Rect box = bounds(count->gameObject());
      ui::Rect icon = bounds(plate->Find("Icon")->gameObject());
      ui::Rect plus = bounds(plate->Find("Plus")->gameObject());
      // The preferred width is scaled from the nominal font size to the shown one, then centred in
      // the text's box. A width of 200 at size 40 shown at 30 is 150; in a box of 300 starting at
      // 100 it runs from 175 to 325.
      const float width = count->PreferredSize().x * float(count->shownFontSize()) / float(count->fontSize);
      const float left = box.x + (box.width - width) / 2, right = left + width;
      EXPECT_GE(left, icon.x + icon.width) << plate->gameObject()->name << " " << count->text;
      EXPECT_LE(right, plus.x) << plate->gameObject()->name << " " << count->text;
      // Small counts keep the bar's full size; only the long ones give way.
      if (balance < 100'000) {
        EXPECT_EQ(count->shownFontSize(), count->fontSize) << count->text;
      }
    }
  }
}

// The cheat buttons of development runs, and their absence otherwise.
TEST_F(PanelWorld, CheatButtonsOnlyInDevelopmentRuns) {
  RegisterUiPanelComponents();
  scene().CreateObject("Currency")->AddComponent<CurrencyManager>();
  for (bool dev : {false, true}) {
    GlobalUtil::SetDevRun(dev);
    CurrencyManager::SetCoinCount(5);
    CurrencyManager::SetDiamondCount(1);
    // A new panel is made on each pass, after the flag is set.
    GameObject* go = Templates::Instantiate(scene(), "UI/CurrencyPanel", canvas->transform());
    auto* bar = go->GetComponent<CurrencyPanel>();
    bar->coinGM->Click();
    bar->diamonGM->Click();
    // A development click adds 10000 coins or 500 diamonds: 5 becomes 10005 and 1 becomes 501.
    EXPECT_EQ(CurrencyManager::coinCount(), dev ? 10005 : 5) << dev;
    EXPECT_EQ(CurrencyManager::diamondCount(), dev ? 501 : 1) << dev;
    scene().DestroyImmediate(go);
  }
  // The flag is static and outlives the test, so it is put back for the tests that follow.
  GlobalUtil::SetDevRun(false);
}

// --- pop-in ------------------------------------------------------------------------------------

TEST_F(PanelWorld, PopInFollowsItsCurveAndEndsOnTheTargetSize) {
  GameObject* go = Node("Pop", nullptr);
  UIJumpOutComp* pop = UIJumpOutComp::GetCompFrom(go);
  // A second call finds the component the first one gave instead of adding another.
  EXPECT_EQ(UIJumpOutComp::GetCompFrom(go), pop);
  pop->time = 0.2f;
  pop->minSize = 0;
  pop->maxSize = 1.2f;
  pop->targetSize = 1;
  pop->Play();
  EXPECT_EQ(go->transform()->localScale(), Vec3(0));
  // One frame of 0.02 s is a tenth of the 0.2 s run.
  Frame();
  // t = 0.1: lerp(lerp(0, 1.2), lerp(1.2, 1)) = lerp(0.12, 1.18, 0.1)
  EXPECT_NEAR(go->transform()->localScale().x, 0.226f, 1e-4f);
  // 13 frames in all make 0.26 s, past the end of the run.
  Frames(12);
  EXPECT_FALSE(pop->playing);
  EXPECT_EQ(go->transform()->localScale(), Vec3(1));
  pop->Play();
  Frame();
  // Stopping after one frame must jump to the target size, not leave the object at about 0.226.
  pop->Stop();
  EXPECT_EQ(go->transform()->localScale(), Vec3(1));
}

}  // namespace
}  // namespace tr::test
