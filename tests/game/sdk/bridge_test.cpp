// The bridge: one initialisation however many callers, each ad kind with its own trigger, the
// bundle conversion and its error, missing native classes, going to the background.
#include "sdk_world.h"

#include "game/sdk/android_bridge.h"
#include "game/sdk/android_util.h"
#include "game/sdk/kestrove_ad_manager.h"
#include "platform/vorel/ad_sdk.h"

#include <any>

namespace tr::test {
namespace {

// Runs the SDK facades against the simulated host and judges them by return values, ad state and
// the lines written to the analytics file. The fixture has loaded the scene and called Init before
// each body starts, so the tests begin with a working library and then disturb it. Work posted to
// the UI thread shows only after Frame or Seconds, while analytics lines can be read straight
// after the call. Bundle values travel as a Hashtable, and what happens to an unsupported one
// depends on the channel.
class Bridge : public SdkWorld {};

TEST_F(Bridge, LaterInitCallsDoNothing) {
  // Lets anything the fixture's Init has posted run first; a late first initialisation would
  // otherwise undo the release below and spoil the test.
  Frame();
  // Release the library behind the SDK's back: only a second initialisation would bring it back.
  org::pellam::vorel::game::openapi::VorelGameAdSDK::onDestory();
  KestroveSDK::Init();
  KestroveSDK::Init();
  std::string failure;
  // The failure text is the evidence: had either Init call above set the library up again, this
  // load would not report it as uninitialised.
  GameADManager::LoadRewardAdWithListener(nullptr, [&](const std::string& m) { failure = m; });
  Seconds(1);
  EXPECT_EQ(failure, "the ad library is not initialised");
  // Three Init calls by now, the fixture's and two here, and still a single dispatcher in the
  // scene.
  EXPECT_EQ(SceneManager::current()->FindObjectsOfType<Loom>().size(), 1u);
}

TEST_F(Bridge, EachKindReportsWithItsOwnTrigger) {
  LoadedRewardedVideo();
  // Both kinds are loaded, so the later refusal comes from the video on screen and not from a
  // missing interstitial.
  GameADManager::LoadInterstitialAd();
  Seconds(1);
  ASSERT_TRUE(GameADManager::ShowRewardAdWithListener("Revive_Reborn_open", nullptr, nullptr, nullptr, nullptr));
  Frame();
  // An interstitial asked for while the video is up stores its trigger (and is refused by the library).
  KestroveAdManager::ShowInterstitialAd(" IAD_play");
  // Long enough for the reward and the automatic close, so both of the video's events are written
  // after the other kind's trigger was stored.
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(AndroidBridge::Instance()->InterstitialTrigger(), " IAD_play");
  EXPECT_EQ(AndroidBridge::Instance()->RewardTrigger(), "Revive_Reborn_open");
  auto rewarded = Analytics("logAdvRewarded");
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_EQ(rewarded[0]["trigger"], "Revive_Reborn_open");
  // Checks the trigger on whatever close lines exist without fixing their number; a trigger slot
  // shared by both kinds would give " IAD_play" here.
  for (auto& close : Analytics("logAdvClose")) EXPECT_EQ(close["trigger"], "Revive_Reborn_open");
}

struct ValueCase {
  const char* name;
  std::any value;
  nlohmann::json logged;  // null: the bundle error
};

class BundleValues : public SdkWorld, public ::testing::WithParamInterface<ValueCase> {};

// One body serves both outcomes: a null expectation takes the error branch and returns early, any
// other value must come back from the analytics line unchanged.
TEST_P(BundleValues, SupportedValuesKeepTheirTypeOthersFailNamingTheKey) {
  Hashtable t;
  t.Add("k", GetParam().value);
  if (GetParam().logged.is_null()) {
    try {
      KestroveSDK::LogClick("Evt", t);
      ADD_FAILURE() << "no error for " << GetParam().name;
    } catch (const BundleError& e) {
      // The message ends with the offending key, so an event with many values still tells which
      // one to correct.
      EXPECT_STREQ(e.what(), "Hashtable里只能放值类型, key=k");
      EXPECT_EQ(e.key, "k");
    }
    EXPECT_TRUE(Analytics().empty());  // the event is not sent
    return;
  }
  KestroveSDK::LogClick("Evt", t);
  auto lines = Analytics("logClick");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["bundle"]["k"], GetParam().logged);
}

struct Odd {};

INSTANTIATE_TEST_SUITE_P(
    Types, BundleValues,
    ::testing::Values(ValueCase{"text", std::string("x"), "x"}, ValueCase{"c string", "y", "y"},
                      ValueCase{"int", int32_t(7), 7}, ValueCase{"long", int64_t(1) << 40, int64_t(1) << 40},
                      ValueCase{"float", 0.25f, 0.25}, ValueCase{"double", 0.125, 0.125},
                      ValueCase{"bool", true, true}, ValueCase{"unsigned", 3u, nullptr},
                      ValueCase{"vector", Vec3(1, 2, 3), nullptr}, ValueCase{"struct", Odd{}, nullptr},
                      ValueCase{"missing", std::any(), nullptr}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "c string" becomes
      // "c_string".
      std::string n = info.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// Unlike LogClick, this channel drops an unsupported value silently and still sends the rest. Even
// the 64-bit "b" goes, although 2 is small. The whole bundle is compared, so a stray key would
// fail.
TEST_F(Bridge, FacebookChannelLeavesOutValuesItCannotCarry) {
  Hashtable t;
  t.Add("a", int32_t(1)).Add("b", int64_t(2)).Add("c", std::string("z")).Add("d", Vec3(0));
  KestroveSDK::LogByFacebook("fb", t);
  auto lines = Analytics("logByFacebook");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["bundle"], (nlohmann::json{{"a", 1}, {"c", "z"}}));
}

// Casting a number outside the enumeration gives an empty text, neither an error nor a neighbour's
// text.
TEST_F(Bridge, EnumerationTextsAndOutOfRangeValues) {
  EXPECT_EQ(KestroveUnitySDKCore::ADVTypeText(ADVType::NATIVE), "native");
  EXPECT_EQ(KestroveUnitySDKCore::ADVTypeText(ADVType(9)), "");
  EXPECT_EQ(KestroveUnitySDKCore::QuestTypeText(QuestType::SUB), "sub");
  EXPECT_EQ(KestroveUnitySDKCore::QuestTypeText(QuestType(-1)), "");
  EXPECT_EQ(KestroveUnitySDKCore::CoreOpeStatusText(CoreOpeStatus::COMPLETED), "c");
  EXPECT_EQ(KestroveUnitySDKCore::CoreOpeStatusText(CoreOpeStatus(5)), "");
}

TEST_F(Bridge, WholeNumberConfigurationFallsBackToTheDefaultOnOtherText) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first value is read.
  std::ofstream(dir.File("remote_config.json")) << R"({"a": " 12 ", "b": "abc", "c": "3.5", "d": -4})";
  // Surrounding blanks are tolerated, but "3.5" below is not cut to 3: text that isn't wholly an
  // integer gives the caller's default. A JSON number such as -4 is read as well as text.
  EXPECT_EQ(KestroveSDK::GetCloudAttributeValue<int>("a", 0), 12);
  EXPECT_EQ(KestroveSDK::GetCloudAttributeValue<int>("b", 7), 7);
  EXPECT_EQ(KestroveSDK::GetCloudAttributeValue<int>("c", 7), 7);
  EXPECT_EQ(KestroveSDK::GetCloudAttributeValue<int>("d", 0), -4);
  EXPECT_EQ(KestroveSDK::GetCloudAttributeValue<int>("absent", 180), 180);
}

TEST_F(Bridge, BackToHomeSendsTheAppToTheBackgroundFromTheUiThread) {
  int minimised = 0;
  platform::Host::SetMinimizeHook([&] { ++minimised; });
  AndroidUtil::BackToHome();
  EXPECT_FALSE(platform::Host::inBackground());  // posted, not yet run
  Frame();
  EXPECT_TRUE(platform::Host::inBackground());
  EXPECT_EQ(minimised, 1);
  // The hook holds a reference to the local counter, so it must be gone before the test returns.
  platform::Host::SetMinimizeHook(nullptr);
}

// The class has to be withheld before the host starts, because Init runs later in the same SetUp;
// TearDown restores it for the next test.
class MissingRewardClass : public SdkWorld {
  void BeforeHost() override { platform::JavaClasses::Withhold("org.pellam.vorel.game.openapi.RewardVideoAd"); }
};

// Loading with the class absent must be harmless: no exception, readiness stays false and the show
// call says so, while the interstitial loads as usual.
TEST_F(MissingRewardClass, ItsKindDoesNothingWhileTheOthersWork) {
  GameADManager::LoadRewardAd();
  GameADManager::LoadInterstitialAd();
  Seconds(1);
  EXPECT_FALSE(GameADManager::IsRewardAdReady());
  EXPECT_FALSE(GameADManager::ShowRewardAdWithListener("Revive_Reborn_open", nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(GameADManager::IsInterstitialAdReady());
}

}  // namespace
}  // namespace tr::test
