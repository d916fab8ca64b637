// The simulated ad library: loads answer on the library's thread after their delay, a rewarded
// video pays only when watched to the end, and the model a view draws follows the show.
#include "host_fixture.h"

#include "platform/android/activity.h"
#include "platform/vorel/simulated_ads.h"

namespace tr::platform::test {
namespace {

namespace api = org::pellam::vorel::game::openapi;
using Events = std::vector<std::string>;

// One recorder listens to loads and shows of all three ad kinds, so the order of events across
// them can be checked as one list. Take hands over what was recorded since the last call and
// empties the list.
class AdLibraryTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The host has to be running first, because the library is initialised with the application of
    // the current activity.
    StartHost();
    api::VorelGameAdSDK::initADSDK(android::app::Activity::Current()->getApplication());
    api::RewardVideoAd::setAdLoadStatusListener(rec);
    api::RewardVideoAd::setAdListener(rec);
    api::InterstitialAd::setAdLoadStatusListener(rec);
    api::InterstitialAd::setAdListener(rec);
    api::BannerAd::setAdLoadStatusListener(rec);
    api::BannerAd::setAdListener(rec);
  }
  // Takes the "loaded" event off the recorder as well, so a test that calls this sees only the
  // events of its show.
  void LoadReward() {
    api::RewardVideoAd::loadAd();
    Pump(SimulatedAds::timing().loadSeconds + 0.1);
    ASSERT_EQ(rec->Take(), Events{"loaded"});
  }
  std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
};

struct FillCase {
  AdFillMode mode;
  bool ready;
  const char* answer;
};

// The parameter interface is added by hand because the fixture already derives from a plain test
// class.
class FillModes : public AdLibraryTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillModes, LoadAnswersAfterItsDelayAsTheModeSays) {
  SimulatedAds::SetFillMode(GetParam().mode);
  api::RewardVideoAd::loadAd();
  // Stops 0.1 s short of the load delay, when no answer may have come. The next 0.2 s ends 0.1 s
  // past it, when exactly one must have.
  Pump(SimulatedAds::timing().loadSeconds - 0.1);
  EXPECT_TRUE(rec->Take().empty());
  Pump(0.2);
  EXPECT_EQ(rec->Take(), Events{GetParam().answer});
  EXPECT_EQ(api::RewardVideoAd::isAdReady(), GetParam().ready);
}

INSTANTIATE_TEST_SUITE_P(Modes, FillModes,
                         ::testing::Values(FillCase{AdFillMode::Fill, true, "loaded"},
                                           FillCase{AdFillMode::NoFill, false, "fail:No fill"},
                                           FillCase{AdFillMode::Fail, false, "fail:Network error: the ad request failed"}));

TEST_F(AdLibraryTest, ALoadBeforeInitialisationFails) {
  api::VorelGameAdSDK::onDestory();
  // Registered again after the release, so the failure can be recorded without relying on the
  // earlier registration outliving it.
  api::RewardVideoAd::setAdLoadStatusListener(rec);
  api::RewardVideoAd::loadAd();
  Pump(1);
  EXPECT_EQ(rec->Take(), Events{"fail:the ad library is not initialised"});
  EXPECT_FALSE(api::RewardVideoAd::isAdReady());
}

TEST_F(AdLibraryTest, RewardedVideoWatchedToTheEndPaysThenClosesByItselfHeadless) {
  LoadReward();
  // The placement is set before the show, which carries it as the ad's trigger.
  SimulatedAds::SetPlacement(AdKind::Reward, "Revive_Reborn_open");
  api::RewardVideoAd::showAd();
  EXPECT_FALSE(api::RewardVideoAd::isAdReady());  // used up by the show
  auto ad = SimulatedAds::FullScreen();
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->trigger, "Revive_Reborn_open");
  EXPECT_EQ(ad->secondsLeft, SimulatedAds::timing().rewardSeconds);
  EXPECT_FALSE(ad->closeAllowed);
  EXPECT_TRUE(Host::GameFramesPaused());

  Pump(2);
  EXPECT_EQ(rec->Take(), Events{"impressed"});
  // The countdown follows pumped time: two seconds shown are two seconds off. The close button
  // stays locked until it runs out.
  EXPECT_EQ(SimulatedAds::FullScreen()->secondsLeft, SimulatedAds::timing().rewardSeconds - 2);

  // Pumps just the rest of the video. The reward comes at its end, while the ad is still up;
  // closing is a separate, later event, so a listener cannot take one for the other.
  Pump(SimulatedAds::timing().rewardSeconds - 2);
  EXPECT_EQ(rec->Take(), Events{"rewarded"});
  ASSERT_TRUE(SimulatedAds::FullScreen());
  EXPECT_TRUE(SimulatedAds::FullScreen()->closeAllowed);

  Pump(SimulatedAds::timing().autoCloseSeconds + 0.1);
  EXPECT_EQ(rec->Take(), Events{"closed"});
  EXPECT_FALSE(SimulatedAds::FullScreen());
  // Game frames stand still while a full-screen ad is up and must run again once it has closed, or
  // the game would stay frozen.
  EXPECT_FALSE(Host::GameFramesPaused());
}

