// The small panels from their layouts, driven through their buttons and the back key: the mission
// panel (counts, video buttons, refresh offer, the end-of-race presentation and its rewards), the
// lucky box award panel (no box, no video, a video closed early, the doubled content), the
// settings (pictures, sensitivity steps, links), the data wipe and the consent screen.
#include "engine/core/paths.h"
#include "game/data/android_file_helper.h"
#include "game/settings/setting_manager.h"
#include "game/promo/video_manager.h"
#include "tests/game/ui/small_panels_world.h"

#include <filesystem>
#include <fstream>

namespace tr::test {
namespace {

// Drives the real panels through button clicks, the back key and passing frames, then reads back
// texts, visibility, currency counts, stored preferences and the panel stack. Each fixture builds
// on SmallPanelsWorld and first puts its own state in place: mission tables, a picked box or the
// consent region. Rewarded videos come from SimulatedAds, so a test sets the fill or auto-close
// mode before the step that depends on it and then lets enough time pass. The opened counters of
// the home and result panels, together with the stack, show where a closing panel hands over.
constexpr const char* kMissions = R"([
  {"id": 1, "type": 1, "jumpCount": 5, "reward": {"coin": 100, "diamon": 0}},
  {"id": 2, "type": 8, "winGame": 1, "reward": {"coin": 0, "diamon": 5}},
  {"id": 3, "type": 12, "getCoinGaming": 50, "reward": {"coin": 40, "diamon": 2}}])";
// Every slot has a single candidate mission, so the weighted pick leaves no choice: slots 1, 2 and
// 3 get missions 1, 2 and 3 after every refresh, whichever of the two level entries applies. Tests
// can therefore expect fixed targets and rewards.
constexpr const char* kLibraries = R"([
  {"beginLevel": -1, "missionLibrary": [{"missionID": [1], "missionWeight": [1]},
                                        {"missionID": [2], "missionWeight": [1]},
                                        {"missionID": [3], "missionWeight": [1]}]},
  {"beginLevel": 0, "missionLibrary": [{"missionID": [1], "missionWeight": [1]},
                                       {"missionID": [2], "missionWeight": [1]},
                                       {"missionID": [3], "missionWeight": [1]}]}])";

// The short form starts above 1000, not at it: 1000 stays "1000" while 1001 becomes "1.00K". The
// two decimals are rounded rather than cut, as 123456 / 1000 = 123.456 gives "123.46K".
TEST(LuckyAwardFormat, ThousandsAboveAThousandWithTwoDecimals) {
  const std::pair<int, const char*> cases[] = {{0, "0"}, {150, "150"}, {1000, "1000"}, {1001, "1.00K"},
                                               {1500, "1.50K"}, {2500, "2.50K"}, {123456, "123.46K"}};
  for (auto& [n, s] : cases) EXPECT_EQ(LuckyAwardPanel::FormatCount(n), s) << n;
}

// --- missions ----------------------------------------------------------------------------------

class MissionPanelFlow : public SmallPanelsWorld {
 protected:
  // The order matters: the tables have to be loaded before ReFreshMission picks from them, and the
  // base set-up goes before both.
  void SetUp() override {
    SmallPanelsWorld::SetUp();
    MissionData::Load(Table("MissionData.json", kMissions));
    MissionLibrary::Load(Table("MissionLibrary.json", kLibraries));
    Prefs::DeleteKey("refreshDay");
    missions->ReFreshMission();  // missions 1, 2, 3
  }
  // Rows count from 0, while the stored keys and MissionManager::SlotDone count from 1, so Row(0)
  // shows the slot behind "missionStatus_1".
  MissionContant* Row(int i) { return missionPanel->contant[size_t(i)]; }
  std::string Count(int i) { return Row(i)->processText->text; }
  // A race in which the counters move as `during` says, ended as GameManager ends it.
  template <class F>
  void Race(F during) {
    // The flags and calls follow a fixed order: the counters move between OnGameStart and
    // OnGameEnd while isGaming is true, and the panel opens only after the missions were told that
    // the race has ended.
    GameManager::isOutOfGame = false;
    missions->OnGameStart();
    GameManager::isGaming = true;
    during();
    GameManager::isGaming = false;
    missions->OnGameEnd();
    missionPanel->OpenAtGameEnd();
  }
  // The finish button and the "NO VIDEO" sign are separate objects. Both are hidden on a row that
  // is done or still waiting behind an earlier unfinished one, so tests check the two separately.
  bool RewardOffered(int i) { return Shown(Row(i)->adToFinish); }
  bool NoVideoShown(int i) { return Shown(Row(i)->cannotAD); }
};

