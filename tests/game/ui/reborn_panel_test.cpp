// The revive offer in the real game scene: it freezes the race, counts 250 frames down at 0.02 a
// frame, brings the close button in late, revives for a watched video, and ends the race as a
// crash when declined, timed out or when the video pays nothing; a race offers it once.
#include "engine/core/time.h"
#include "game/ui/gaming_panel.h"
#include "tests/game/ui/result_world.h"

namespace tr::test {
namespace {

class RevivePanel : public ResultWorld {
 protected:
  // A crash past the revive line with a video ready: the offer opens after the 1 s delay.
  void CrashAndOffer() {
    LoadedRewardedVideo();
    RaceAndEnd(false);
    ThroughEndDelay();
    ASSERT_TRUE(reborn->is_active);
    ASSERT_EQ(Time::timeScale(), 0);
  }
  // What every way of declining leaves: time runs again and the crash goes to the result panel
  // through the whole end of the race.
  void ExpectEndedAsCrash() {
    EXPECT_FALSE(reborn->is_active);
    EXPECT_EQ(Time::timeScale(), 1);
    UntilResult();
    EXPECT_FALSE(GameManager::isClear);
    EXPECT_EQ(Events("GameOver").size(), 1u);
    EXPECT_FALSE(vehicles().isTryingCar);
  }
  size_t analyticsMark_ = 0;
};

// The offer covers the frozen race: nothing of the HUD nor of the opponents' labels shows
// through it; after the revive, the race comes back with its HUD and labels.
TEST_F(RevivePanel, NothingOfTheRaceShowsThroughTheOfferAndTheRaceComesBackAfterTheRevive) {
  LoadedRewardedVideo();
  gm().OnGameStart();
  Frames(30);
  ASSERT_GT(PlaceLabelsShown(), 0);
  car()->transform()->SetPosition(Vec3(0, 2, field().zReborn + 30));
  gm().OnGameEnd(false);
  ThroughEndDelay();
  ASSERT_TRUE(reborn->is_active);
  Frame();
  EXPECT_EQ(HudShown(), std::vector<std::string>{});
  EXPECT_EQ(PlaceLabelsShown(), 0);
  FramesUntil([this] { return reborn->startCountDown; }, 100);
  reborn->adBtn->Click();
  WatchVideo(true);
  ASSERT_TRUE(reborn->reborn);
  Frame();
  EXPECT_EQ(HudShown(), (std::vector<std::string>{"place", "level", "progress"}));
  GamingPanel::Get()->OnClickRebornStart();
  FramesUntil([] { return PlaceLabelsShown() > 0; }, 600);
}

// The offer's timing is in real seconds (the race is frozen under it); frames here are 1/60 s.
TEST_F(RevivePanel, WithoutATapItDeclinesAfterFiveSecondsOfCountdownAndALateTapDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(CrashAndOffer());
  EXPECT_EQ(Events("Revive_Reborn_Show").back()["bundle"]["selection_position_l"], 1);
  EXPECT_FALSE(result->is_active);
  EXPECT_TRUE(Events("GameOver").empty());  // the end work waits for the answer
  const int comingIn = FramesUntil([this] { return reborn->startCountDown; }, 100);
  EXPECT_EQ(comingIn, 60);  // the revive button grows and shrinks back, half a second each way
  EXPECT_FLOAT_EQ(reborn->process->fillAmount, 1);
  Frames(150);
  EXPECT_NEAR(reborn->process->fillAmount, 0.5f, 0.01f);
  const int countdown = 150 + FramesUntil([this] { return !reborn->is_active; }, 200);
  EXPECT_NEAR(countdown, 300, 1);
  ExpectEndedAsCrash();
  reborn->OnClickADBtn();
  Frames(5);
  EXPECT_FALSE(platform::SimulatedAds::FullScreen().has_value());
  EXPECT_FALSE(reborn->reborn);
}

TEST_F(RevivePanel, TheCloseButtonShowsTwoSecondsAfterTheReviveButtonIsInAndIsOpaqueASecondLater) {
  ASSERT_NO_FATAL_FAILURE(CrashAndOffer());
  EXPECT_FALSE(Shown(reborn->closeBtn));
  EXPECT_TRUE(Shown(reborn->adBtn));
  Frames(30);
  EXPECT_NEAR(reborn->adBtn->transform()->localScale().x, 1.3f, 1e-4f);
  FramesUntil([this] { return reborn->startCountDown; }, 100);
  EXPECT_FLOAT_EQ(reborn->adBtn->transform()->localScale().x, 1);
  const int shows = FramesUntil([this] { return Shown(reborn->closeBtn); }, 200);
  EXPECT_NEAR(shows, 120, 1);
  EXPECT_LT(reborn->closeBtnCanvas->alpha, 1);
  const int opaque = FramesUntil([this] { return reborn->closeBtnCanvas->alpha >= 1; }, 200);
  EXPECT_NEAR(opaque, 60, 1);
}

// At 30 or 120 frames a second the offer lasts as long as at 60: it used to count frames, so a
// fast screen gave the player half the time to decide.
TEST_F(RevivePanel, TheOfferLastsAsLongAtAnyFrameRate) {
  for (int fps : {30, 60, 120}) {
    SCOPED_TRACE(std::to_string(fps) + " frames a second");
    if (fps != 30) {
      TearDown();
      SetUp();
    }
    ASSERT_NO_FATAL_FAILURE(CrashAndOffer());
    const float dt = 1.0f / float(fps);
    int frames = 0;
    for (; reborn->is_active && frames < 20 * fps; ++frames) {
      platform::Host::Pump(dt);
      if (!platform::Host::GameFramesPaused()) SceneManager::RunFrame(dt);
    }
    EXPECT_NEAR(float(frames) * dt, 6.0f, 0.1f) << "a second coming in, then five of countdown";
  }
}

TEST_F(RevivePanel, WatchingTheVideoRevivesAndTheNextCrashOfThatRaceIsNotOffered) {
  ASSERT_NO_FATAL_FAILURE(CrashAndOffer());
  Vehicles* crashed = car();
  FramesUntil([this] { return reborn->startCountDown; }, 100);
  reborn->adBtn->Click();
  EXPECT_FALSE(reborn->is_active);  // closed before the video plays
  WatchVideo(true);
  EXPECT_TRUE(reborn->reborn);
  ASSERT_NE(car(), nullptr);
  EXPECT_NE(car(), crashed);
  EXPECT_GT(car()->transform()->position().z, field().zReborn);
  EXPECT_EQ(Time::timeScale(), 0);  // held until the tap that continues
  EXPECT_FALSE(result->is_active);
  EXPECT_TRUE(Events("GameOver").empty());
  gm().OnGameContinue();
  EXPECT_TRUE(GameManager::isGameCompUpdate());
  Seconds(1);
  ASSERT_TRUE(GameADManager::IsRewardAdReady());  // a video is there, but the revive is used
  gm().OnGameEnd(false);
  ThroughEndDelay();
  EXPECT_FALSE(reborn->is_active);
  UntilResult();
  EXPECT_EQ(Events("GameOver").size(), 1u);
}

TEST_F(RevivePanel, AContinueThatComesAfterTheRevivedRaceEndedLeavesItOverWithOneGameOver) {
  ASSERT_NO_FATAL_FAILURE(CrashAndOffer());
  FramesUntil([this] { return reborn->startCountDown; }, 100);
  reborn->adBtn->Click();
  WatchVideo(true);
  ASSERT_TRUE(reborn->reborn);
  GamingPanel* hud = GamingPanel::Get();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->isShowReborn);  // tap to continue
  // Continued by other means than the tap: the prompt goes all the same, so nothing taps it later.
  gm().OnGameContinue();
  EXPECT_FALSE(hud->isShowReborn);
  EXPECT_TRUE(GameManager::isGameCompUpdate());
  gm().OnGameEnd(false);
  ThroughEndDelay();
  UntilResult();
  ASSERT_EQ(Events("GameOver").size(), 1u);
  // A continue tap that arrives now finds the race over: the wreck stays a wreck.
  hud->OnClickRebornStart();
  EXPECT_FALSE(GameManager::isGaming);
  Seconds(3);
  EXPECT_FALSE(GameManager::isGaming);
  EXPECT_TRUE(result->is_active);
  EXPECT_EQ(Events("GameOver").size(), 1u);
}

TEST_F(RevivePanel, DecliningTheBackKeyAndAVideoClosedEarlyEndTheRaceAsACrash) {
  enum class Way { CloseButton, BackKey, VideoClosedEarly };
  for (Way way : {Way::CloseButton, Way::BackKey, Way::VideoClosedEarly}) {
    SCOPED_TRACE(int(way));
    analyticsMark_ = Events("GameOver").size();
    ASSERT_NO_FATAL_FAILURE(CrashAndOffer());
    FramesUntil([this] { return Shown(reborn->closeBtn); }, 200);
    if (way == Way::CloseButton) {
      reborn->closeBtn->Click();
    } else if (way == Way::BackKey) {
      ASSERT_TRUE(UIManager::Instance->OnBackPress);
      UIManager::Instance->OnBackPress();
    } else {
      reborn->adBtn->Click();
      WatchVideo(false);
      EXPECT_FALSE(reborn->reborn);
    }
    EXPECT_FALSE(reborn->is_active);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Events("GameOver").size(), analyticsMark_ + 1);
    UntilResult();
    UntilCollect();
    result->OnCollectBtnClick();
    FramesUntil([] { return GameManager::isOutOfGame; }, 600);
  }
}

TEST_F(RevivePanel, ADeclinedReviveEndsAVehicleTrialWithTheRace) {
  LoadedRewardedVideo();
  vehicles().isTryingCar = true;
  vehicles().tryingId = 1;
  ASSERT_NO_FATAL_FAILURE(CrashAndOffer());
  FramesUntil([this] { return Shown(reborn->closeBtn); }, 200);
  reborn->closeBtn->Click();
  ExpectEndedAsCrash();
  EXPECT_EQ(vehicles().tryingId, -1);
}

}  // namespace
}  // namespace tr::test