TEST_F(AdLibraryTest, RewardedVideoClosedEarlyPaysNothing) {
  LoadReward();
  api::RewardVideoAd::showAd();
  Pump(1);
  // A click is reported but leaves the ad open, so the close on the next line still finds one to
  // close.
  EXPECT_TRUE(SimulatedAds::ClickFullScreen());
  EXPECT_TRUE(SimulatedAds::CloseFullScreen());
  // Runs past the moment the video would have ended, to show that closing it also called off the
  // reward.
  Pump(SimulatedAds::timing().rewardSeconds + 1);
  EXPECT_EQ(rec->Take(), (Events{"impressed", "clicked", "closed"}));
  EXPECT_FALSE(SimulatedAds::CloseFullScreen());  // nothing left to close
}

TEST_F(AdLibraryTest, ShowWithoutALoadedAdShowsNothing) {
  api::RewardVideoAd::showAd();
  // Checked at once and again after a second, so neither an immediate show nor a late event can
  // slip through.
  EXPECT_FALSE(SimulatedAds::FullScreen());
  Pump(1);
  EXPECT_TRUE(rec->Take().empty());
}

TEST_F(AdLibraryTest, InterstitialCanBeClosedAtOnceAndEndsByItselfHeadless) {
  api::InterstitialAd::loadAd();
  Pump(1);
  ASSERT_EQ(rec->Take(), Events{"loaded"});
  api::InterstitialAd::showAd();
  ASSERT_TRUE(SimulatedAds::FullScreen());
  EXPECT_EQ(SimulatedAds::FullScreen()->kind, AdKind::Interstitial);
  // Unlike a rewarded video, which starts with closing locked.
  EXPECT_TRUE(SimulatedAds::FullScreen()->closeAllowed);
  // With nobody to close it, the ad goes by itself; this covers its full showing time plus the
  // automatic close delay.
  Pump(SimulatedAds::timing().interstitialSeconds + SimulatedAds::timing().autoCloseSeconds + 0.1);
  EXPECT_EQ(rec->Take(), (Events{"impressed", "closed"}));
  EXPECT_FALSE(SimulatedAds::FullScreen());
}

TEST_F(AdLibraryTest, BannerShowsAtTheNamedEdgeAndStaysLoaded) {
  api::BannerAd::loadAd();
  Pump(1);
  ASSERT_EQ(rec->Take(), Events{"loaded"});
  api::BannerAd::showAd("t");
  EXPECT_EQ(SimulatedAds::BannerShown(), 't');
  api::BannerAd::showAd("x");  // neither edge: ignored
  EXPECT_EQ(SimulatedAds::BannerShown(), 't');
  Pump(0.5);
  EXPECT_EQ(rec->Take(), Events{"impressed"});
  // A banner is not used up by being shown, unlike a rewarded video, which is no longer ready once
  // its show starts.
  EXPECT_TRUE(api::BannerAd::isAdReady());
  api::BannerAd::hideBannerAd();
  EXPECT_FALSE(SimulatedAds::BannerShown());
}

TEST_F(AdLibraryTest, ReleaseDropsAnswersOnTheirWay) {
  api::RewardVideoAd::loadAd();
  // Released before the load delay is over, so the answer is still pending. It must be dropped
  // altogether, neither "loaded" nor "fail" reaching the listener.
  api::VorelGameAdSDK::onDestory();
  Pump(1);
  EXPECT_TRUE(rec->Take().empty());
  EXPECT_FALSE(api::RewardVideoAd::isAdReady());
}

TEST_F(AdLibraryTest, LibraryThatNeverReportsTheImpressionStillCloses) {
  AdTiming t = SimulatedAds::timing();
  // A negative time turns the impression event off. The reward and the close must not wait for it,
  // or the game would stay behind the ad.
  t.impressionSeconds = -1;
  SimulatedAds::SetTiming(t);
  LoadReward();
  api::RewardVideoAd::showAd();
  Pump(t.rewardSeconds + t.autoCloseSeconds + 0.1);
  EXPECT_EQ(rec->Take(), (Events{"rewarded", "closed"}));
}

}  // namespace
}  // namespace tr::platform::test
