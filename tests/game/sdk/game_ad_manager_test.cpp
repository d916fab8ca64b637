// The ad facade: the guard against a second rewarded video, rewards only for a video watched to
// the end, the interstitial after the result, banners.
#include "sdk_world.h"

#include "game/sdk/android_bridge.h"
#include "game/sdk/kestrove_ad_manager.h"

#include <thread>

namespace tr::test {
namespace {

using Calls = std::vector<std::string>;

// The tests start an ad through the facade, let time run, then compare the recorded callbacks in
// order. The list is not emptied within a test, so a second ad adds to the entries of the first.
class GameADManagerTest : public SdkWorld {
 protected:
  // Callbacks that record their name and check they run on the main thread.
  Action Note(const std::string& what) {
    // The closure keeps a pointer to the fixture, which outlives the ads shown in its test. The
    // thread check sits inside it, so it covers each recorded callback.
    return [this, what] {
      calls.push_back(what);
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
    };
  }
  bool ShowFor(const std::string& trigger) {
    // The null stands for a callback that these tests do not record. The rest are recorded under
    // short names, so the order of the calls can be compared as one list.
    return GameADManager::ShowRewardAdWithListener(trigger, Note("shown"), nullptr, Note("closed"), Note("reward"));
  }
  std::thread::id mainThread = std::this_thread::get_id();
  Calls calls;
};

TEST_F(GameADManagerTest, VideoWatchedToTheEndPaysOnceAndReportsItsTrigger) {
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_Reborn_open"));
  Seconds(RewardedVideoSeconds());
  // The reward comes before the close, so a caller may act on the close knowing whether the reward
  // was earned. Comparing the whole list also rules out a second payment.
  EXPECT_EQ(calls, (Calls{"shown", "reward", "closed"}));
  EXPECT_FALSE(GameADManager::once);
  auto shown = Analytics("logAdvContentShow");
  auto rewarded = Analytics("logAdvRewarded");
  auto closed = Analytics("logAdvClose");
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(rewarded.size(), 1u);
  ASSERT_EQ(closed.size(), 1u);
  // Comparing the whole object fails on a missing or an extra field, while the two reports below
  // are checked by a single field.
  EXPECT_EQ(shown[0], (nlohmann::json{{"method", "logAdvContentShow"}, {"trigger", "Revive_Reborn_open"}, {"kind", "reward"}}));
  EXPECT_EQ(rewarded[0]["trigger"], "Revive_Reborn_open");
  EXPECT_EQ(closed[0]["kind"], "reward");
}

TEST_F(GameADManagerTest, VideoClosedBeforeItsEndPaysNothing) {
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_home_open"));
  Seconds(1);  // the ad covers the game; only the host moves
  ASSERT_TRUE(SimulatedAds::CloseFullScreen());
  // Time runs on past the point where the video would have ended, so a reward that came late would
  // be caught.
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(calls, (Calls{"shown", "closed"}));
  EXPECT_TRUE(Analytics("logAdvRewarded").empty());
}

TEST_F(GameADManagerTest, SecondRequestBeforeTheImpressionIsRefusedAndStartsNothing) {
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_Reborn_open"));
  bool secondCalled = false;
  // No frame has run since the first request, so its impression cannot have arrived and the guard
  // is still set. The refused call must run none of its callbacks, because its false result
  // already tells the caller.
  EXPECT_FALSE(GameADManager::ShowRewardAdWithListener("Revive_BoxGold_open", [&] { secondCalled = true; }, nullptr,
                                                       [&] { secondCalled = true; }, [&] { secondCalled = true; }));
  Seconds(RewardedVideoSeconds());
  EXPECT_FALSE(secondCalled);
  EXPECT_EQ(calls, (Calls{"shown", "reward", "closed"}));
  auto shown = Analytics("logAdvContentShow");
  ASSERT_EQ(shown.size(), 1u);
  // The trigger reported belongs to the first request: a refused one must not overwrite it.
  EXPECT_EQ(shown[0]["trigger"], "Revive_Reborn_open");
}

// A library that loses the impression still pays and closes: that is word enough, and the next
// request shows.
TEST_F(GameADManagerTest, VideoThatLosesItsImpressionStillFreesTheNextRequest) {
  auto t = SimulatedAds::timing();
  // A negative time makes the simulated library leave out the impression, so "shown" is absent
  // from the lists below.
  t.impressionSeconds = -1;
  SimulatedAds::SetTiming(t);
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_Reborn_open"));
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(calls, (Calls{"reward", "closed"}));
  // The guard is normally cleared by the impression. Here the reward and the close have to do it,
  // or the next request would be refused.
  EXPECT_FALSE(GameADManager::once);
  // A loaded video serves one show, so another is loaded before asking again.
  LoadedRewardedVideo();
  EXPECT_TRUE(ShowFor("Revive_EndGold_open"));
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(calls, (Calls{"reward", "closed", "reward", "closed"}));
}

// A show that never comes back at all is given up after the timeout as a video closed unwatched:
// the caller hears "closed" once, never a reward, and the next request shows.
TEST_F(GameADManagerTest, SilentShowIsGivenUpAsClosedAndTheNextRequestShows) {
  auto t = SimulatedAds::timing();
  t.swallowShows = true;
  SimulatedAds::SetTiming(t);
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_Reborn_open"));
  // Half a second before the timeout nothing has been reported and the guard still holds. The
  // further second then passes the limit by half a second.
  Seconds(GameADManager::kShowTimeoutSeconds - 0.5);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(ShowFor("Revive_EndGold_open"));  // still waiting for the first
  Seconds(1);
  // The caller hears the same "closed" as for a video that was shut early, so it needs no separate
  // path for a show that was given up.
  EXPECT_EQ(calls, Calls{"closed"});
  EXPECT_FALSE(GameADManager::once);

  t.swallowShows = false;
  SimulatedAds::SetTiming(t);
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_EndGold_open"));
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(calls, (Calls{"closed", "shown", "reward", "closed"}));
  // The swallowed show must leave no impression in the analytics, so the one report found belongs
  // to the second request.
  auto shown = Analytics("logAdvContentShow");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["trigger"], "Revive_EndGold_open");
}

// A long video covers the game, and the game's frames stand still meanwhile: it is never given up.
TEST_F(GameADManagerTest, VideoOnScreenLongerThanTheTimeoutIsNotGivenUp) {
  auto t = SimulatedAds::timing();
  // Without an impression nothing from the library clears the guard early. What holds the timeout
  // back is then that the game's frames stand still under the ad.
  t.impressionSeconds = -1;
  // Three times the timeout. If covered time counted, "closed" would come first in the list and
  // the reward after it.
  t.rewardSeconds = int(GameADManager::kShowTimeoutSeconds) * 3;
  SimulatedAds::SetTiming(t);
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_Reborn_open"));
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(calls, (Calls{"reward", "closed"}));
}

TEST_F(GameADManagerTest, NothingReadyMeansFalseAndNoGuardSet) {
  EXPECT_FALSE(GameADManager::IsRewardAdReady());
  // A refused request must leave the guard unset; otherwise one try without a loaded video would
  // block the later ones.
  EXPECT_FALSE(ShowFor("Revive_Reborn_open"));
  EXPECT_FALSE(GameADManager::once);
  // The trigger begins with a space, which is part of the text that the ad and the analytics
  // reports are compared with.
  EXPECT_FALSE(GameADManager::ShowInterstitialAd(" IAD_play"));
  EXPECT_FALSE(GameADManager::ShowBanner("b", BannerAdPosition::TOP));
}

TEST_F(GameADManagerTest, LoadFailureReachesTheListenerWithItsMessage) {
  SimulatedAds::SetFillMode(platform::AdFillMode::NoFill);
  std::string failure;
  bool success = false;
  GameADManager::LoadRewardAdWithListener([&] { success = true; }, [&](const std::string& m) { failure = m; });
  Seconds(1);
  EXPECT_FALSE(success);
  EXPECT_EQ(failure, "No fill");
}

TEST_F(GameADManagerTest, ImpressionArrivingWhileTheGameIsCoveredRunsOnTheNextGameFrame) {
  LoadedRewardedVideo();
  ASSERT_TRUE(ShowFor("Revive_Reborn_open"));
  platform::Host::Pump(1.0f / 60.0f);  // the show starts on the UI thread
  ASSERT_TRUE(platform::Host::GameFramesPaused());
  // Thirty pumps are half a second of host time. The impression comes in during them but waits in
  // Loom's queue, because the callback may run only in a game frame.
  for (int i = 0; i < 30; ++i) platform::Host::Pump(1.0f / 60.0f);  // the game's frames stand still
  EXPECT_TRUE(calls.empty());
  // At least one, because other work may be waiting in the same queue.
  EXPECT_GE(Loom::Queued(), 1u);
  // The game frame is run directly, past the pause, and this is what empties the queue into the
  // callback.
  SceneManager::RunFrame(1.0f / 60.0f);
  EXPECT_EQ(calls, Calls{"shown"});
}

struct AfterResultCase {
  int playGameTimes;
  bool shown;
};

class AfterResult : public GameADManagerTest, public ::testing::WithParamInterface<AfterResultCase> {};

// The interstitial is due at 13 races and then at 16 and 19. The case of 10 matters because it
// fits the step of three, (13 - 10) % 3 == 0, but comes before the first allowed race.
TEST_P(AfterResult, InterstitialFollowsTheThirteenthRaceThenEveryThird) {
  GameADManager::LoadInterstitialAd();
  Seconds(1);
  Prefs::SetInt("playGameTimes", GetParam().playGameTimes);
  // The question is asked on its own first, then the show is tried, so that the decision and what
  // really happens are both held to the same table.
  EXPECT_EQ(GameADManager::Instance->IsShowInterstitialADAfterSettlement(), GetParam().shown);
  GameADManager::Instance->ShowInterstitialADAfterSettlement();
  // The show starts on the host's side, so one pump is needed before the ad can be seen.
  platform::Host::Pump(1.0f / 60.0f);
  auto ad = SimulatedAds::FullScreen();
  EXPECT_EQ(ad.has_value(), GetParam().shown);
  if (ad) {
    EXPECT_EQ(ad->trigger, " IAD_play");
  }
  auto events = Analytics("logClick");
  // The click is logged only together with a show, so races without an ad must leave no entry.
  EXPECT_EQ(events.size(), GetParam().shown ? 1u : 0u);
  if (!events.empty()) {
    EXPECT_EQ(events[0], (nlohmann::json{{"method", "logClick"}, {"name", " IAD_play"}}));
  }
  // Its impression and close reach the ad analytics with the trigger.
  Seconds(SimulatedAds::timing().interstitialSeconds + 1.0);
  EXPECT_FALSE(SimulatedAds::FullScreen());
  const nlohmann::json kind = "interstitial", trigger = " IAD_play";
  for (const char* method : {"logAdvContentShow", "logAdvClose"}) {
    auto reports = Analytics(method);
    ASSERT_EQ(reports.size(), GetParam().shown ? 1u : 0u) << method;
    if (!reports.empty()) {
      EXPECT_EQ(reports[0]["kind"], kind);
      EXPECT_EQ(reports[0]["trigger"], trigger);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Races, AfterResult,
                         ::testing::Values(AfterResultCase{10, false}, AfterResultCase{11, false},
                                           AfterResultCase{12, false}, AfterResultCase{13, true},
                                           AfterResultCase{14, false}, AfterResultCase{15, false},
                                           AfterResultCase{16, true}, AfterResultCase{19, true}));

TEST_F(GameADManagerTest, InterstitialNotReadyAfterTheResultIsSkippedNotShownLater) {
  // By the count an interstitial is due at 13, so the missing ad is the one reason that nothing
  // shows.
  Prefs::SetInt("playGameTimes", 13);
  GameADManager::Instance->ShowInterstitialADAfterSettlement();
  // The ad is loaded after the chance has passed. If the missed show were remembered, it would
  // open during the two seconds below.
  GameADManager::LoadInterstitialAd();
  Seconds(2);
  EXPECT_FALSE(SimulatedAds::FullScreen());
  EXPECT_TRUE(Analytics("logClick").empty());
}

struct BannerCase {
  // An empty value means that no position was ever stored, and the banner then goes to the bottom.
  std::optional<BannerAdPosition> stored;  // LoadBannerAd(position) before the show
  char expected;
};

class BannerPositions : public GameADManagerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerPositions, ShowWithoutAPositionUsesTheStoredOne) {
  KestroveAdManager::LoadBannerAd();
  Seconds(1);
  // This overload stores the position for later; the banner itself was already loaded above.
  if (GetParam().stored) KestroveAdManager::LoadBannerAd(*GetParam().stored);
  KestroveAdManager::ShowBannerAd("banner_home");
  platform::Host::Pump(1.0f / 60.0f);
  EXPECT_EQ(SimulatedAds::BannerShown(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Letters, BannerPositions,
                         ::testing::Values(BannerCase{std::nullopt, 'b'}, BannerCase{BannerAdPosition::TOP, 't'},
                                           BannerCase{BannerAdPosition::BOTTOM, 'b'}));

TEST_F(GameADManagerTest, BannerWithListenerShowsAtTheAskedEdgeAndReportsItsImpression) {
  GameADManager::LoadBannerAd();
  Seconds(1);
  // The position is passed with the call here, so no stored one is needed.
  ASSERT_TRUE(GameADManager::ShowBannerWithListener("banner_result", BannerAdPosition::TOP, Note("impressed"), nullptr));
  Seconds(0.5);
  EXPECT_EQ(SimulatedAds::BannerShown(), 't');
  EXPECT_EQ(calls, Calls{"impressed"});
  auto shown = Analytics("logAdvContentShow");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["kind"], "banner");
  EXPECT_EQ(shown[0]["trigger"], "banner_result");
  GameADManager::HideBannerAd();
  // Hiding takes effect with the next frame, so the banner is looked for after it.
  Frame();
  EXPECT_FALSE(SimulatedAds::BannerShown());
}

}  // namespace
}  // namespace tr::test