// Nine jumps against a target of 5 must show as "5/5" with a full bar, and 20 of 50 coins as a bar
// filled to 0.4. A done row swaps its reward for the clear icon.
TEST_F(MissionPanelFlow, RowsShowDescriptionRewardAndCountsNeverAboveTheTarget) {
  MissionCounter::SetJumpCount(9);  // target 5
  MissionCounter::SetGetCoinGaming(20);
  missionPanel->OpenAtTitle();
  Frames(30);
  EXPECT_EQ(Row(0)->info->text, "Do 5 jumps.");
  EXPECT_EQ(Row(0)->currency->text, "100");
  EXPECT_EQ(Row(1)->currency->text, "5");
  EXPECT_EQ(Row(1)->currencyIcon->sprite()->name, "diamond");
  EXPECT_EQ(Row(0)->currencyIcon->sprite()->name, "coin");
  EXPECT_EQ(Count(0), "5/5");
  EXPECT_EQ(Row(0)->processCount, 5);
  EXPECT_FLOAT_EQ(Row(0)->processBar->fillAmount, 1);
  EXPECT_TRUE(Shown(Row(0)->clearIcon));
  EXPECT_FALSE(Shown(Row(0)->reward));
  EXPECT_EQ(Count(2), "20/50");
  EXPECT_NEAR(Row(2)->processBar->fillAmount, 0.4f, 1e-5f);
  EXPECT_FALSE(Shown(Row(2)->clearIcon));
  EXPECT_EQ(missionPanel->countTime->text, "14:00:00");
  // The count-up of a race that passes the target never shows more than it either.
  Race([] { MissionCounter::SetJumpCount(40); });
  // The condition given to RunUntil also records the largest number seen while the count-up runs,
  // because a look at the end alone would miss a value that overshot 5 and then dropped back.
  int highest = 0;
  RunUntil([&] {
    highest = std::max(highest, Row(0)->processCount);
    return Shown(missionPanel->okBtn);
  });
  EXPECT_LE(highest, 5);
}

// Only the first two slots vary here; the third stays unfinished, so there is always one row next
// in line. With slot 1 open and slot 2 done the offer stays on row 0, since the order of the rows
// decides and not the number done.
TEST_F(MissionPanelFlow, OnlyTheFirstUnfinishedMissionOffersAVideo) {
  struct Case {
    bool firstDone, secondDone, video;
    bool offer[3], noVideo[3];
  } cases[] = {
      {false, false, true, {true, false, false}, {false, false, false}},
      {true, false, true, {false, true, false}, {false, false, false}},
      {true, true, true, {false, false, true}, {false, false, false}},
      {false, true, true, {true, false, false}, {false, false, false}},
      {true, false, false, {false, false, false}, {false, true, false}},
  };
  // The cases share one world, so both statuses are written every time, with 1 for done and -1 for
  // not done, and a video left over from the case before is reused.
  for (const Case& c : cases) {
    Prefs::SetInt("missionStatus_1", c.firstDone ? 1 : -1);
    Prefs::SetInt("missionStatus_2", c.secondDone ? 1 : -1);
    if (c.video && !GameADManager::IsRewardAdReady()) LoadedRewardedVideo();
    // Filling stops before the ready video is spent below. Closing a video asks for the next one,
    // which would otherwise load and leave this case with a video after all.
    if (!c.video) SimulatedAds::SetFillMode(platform::AdFillMode::NoFill);
    if (!c.video && GameADManager::IsRewardAdReady()) {
      // Spend the loaded video so none is ready.
      ASSERT_TRUE(GameADManager::ShowRewardAd("test"));
      Seconds(RewardedVideoSeconds());
    }
    // No frame runs between opening and checking, so the rows must already be right when
    // OpenAtTitle returns.
    missionPanel->OpenAtTitle();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(RewardOffered(i), c.offer[i]) << "row " << i << " first done " << c.firstDone;
      EXPECT_EQ(NoVideoShown(i), c.noVideo[i]) << "row " << i << " first done " << c.firstDone;
    }
    // The panel is closed and given 30 frames before the next case opens it again.
    UIManager::ClosePanel("MissionPanel");
    Frames(30);
  }
}

// The rows follow the video's readiness while the panel stays open: a video that loads turns
// "NO VIDEO" into the finish button, and after a video is used the next one loading does too.
TEST_F(MissionPanelFlow, RowsFollowTheVideoAsItIsUsedAndLoadsAgain) {
  // The test starts from "NO VIDEO", so a video that was ready already would make the first change
  // meaningless.
  ASSERT_FALSE(GameADManager::IsRewardAdReady());
  missionPanel->OpenAtTitle();
  Frame();
  EXPECT_TRUE(NoVideoShown(0));
  EXPECT_FALSE(RewardOffered(0));
  LoadedRewardedVideo();
  EXPECT_TRUE(RewardOffered(0));
  EXPECT_FALSE(NoVideoShown(0));
  // Finishing the first mission uses the video; the second row is next and waits for a new one.
  ASSERT_TRUE(Row(0)->adToFinish->Click());
  // The mission counts as done only once the video has been watched, so the playing time must pass
  // before the slot is checked.
  Seconds(RewardedVideoSeconds());
  ASSERT_TRUE(MissionManager::SlotDone(1));
  // The load time plus a small margin lets the next video arrive; the panel stays open meanwhile
  // and has to pick up the change by itself.
  Seconds(SimulatedAds::timing().loadSeconds + 0.2);
  ASSERT_TRUE(GameADManager::IsRewardAdReady()) << "closing a video asks for the next";
  EXPECT_TRUE(RewardOffered(1));
  EXPECT_FALSE(NoVideoShown(1));
  // And back: the stand-in stops filling and the ready video is used elsewhere.
  SimulatedAds::SetFillMode(platform::AdFillMode::NoFill);
  ASSERT_TRUE(GameADManager::ShowRewardAd("elsewhere"));
  // The wait covers both the video and the load that follows it, so the check below sees the
  // result of a request that was not filled.
  Seconds(RewardedVideoSeconds() + SimulatedAds::timing().loadSeconds);
  ASSERT_FALSE(GameADManager::IsRewardAdReady());
  EXPECT_FALSE(RewardOffered(1));
  EXPECT_TRUE(NoVideoShown(1));
}

// Panel parts that must never cover each other: the timer plate, the rows, the refresh and OK
// buttons, with and without the refresh button.
TEST_F(MissionPanelFlow, NothingOverlapsWithOrWithoutTheRefreshButton) {
  auto bounds = [](Component* c) { return c->gameObject()->GetComponent<ui::RectTransform>()->ScreenBounds(); };
  // The comparisons are strict, so rectangles that only touch do not overlap: one from 0 to 10 and
  // another from 10 to 20 fail at 10 < 10.
  auto overlap = [](ui::Rect a, ui::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  for (int s = 1; s <= 3; ++s) Prefs::SetInt("missionStatus_" + std::to_string(s), 1);
  // The pass without a video has to come first, because a loaded one stays ready until it is shown
  // and the refresh button would then appear in both passes.
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "refresh shown" : "no refresh");
    if (video) LoadedRewardedVideo();
    missionPanel->OpenAtTitle();
    Frames(40);  // the opening slide is over
    ASSERT_EQ(Shown(missionPanel->ADToRefresh), video);
    // The timer is measured by its plate, the parent of the time text, and the rows by the
    // rectangle of their common parent, so the check concerns those boxes and not the single texts
    // or rows.
    std::vector<std::pair<const char*, ui::Rect>> parts = {
        {"timer", bounds(missionPanel->countTime->transform()->parent()->gameObject()->GetComponent<ui::Image>())},
        {"rows", bounds(missionPanel->contantParent)},
        {"OK", bounds(missionPanel->okBtn)}};
    if (video) parts.push_back({"refresh", bounds(missionPanel->ADToRefresh)});
    // Starting j at i + 1 compares each pair once and no part with itself: three pairs without the
    // refresh button, six with it.
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(overlap(parts[i].second, parts[j].second)) << parts[i].first << " and " << parts[j].first;
    UIManager::ClosePanel("MissionPanel");
    Frames(30);
  }
}

// The video loads while the panel is already open, so both the button and the position of the rows
// must follow without reopening. The rows sit at posWithoutAD until the button needs the room,
// then move to posWithAD.
TEST_F(MissionPanelFlow, RefreshIsOfferedOnlyWithAllDoneAndAVideoReady) {
  for (int s = 1; s <= 3; ++s) Prefs::SetInt("missionStatus_" + std::to_string(s), 1);
  missionPanel->OpenAtTitle();
  Frame();
  EXPECT_FALSE(GameADManager::IsRewardAdReady());
  EXPECT_FALSE(Shown(missionPanel->ADToRefresh));
  EXPECT_EQ(missionPanel->contantParent->anchoredPosition(), missionPanel->posWithoutAD->anchoredPosition());
  LoadedRewardedVideo();
  Frame();
  EXPECT_TRUE(Shown(missionPanel->ADToRefresh));
  EXPECT_EQ(missionPanel->contantParent->anchoredPosition(), missionPanel->posWithAD->anchoredPosition());
  // New missions for the video: all three start again.
  ASSERT_TRUE(missionPanel->ADToRefresh->Click());
  Seconds(RewardedVideoSeconds());
  // Slot 1 can only draw mission 1 again, so its row goes back to "0/5" with the same target. With
  // unfinished missions the refresh offer disappears as well.
  EXPECT_EQ(missions->missionStatus(), (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(Count(0), "0/5");
  EXPECT_FALSE(Shown(missionPanel->ADToRefresh));
}

// No jump is made in this test, so "5/5" comes from the mission being marked done by the video and
// not from the counter.
TEST_F(MissionPanelFlow, FinishingWithAVideoPaysAndMarksTheRow) {
  LoadedRewardedVideo();
  missionPanel->OpenAtTitle();
  // The balance is read before the click, so the later check measures the reward alone: 100 coins
  // for mission 1.
  int coins = CurrencyManager::coinCount();
  ASSERT_TRUE(RewardOffered(0));
  ASSERT_TRUE(Row(0)->adToFinish->Click());
  Seconds(RewardedVideoSeconds());
  EXPECT_TRUE(MissionManager::SlotDone(1));
  EXPECT_EQ(CurrencyManager::coinCount(), coins + 100);
  EXPECT_EQ(Count(0), "5/5");
  EXPECT_TRUE(Shown(Row(0)->clearIcon));
}

TEST_F(MissionPanelFlow, ARaceWithoutProgressSkipsToTheLuckyBoxOrTheResult) {
  // No counter moves, so there is no row to present. With no box picked the award panel is passed
  // over too, and the result panel is left as the only stack entry.
  Race([] {});
  EXPECT_FALSE(missionPanel->is_active);
  EXPECT_FALSE(award->is_active);  // no box either
  EXPECT_EQ(result->opened, 1);
  EXPECT_EQ(manager->stack, (std::vector<UIPanelBase*>{result}));
}

// Seven jumps finish mission 1 and pay 100 coins. Ten of 50 coins only move the row of mission 3,
// so its 40 coins and 2 diamonds must not be paid, which the unchanged diamond count confirms.
TEST_F(MissionPanelFlow, EndOfRaceAnimatesMovedRowsPaysThenHandsOverOnce) {
  int coins = CurrencyManager::coinCount(), diamonds = CurrencyManager::diamondCount();
  UIManager::OpenPanel("CurrencyPanel");
  Race([] {
    MissionCounter::SetJumpCount(7);      // done: 100 coins
    MissionCounter::SetGetCoinGaming(10);  // moved, not done
  });
  ASSERT_TRUE(missionPanel->is_active);
  // While the rows are animated neither OK nor close is available and no video is offered; OK
  // appearing is also the sign the test uses for the end of the presentation.
  EXPECT_FALSE(Shown(missionPanel->okBtn));
  EXPECT_FALSE(Shown(missionPanel->closeBtn));
  EXPECT_FALSE(RewardOffered(0));
  ASSERT_TRUE(RunUntil([&] { return Shown(missionPanel->okBtn); }));
  EXPECT_EQ(CurrencyManager::coinCount(), coins + 100);
  EXPECT_EQ(CurrencyManager::diamondCount(), diamonds);
  EXPECT_EQ(Count(0), "5/5");
  EXPECT_EQ(Count(2), "10/50");
  ASSERT_TRUE(missionPanel->okBtn->Click());
  Frames(40);
  EXPECT_FALSE(missionPanel->is_active);
  EXPECT_EQ(result->opened, 1);  // no box: straight on
  // Opened after a race, the panel hands over to the result and not to the home panel, unlike one
  // opened with OpenAtTitle.
  EXPECT_EQ(home->opened, 0);
  EXPECT_EQ(manager->stack, (std::vector<UIPanelBase*>{result})) << "no stale entries";
}

TEST_F(MissionPanelFlow, BackKeyDuringThePresentationStillPaysTheCompletedMission) {
  int coins = CurrencyManager::coinCount();
  // Five jumps are exactly the target, which already counts as done.
  Race([] { MissionCounter::SetJumpCount(5); });
  Frame();
  // The back key has to arrive in the middle of the presentation; after its end this would test
  // only a plain close.
  ASSERT_TRUE(missionPanel->presenting());
  Back();
  EXPECT_FALSE(missionPanel->is_active);
  EXPECT_EQ(CurrencyManager::coinCount(), coins + 100);
  // The frames that follow give an interrupted presentation the chance to pay a second time, which
  // must not happen.
  Frames(200);
  EXPECT_EQ(CurrencyManager::coinCount(), coins + 100) << "paid once";
}

// Opened from home there is nothing to present, so OK is there at once, and closing leads to the
// home panel and leaves the result panel unopened.
TEST_F(MissionPanelFlow, FromTheHomePanelClosingReturnsHome) {
  missionPanel->OpenAtTitle();
  EXPECT_TRUE(Shown(missionPanel->okBtn));
  Back();
  EXPECT_FALSE(missionPanel->is_active);
  EXPECT_EQ(home->opened, 1);
  EXPECT_EQ(result->opened, 0);
}

// --- lucky box award ---------------------------------------------------------------------------

class LuckyAwardFlow : public SmallPanelsWorld {
 protected:
  void SetUp() override {
    SmallPanelsWorld::SetUp();
    // These two values set what a video adds: a coin box of 150 pays 150 * 3 = 450, while a
    // diamond box of 5 pays 5 + 10 = 15.
    lucky->ADCoinMultiple = 3;
    lucky->ADDiamonCount = 10;
  }
  // Type 1 is a box of coins and type 2 a box of diamonds. Setting hasPick matters as much as the
  // content, because without a picked box the panel gives way to the result.
  void Box(int type, int count) {
    lucky->gameBoxData.id = 4;
    lucky->gameBoxData.type = type;
    lucky->gameBoxData.count = count;
    lucky->hasPick = true;
  }
  // Leaves the panel with the box open but the buttons possibly still to come, so callers wait for
  // collect themselves. A failed ASSERT ends only this helper; the calling test carries on.
  void OpenBox() {
    UIManager::OpenPanel("LuckyAwardPanel");
    ASSERT_TRUE(award->is_active);
    ASSERT_TRUE(award->waitToTap->Click());
    ASSERT_TRUE(RunUntil([&] { return award->boxOpened(); }));
  }
  // Stops new videos from loading but does not use up one that is ready, so it suits tests that
  // have not loaded any.
  void NoVideo() {
    SimulatedAds::SetFillMode(platform::AdFillMode::NoFill);
    Seconds(1);
  }
};

TEST_F(LuckyAwardFlow, WithoutABoxTheResultOpensInstead) {
  UIManager::OpenPanel("LuckyAwardPanel");
  EXPECT_FALSE(award->is_active);
  // Besides not being active as a panel, its object must be switched off, so nothing of it is
  // drawn over the result.
  EXPECT_FALSE(award->gameObject()->activeSelf());
  EXPECT_EQ(result->opened, 1);
  EXPECT_EQ(manager->stack, (std::vector<UIPanelBase*>{result}));
}

TEST_F(LuckyAwardFlow, WithoutAVideoOnlyCollectAppearsAndPaysThePlainCount) {
  NoVideo();
  Box(1, 150);
  int coins = CurrencyManager::coinCount();
  OpenBox();
  EXPECT_EQ(award->rewardText->text, "150");
  EXPECT_EQ(award->rewardIcon->sprite()->name, "coin");
  int frames = 0;
  // The comma expression counts the checks while waiting, so the failure message tells how long
  // the wait went on.
  ASSERT_TRUE(RunUntil([&] { return ++frames, Shown(award->collect); }, 60)) << frames;
  EXPECT_FALSE(Shown(award->adToMultiple));
  EXPECT_FALSE(Shown(award->adToDiamon));
  ASSERT_TRUE(award->collect->Click());
  EXPECT_EQ(CurrencyManager::coinCount(), coins + 150);
  // A hidden button refuses the click, and the unchanged balance below shows that the box cannot
  // be paid out twice.
  EXPECT_FALSE(award->collect->Click()) << "hidden once collected";
  EXPECT_EQ(CurrencyManager::coinCount(), coins + 150);
  ASSERT_TRUE(RunUntil([&] { return !award->is_active; }));
  EXPECT_EQ(result->opened, 1);
  EXPECT_FALSE(award->aniComp->gameObject()->activeSelf());
}

// The presentation's tweens: the title pops in from nothing to exactly its size, the reward
// pulses between its size and 1.15 times it, and collect fades in to exactly opaque.
TEST_F(LuckyAwardFlow, TheTitlePopsInTheRewardPulsesAndCollectFadesIn) {
  NoVideo();
  Box(1, 150);
  OpenBox();
  ASSERT_TRUE(award->title && award->rewardContant && award->collect);
  Transform* title = award->title->transform();
  Transform* reward = award->rewardContant->transform();
  auto* plate = award->collect->gameObject()->GetComponent<ui::Image>();
  ASSERT_NE(plate, nullptr);
  EXPECT_LT(title->localScale().x, 0.5f) << "the title starts small";
  int frames = 0;
  // The comparison is exact on purpose: the tween must end on a scale of 1 and not merely near it.
  // The frame count then shows that it took its time and did not jump there.
  ASSERT_TRUE(RunUntil([&] { return ++frames, title->localScale() == Vec3(1); }, 60));
  EXPECT_GE(frames, 15) << "0.3 s of pop-in";
  // The starting values lie outside what can be measured: 2 is above and 0 below the pulse of 1 to
  // 1.15, so the first sample replaces both, and -1 means that collect has not been seen yet.
  float low = 2, high = 0, firstAlpha = -1;
  for (int i = 0; i < 150; ++i) {
    Frame();
    low = std::min(low, reward->localScale().x);
    high = std::max(high, reward->localScale().x);
    // Only the first frame that shows collect is recorded, as later ones would already be further
    // into the fade.
    if (firstAlpha < 0 && Shown(award->collect)) firstAlpha = plate->alpha();
  }
  EXPECT_NEAR(low, 1.0f, 0.01f);
  EXPECT_NEAR(high, 1.15f, 0.01f);
  // The tolerance above allows an overshoot of 0.01; this tighter bound permits no more than
  // rounding error over 1.15.
  EXPECT_LE(high, 1.15f + 1e-5f);
  EXPECT_GE(firstAlpha, 0.0f);
  EXPECT_LT(firstAlpha, 0.5f) << "collect fades in";
  EXPECT_EQ(plate->alpha(), 1.0f);
}

TEST_F(LuckyAwardFlow, ADiamondBoxOffersMoreDiamondsAndBackDoesNothing) {
  LoadedRewardedVideo();
  Box(2, 5);
  OpenBox();
  EXPECT_EQ(award->rewardIcon->sprite()->name, "diamond");
  ASSERT_TRUE(RunUntil([&] { return Shown(award->collect); }));
  EXPECT_TRUE(Shown(award->adToDiamon));
  EXPECT_FALSE(Shown(award->adToMultiple));
  // The back key must not close the panel while the reward is still waiting to be taken.
  Back();
  EXPECT_TRUE(award->is_active);
  int diamonds = CurrencyManager::diamondCount();
  ASSERT_TRUE(award->adToDiamon->Click());
  Seconds(RewardedVideoSeconds());
  // The video adds a fixed 10 diamonds to the 5 in the box instead of multiplying them, and both
  // parts are paid together.
  EXPECT_EQ(CurrencyManager::diamondCount(), diamonds + 15);
  EXPECT_EQ(award->adToDiamon->transform()->Find("Text")->gameObject()->GetComponent<ui::Text>()->text, "CLAIM +10");
  ASSERT_TRUE(RunUntil([&] { return !award->is_active; }));
  EXPECT_EQ(result->opened, 1);
}

TEST_F(LuckyAwardFlow, AVideoClosedBeforeItsRewardLeavesThePanelUsable) {
  LoadedRewardedVideo();
  // Without auto-close the video stays up until the test closes it, which makes it possible to
  // leave before the reward is earned.
  SimulatedAds::SetAutoClose(false);
  Box(1, 150);
  int coins = CurrencyManager::coinCount();
  OpenBox();
  ASSERT_TRUE(RunUntil([&] { return Shown(award->collect); }));
  ASSERT_TRUE(Shown(award->adToMultiple));
  EXPECT_EQ(award->adToMultiple->transform()->Find("Multiple/Text")->gameObject()->GetComponent<ui::Text>()->text,
            "x3");
  ASSERT_TRUE(award->adToMultiple->Click());
  Seconds(0.5);
  // Makes sure a video is really on screen, so that the close below interrupts it.
  ASSERT_TRUE(SimulatedAds::FullScreen().has_value());
  ASSERT_TRUE(SimulatedAds::CloseFullScreen());
  Seconds(0.5);
  // An abandoned video must leave the box uncollected and the balance as it was, so that the
  // player can still choose either button.
  EXPECT_FALSE(award->hasCollect);
  EXPECT_EQ(CurrencyManager::coinCount(), coins);
  EXPECT_TRUE(award->is_active);
  // The video button answers again; watched to its end it pays the multiplied box.
  SimulatedAds::SetAutoClose(true);
  // The first video is gone although it paid nothing, so another has to load before the button can
  // work again.
  Seconds(SimulatedAds::timing().loadSeconds + 0.3);
  ASSERT_TRUE(GameADManager::IsRewardAdReady());
  ASSERT_TRUE(award->adToMultiple->Click());
  Seconds(RewardedVideoSeconds());
  // The total rises by 150 * 3 = 450 from the balance before the first attempt, so that attempt
  // added nothing.
  EXPECT_EQ(CurrencyManager::coinCount(), coins + 450);
  ASSERT_TRUE(RunUntil([&] { return !award->is_active; }));
  EXPECT_EQ(result->opened, 1);
}

TEST_F(LuckyAwardFlow, AVideoThatCannotBeShownLeavesThePanelUsable) {
  LoadedRewardedVideo();
  Box(1, 150);
  OpenBox();
  ASSERT_TRUE(RunUntil([&] { return Shown(award->adToMultiple); }));
  // Filling stops before the ready video is spent, so no replacement can load and serve the click
  // below.
  SimulatedAds::SetFillMode(platform::AdFillMode::NoFill);
  // The ready video is spent elsewhere first, so the button's show fails.
  ASSERT_TRUE(GameADManager::ShowRewardAd("elsewhere"));
  Seconds(RewardedVideoSeconds());
  award->adToMultiple->Click();
  EXPECT_FALSE(award->hasCollect);
}

// --- settings ----------------------------------------------------------------------------------

class SettingsFlow : public SmallPanelsWorld {};

TEST_F(SettingsFlow, EachToggleFlipsItsValueAndShowsTheMatchingPicture) {
  // The table holds pointers to members, so one loop serves all four switches: p.*t.on picks the
  // field from the live panel. The call on the button needs its brackets because -> binds tighter
  // than .*.
  struct Toggle {
    const char* name;
    ui::Button* SettingPanel::*button;
    GameObject* SettingPanel::*on;
    GameObject* SettingPanel::*off;
    bool (*value)();
  } toggles[] = {
      {"music", &SettingPanel::musicBtn, &SettingPanel::musicOn, &SettingPanel::musicOff, &SettingManager::isMusic},
      {"shake", &SettingPanel::shakeBtn, &SettingPanel::shakeOn, &SettingPanel::shakeOff, &SettingManager::isShake},
      {"ad", &SettingPanel::AdBtn, &SettingPanel::adOn, &SettingPanel::adOff, &SettingManager::isAd},
      {"hold-free", &SettingPanel::holdFreeBtn, &SettingPanel::holdFreeOn, &SettingPanel::holdFreeOff,
       &SettingManager::isHoldFree},
  };
  UIManager::OpenPanel("SettingPanel");
  for (const Toggle& t : toggles) {
    SettingPanel& p = *settings;
    // Two flips bring the setting back to where it began and check the pictures from both values,
    // whatever the default is.
    for (int flip = 0; flip < 2; ++flip) {
      bool v = t.value();
      EXPECT_EQ(Shown(p.*t.on), v) << t.name;
      EXPECT_EQ(Shown(p.*t.off), !v) << t.name;
      ASSERT_TRUE((p.*t.button)->Click()) << t.name;
      EXPECT_EQ(t.value(), !v) << t.name;
    }
  }
}

TEST_F(SettingsFlow, ReopeningShowsTheStoredValues) {
  SettingManager::SetIsMusic(false);
  SettingManager::SetIsAd(false);
  SettingManager::SetIsHoldFree(true);
  UIManager::OpenPanel("SettingPanel");
  EXPECT_TRUE(Shown(settings->musicOff));
  EXPECT_FALSE(Shown(settings->musicOn));
  EXPECT_TRUE(Shown(settings->adOff));
  EXPECT_FALSE(Shown(settings->adOn));
  // Shake is not set in this test, so this expects its default, which is on.
  EXPECT_TRUE(Shown(settings->shakeOn));
  EXPECT_TRUE(Shown(settings->holdFreeOn));
  Back();
  Frames(40);
  EXPECT_EQ(home->opened, 1);
  ASSERT_TRUE(settings->holdFreeBtn->gameObject()->activeInHierarchy() == false);
  // The value changes while the panel is closed, so reopening has to read the stored setting again
  // and not show the pictures it had before.
  SettingManager::SetIsMusic(true);
  UIManager::OpenPanel("SettingPanel");
  EXPECT_TRUE(Shown(settings->musicOn));
}

TEST_F(SettingsFlow, SensitivityStepsStopAtBothEnds) {
  UIManager::OpenPanel("SettingPanel");
  EXPECT_EQ(settings->sensitivityText->text, "100%");
  // At 25 points a step, 100% reaches 200% after four clicks and falls from there to 50% after
  // six. Ten clicks pass both ends, and the surplus ones must change nothing.
  for (int i = 0; i < 10; ++i) settings->sensitivityUp->Click();
  EXPECT_FLOAT_EQ(SettingManager::steerSensitivity(), 2.0f);
  EXPECT_EQ(settings->sensitivityText->text, "200%");
  EXPECT_FALSE(settings->sensitivityUp->interactable);
  EXPECT_FLOAT_EQ(settings->sensitivityBar->fillAmount, 1);
  for (int i = 0; i < 10; ++i) settings->sensitivityDown->Click();
  EXPECT_FLOAT_EQ(SettingManager::steerSensitivity(), 0.5f);
  EXPECT_FALSE(settings->sensitivityDown->interactable);
  EXPECT_TRUE(settings->sensitivityUp->interactable);
  settings->sensitivityUp->Click();
  // The setting is stored as a whole percentage: one step up from the lower end of 50 gives 75,
  // which the getter would report as 0.75.
  EXPECT_EQ(Prefs::GetInt("SteerSensitivity"), 75);
}

TEST_F(SettingsFlow, LegalLinksGoThroughTheHostsLinkOpener) {
  GameLogManager::Instance->userAgreementLink = "https://legal.example/terms";
  GameLogManager::Instance->privacyPolicyLink = "https://legal.example/privacy";
  UIManager::OpenPanel("SettingPanel");
  settings->VUABtn->Click();
  settings->PCPBtn->Click();
  Seconds(0.2);
  // The whole list is compared, so both the order of the clicks and the absence of any further
  // link are checked.
  EXPECT_EQ(platform::Host::openedLinks(),
            (std::vector<std::string>{"https://legal.example/terms", "https://legal.example/privacy"}));
}

// Where an address is set (in the scene or by its settings key) the browser opens it; with none,
// or one that is no web address, the game shows the text it ships with.
TEST_F(SettingsFlow, LegalPagesFallBackToTheShippedTexts) {
  struct Case {
    std::string sceneLink, setting;
    std::optional<std::string> opened;  // else the shipped text shows
  };
  // The stored setting wins over the scene's link, and the scene's link counts only when no
  // setting exists. An address of another kind, such as a file path, is treated like none.
  const Case cases[] = {
      {"", "", std::nullopt},
      {"file:///etc/passwd", "", std::nullopt},
      {"", "https://legal.example/set", "https://legal.example/set"},
      {"https://legal.example/scene", "https://legal.example/set", "https://legal.example/set"},
      {"https://legal.example/scene", "", "https://legal.example/scene"},
  };
  UIManager::OpenPanel("SettingPanel");
  // The host's list of opened links grows over the whole loop, so this running count tells whether
  // the present case added one.
  size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sceneLink + " | " + c.setting);
    GameLogManager::Instance->privacyPolicyLink = c.sceneLink;
    // Both sources are written or removed for every case, so no address carries over from the one
    // before.
    if (c.setting.empty()) Prefs::DeleteKey(GameLogManager::kPrivacyPolicyLinkSetting);
    else Prefs::SetString(GameLogManager::kPrivacyPolicyLinkSetting, c.setting);
    ASSERT_TRUE(settings->PCPBtn->Click());
    Seconds(0.5);
    auto links = platform::Host::openedLinks();
    if (c.opened) {
      ASSERT_EQ(links.size(), ++opened);
      EXPECT_EQ(links.back(), *c.opened);
      EXPECT_FALSE(legal->is_active);
      continue;
    }
    // When the shipped text appears, the browser must not have been asked as well.
    EXPECT_EQ(links.size(), opened);
    ASSERT_TRUE(legal->is_active);
    EXPECT_EQ(legal->shown(), LegalText::PrivacyPolicy);
    EXPECT_EQ(legal->title->text, "PRIVACY POLICY");
    EXPECT_EQ(legal->body->text, AndroidFileHelper::ReadFileFromStreamingAsset(LegalPanel::kPrivacyPolicyFile));
    Back();  // the back key closes it like its buttons
    Seconds(0.5);
    EXPECT_FALSE(legal->is_active);
    EXPECT_TRUE(settings->is_active);
  }
}

// The back key and the close button must both lead to the settings. The final stack holds the
// settings alone, so opening the confirmation twice leaves nothing behind.
TEST_F(SettingsFlow, TheWipeConfirmationClosesBackToTheSettings) {
  UIManager::OpenPanel("SettingPanel");
  ASSERT_TRUE(settings->emptyDataBtn->Click());
  EXPECT_TRUE(cleanData->is_active);
  Back();
  Frames(40);
  EXPECT_FALSE(cleanData->is_active);
  EXPECT_TRUE(settings->is_active);
  ASSERT_TRUE(settings->emptyDataBtn->Click());
  ASSERT_TRUE(cleanData->closeBtn->Click());
  EXPECT_FALSE(cleanData->is_active);
  EXPECT_TRUE(settings->is_active);
  EXPECT_EQ(manager->stack, (std::vector<UIPanelBase*>{settings}));
}

// The wipe from the confirmation's button, pressed by a finger during a frame as a player would.
TEST_F(SettingsFlow, TheWipeLeavesAFirstLaunchState) {
  // Each value differs from its first-launch state, for instance shake off and hold-free on, so
  // the checks after the wipe would fail if something were left in place.
  CurrencyManager::SetCoinCount(5000);
  Prefs::SetInt("racingTrackId", 6);
  SettingManager::SetIsShake(false);
  SettingManager::SetIsHoldFree(true);
  GameLogManager::OnAgreeGDPR();
  ASSERT_TRUE(AndroidFileHelper::WriteFileLines("VehiclesSave", {"0", "3"}));
  std::ofstream(paths::PersistentData() + "/splash.png") << "picture";
  // The folders must exist first, as an output stream does not create them. The nested file shows
  // that the wipe removes whole directories and not only files at the top.
  std::filesystem::create_directories(paths::PersistentData() + "/Videos/Native");
  std::ofstream(paths::PersistentData() + "/Videos/Native/a.mp4") << "video";
  UIManager::OpenPanel("SettingPanel");
  settings->emptyDataBtn->Click();
  Frames(40);
  GameObject* marker = SceneManager::current()->CreateObject("from before the wipe");
  // A weak reference does not keep the object alive, so it becomes empty once the scene that holds
  // the marker is destroyed.
  Weak<GameObject> old(marker);
  Tap(cleanData->OK);
  Frame();
  EXPECT_FALSE(old.get()) << "the game starts over from scene 0";
  for (const char* key : {"coinCount", "racingTrackId", "ShakeActive", "HoldFreeDrive", "AgreenGDPR",
                          "missionData_1", "refreshDay"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_FALSE(std::filesystem::exists(paths::PersistentData() + "/VehiclesSave"));
  EXPECT_FALSE(std::filesystem::exists(paths::PersistentData() + "/splash.png"));
  EXPECT_FALSE(std::filesystem::exists(paths::PersistentData() + "/Videos"));
  // The getters are checked along with the missing keys, so the running game must also report the
  // defaults: shake on, hold-free off and a sensitivity of 1.
  EXPECT_TRUE(SettingManager::isShake());
  EXPECT_FALSE(SettingManager::isHoldFree());
  EXPECT_FLOAT_EQ(SettingManager::steerSensitivity(), 1);
}

// --- consent -----------------------------------------------------------------------------------

class ConsentFlow : public SmallPanelsWorld {
 protected:
  // Puts the host in a consent region through the base world's hook, before any test body runs.
  void BeforeHost() override { Prefs::SetInt(platform::kHostIsEuropeKey, 1); }
};

TEST_F(ConsentFlow, FirstLaunchInAConsentRegionAsksBeforeAnythingElse) {
  manager->OnGamePrepare();
  EXPECT_TRUE(gdpr->is_active);
  EXPECT_EQ(home->opened, 0);
  EXPECT_FALSE(bar->is_active);
  // The back key acts as the close button: to the background, the refusal stored, still asking.
  Back();
  Seconds(0.2);
  EXPECT_TRUE(platform::Host::inBackground());
  // A refusal is stored as -1 and agreement as 1. Only agreement ends the asking, so the screen is
  // still there after the refusal.
  EXPECT_EQ(Prefs::GetInt("AgreenGDPR"), -1);
  EXPECT_TRUE(gdpr->is_active);
  // The close sent the game to the background, so it is brought back before the next preparation.
  platform::Host::OnResumed();
  manager->OnGamePrepare();  // the next preparation asks again
  EXPECT_TRUE(gdpr->is_active);
  // Without an address the agreement shows over the consent screen, which stays asking.
  ASSERT_TRUE(gdpr->UaBtn->Click());
  Seconds(0.5);
  ASSERT_TRUE(legal->is_active);
  EXPECT_EQ(legal->shown(), LegalText::UserAgreement);
  ASSERT_TRUE(legal->closeBtn->Click());
  Seconds(0.5);
  EXPECT_FALSE(legal->is_active);
  EXPECT_TRUE(gdpr->is_active);
  // The address is set only now, so the same screen shows both ways: the agreement had none and
  // appeared as text, while the policy goes to the browser.
  GameLogManager::Instance->privacyPolicyLink = "https://legal.example/privacy";
  ASSERT_TRUE(gdpr->PpBtn->Click());
  Seconds(0.2);
  EXPECT_EQ(platform::Host::openedLinks(), (std::vector<std::string>{"https://legal.example/privacy"}));
  ASSERT_TRUE(gdpr->agree->Click());
  EXPECT_EQ(Prefs::GetInt("AgreenGDPR"), 1);
  EXPECT_FALSE(gdpr->is_active);
  EXPECT_EQ(home->opened, 1);
  EXPECT_TRUE(bar->is_active);
  EXPECT_EQ(manager->stack, (std::vector<UIPanelBase*>{home})) << "the consent screen left no entry";
  // Once agreement is stored, a further preparation must not bring the question back.
  manager->OnGamePrepare();
  EXPECT_FALSE(gdpr->is_active);
}

// Staying returns home; quitting closes the dialog as staying does and then ends the game (the
// program on the desktop), not only sending it to the background.
TEST_F(ConsentFlow, TheQuitConfirmationStaysHomeOrEndsTheGame) {
  UIManager::OpenPanel("ExitPanel");
  ASSERT_TRUE(exitPanel->closeBtn->Click());
  EXPECT_EQ(home->opened, 1);
  Seconds(0.2);
  EXPECT_FALSE(platform::Host::finishing());
  // The home panel is closed first, so that its second opening is a real one and raises the count
  // to 2.
  UIManager::ClosePanel("MainPanel");
  UIManager::OpenPanel("ExitPanel");
  ASSERT_TRUE(exitPanel->exitBtn->Click());
  Seconds(0.2);
  EXPECT_EQ(home->opened, 2);
  EXPECT_TRUE(platform::Host::finishing());
  EXPECT_FALSE(platform::Host::inBackground());
}

}  // namespace
}  // namespace tr::test
