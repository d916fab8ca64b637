/*
 * Connects the game's ad requests to the native ad classes. The constructor finds out which
 * classes exist, and the resulting flags guard the later native calls. A show request stores its
 * trigger and starts the ad in one UI-thread step; the ad's callbacks then pass through a listener
 * and Loom to a wrapper that reads the trigger back, reports the event and runs the caller's
 * action. The show listeners must therefore be set before the ad is shown, or its events go
 * unreported.
 */
#include "game/sdk/android_bridge.h"

#include "engine/core/log.h"
#include "game/sdk/ad_listener_proxies.h"
#include "platform/android/activity.h"
#include "platform/android/java_class.h"
#include "platform/vorel/ad_sdk.h"
#include "platform/vorel/simulated_ads.h"

namespace tr {

namespace api = org::pellam::vorel::game::openapi;
using android::app::Activity;
using platform::JavaClasses;

namespace {
std::unique_ptr<AndroidBridge> g_bridge;
const std::string kPackage = "org.pellam.vorel.game.openapi.";
}  // namespace

AndroidBridge* AndroidBridge::Instance() {
  // After Reset the next call builds a new bridge without any stored actions or triggers, so
  // callers should not keep the pointer across a Reset.
  if (!g_bridge) g_bridge = std::make_unique<AndroidBridge>();
  return g_bridge.get();
}

// Only once the host's threads are stopped: posted steps point at the bridge.
void AndroidBridge::Reset() { g_bridge.reset(); }

// The flags are set once, so a class that is missing now stays off for the life of this bridge.
AndroidBridge::AndroidBridge()
    : sdk_(JavaClasses::Exists(kPackage + "VorelGameAdSDK")),
      reward_(JavaClasses::Exists(kPackage + "RewardVideoAd")),
      interstitial_(JavaClasses::Exists(kPackage + "InterstitialAd")),
      banner_(JavaClasses::Exists(kPackage + "BannerAd")),
      native_(JavaClasses::Exists(kPackage + "NativeAd")) {
  for (auto [has, name] : {std::pair{sdk_, "VorelGameAdSDK"}, {reward_, "RewardVideoAd"},
                           {interstitial_, "InterstitialAd"}, {banner_, "BannerAd"}, {native_, "NativeAd"}})
    if (!has) log::Warn("sdk: native ad class {} is missing; its ads are off", name);
}

std::string AndroidBridge::Read(const Trigger& t) {
  // The shared pointer keeps the string alive while it is copied, even if Store replaces it
  // meanwhile. Before the first show of a kind there is no string, and the result is empty.
  auto p = t.load(std::memory_order_acquire);
  return p ? *p : std::string();
}

void AndroidBridge::Store(Trigger& t, const std::string& value) {
  // Swaps in a new immutable string instead of editing the old one, so a reader on another thread
  // gets either the old trigger or the new one, never a mixture.
  t.store(std::make_shared<const std::string>(value), std::memory_order_release);
}

void AndroidBridge::OnUiThread(std::function<void()> step) {
  // Without an Activity the step is dropped, not queued for later. Steps may run after the caller
  // has returned, so they must capture by value whatever they need.
  if (Activity* a = Activity::Current()) a->runOnUiThread(std::move(step));
}

void AndroidBridge::Init() {
  Activity* a = Activity::Current();
  if (!a || !sdk_) return;
  // Fetched before posting, so the step carries only the application pointer and does not depend
  // on this Activity.
  android::app::Application* app = a->getApplication();
  OnUiThread([app] { api::VorelGameAdSDK::initADSDK(app); });
}

void AndroidBridge::SetVorelConsentEnable(bool enable) {
  if (!sdk_) return;
  // The Activity is looked up when the step runs, so the call gets the one that is current then.
  OnUiThread([enable] { api::VorelGameAdSDK::setVorelConsentEnable(Activity::Current(), enable); });
}

bool AndroidBridge::GetVorelConsentEnable() { return sdk_ && api::VorelGameAdSDK::isVorelConsentEnable(); }

void AndroidBridge::SetLoadRewardAdListener(Action onSuccess, FailAction onFail) {
  if (!reward_) return;
  // Shared ownership lets the copyable std::function carry the listener and keeps it alive until
  // the step hands it over. The other three load setters work the same way. When the kind is off,
  // the actions are discarded.
  auto l = std::make_shared<LoadListener>(std::move(onSuccess), std::move(onFail));
  OnUiThread([l] { api::RewardVideoAd::setAdLoadStatusListener(l); });
}
void AndroidBridge::SetLoadInterstitialAdListener(Action onSuccess, FailAction onFail) {
  if (!interstitial_) return;
  auto l = std::make_shared<LoadListener>(std::move(onSuccess), std::move(onFail));
  OnUiThread([l] { api::InterstitialAd::setAdLoadStatusListener(l); });
}
void AndroidBridge::SetLoadBannerAdListener(Action onSuccess, FailAction onFail) {
  if (!banner_) return;
  auto l = std::make_shared<LoadListener>(std::move(onSuccess), std::move(onFail));
  OnUiThread([l] { api::BannerAd::setAdLoadStatusListener(l); });
}
void AndroidBridge::SetLoadNativeAdListener(Action onSuccess, FailAction onFail) {
  if (!native_) return;
  auto l = std::make_shared<LoadListener>(std::move(onSuccess), std::move(onFail));
  OnUiThread([l] { api::NativeAd::setAdLoadStatusListener(l); });
}

void AndroidBridge::LoadRewardAd() {
  if (reward_) OnUiThread([] { api::RewardVideoAd::loadAd(); });
}
void AndroidBridge::LoadInterstitialAd() {
  if (interstitial_) OnUiThread([] { api::InterstitialAd::loadAd(); });
}
void AndroidBridge::LoadBannerAd() {
  if (banner_) OnUiThread([] { api::BannerAd::loadAd(); });
}
// Only records the position for a later ShowBannerAd(trigger); no load starts here.
void AndroidBridge::LoadBannerAd(BannerAdPosition position) { _bannerAdPosition = position; }
void AndroidBridge::LoadNativeAd() {
  if (native_) OnUiThread([] { api::NativeAd::loadAd(); });
}

// The flag is tested first, so a missing class is never called. These queries run on the calling
// thread because the caller needs the answer at once.
bool AndroidBridge::IsRewardAdReady() { return reward_ && api::RewardVideoAd::isAdReady(); }
bool AndroidBridge::IsInterstitialAdReady() { return interstitial_ && api::InterstitialAd::isAdReady(); }
bool AndroidBridge::IsBannerAdReady() { return banner_ && api::BannerAd::isAdReady(); }
bool AndroidBridge::IsNativeAdReady() { return native_ && api::NativeAd::isAdReady(); }

// The returned action holds this and a reference to a trigger member, so it must not run after the
// bridge is destroyed. Clicked, Closed and Rewarded have the same limit.
Action AndroidBridge::Shown(ADVType kind, const Trigger& t, Action a) {
  return [this, kind, &t, a = std::move(a)] {
    // Read when the event is handled, not when the listener is set, so one listener serves many
    // shows. If a second show of the kind has already stored "b", a late event of show "a" is
    // reported under "b".
    std::string trigger = Read(t);
    core_.LogAdvContentShow(trigger, kind);
    log::Debug("sdk: LogAdvContentShow {}", trigger);
    // Runs after the report, and an empty action is allowed: the event is still reported.
    if (a) a();
  };
}

Action AndroidBridge::Clicked(ADVType kind, const Trigger& t, Action a) {
  return [this, kind, &t, a = std::move(a)] {
    std::string trigger = Read(t);
    core_.LogAdvContentClick(trigger, kind);
    log::Debug("sdk: LogAdvContentClick {}", trigger);
    if (a) a();
  };
}

Action AndroidBridge::Closed(ADVType kind, const Trigger& t, Action a) {
  return [this, kind, &t, a = std::move(a)] {
    std::string trigger = Read(t);
    core_.LogAdvClose(trigger, kind);
    log::Debug("sdk: LogAdvClose {}", trigger);
    if (a) a();
  };
}

// Takes no kind or trigger because only rewarded videos grant a reward.
Action AndroidBridge::Rewarded(Action a) {
  return [this, a = std::move(a)] {
    std::string trigger = Read(rewardTrigger_);
    core_.LogAdvRewarded(trigger);
    log::Debug("sdk: LogAdvRewarded {}", trigger);
    if (a) a();
  };
}

void AndroidBridge::SetShowRewardAdListener(Action shown, Action clicked, Action closed, Action rewarded) {
  rewardShown_ = Shown(ADVType::REWARD, rewardTrigger_, std::move(shown));
  rewardClicked_ = Clicked(ADVType::REWARD, rewardTrigger_, std::move(clicked));
  rewardClosed_ = Closed(ADVType::REWARD, rewardTrigger_, std::move(closed));
  rewardRewarded_ = Rewarded(std::move(rewarded));
  // The wrappers are built and kept before this check, so the members are set even when the class
  // is missing; only the native registration is skipped.
  if (!reward_) return;
  // The listener receives copies, so a later call that replaces the members does not alter a
  // listener already registered.
  auto l = std::make_shared<RewardListener>(rewardShown_, rewardClicked_, rewardClosed_, rewardRewarded_);
  OnUiThread([l] { api::RewardVideoAd::setAdListener(l); });
}

void AndroidBridge::SetShowInterstitialAdListener(Action shown, Action clicked, Action closed) {
  interstitialShown_ = Shown(ADVType::INTERSTITIAL, interstitialTrigger_, std::move(shown));
  interstitialClicked_ = Clicked(ADVType::INTERSTITIAL, interstitialTrigger_, std::move(clicked));
  interstitialClosed_ = Closed(ADVType::INTERSTITIAL, interstitialTrigger_, std::move(closed));
  if (!interstitial_) return;
  auto l = std::make_shared<InterstitialListener>(interstitialShown_, interstitialClicked_, interstitialClosed_);
  OnUiThread([l] { api::InterstitialAd::setAdListener(l); });
}

void AndroidBridge::SetShowBannerAdListener(Action impressed, Action clicked) {
  bannerShown_ = Shown(ADVType::BANNER, bannerTrigger_, std::move(impressed));
  bannerClicked_ = Clicked(ADVType::BANNER, bannerTrigger_, std::move(clicked));
  if (banner_) api::BannerAd::setAdListener(std::make_shared<BannerListener>(bannerShown_, bannerClicked_));
}

void AndroidBridge::SetShowNativeAdListener(Action impressed, Action clicked) {
  nativeShown_ = Shown(ADVType::NATIVE, nativeTrigger_, std::move(impressed));
  nativeClicked_ = Clicked(ADVType::NATIVE, nativeTrigger_, std::move(clicked));
  if (native_) api::NativeAd::setAdListener(std::make_shared<BannerListener>(nativeShown_, nativeClicked_));
}

// Each show stores its kind's trigger on the UI thread just before the ad starts. The stand-in
// also hears the trigger, only to label the simulated ad.
void AndroidBridge::ShowRewardAd(const std::string& trigger) {
  if (!reward_) return;
  OnUiThread([this, trigger] {
    // Stored before showAd, so the impression that follows finds this trigger and not the previous
    // one. Doing both in one step also keeps two queued shows from mixing their triggers.
    Store(rewardTrigger_, trigger);
    platform::SimulatedAds::SetPlacement(platform::AdKind::Reward, trigger);
    api::RewardVideoAd::showAd();
  });
}

void AndroidBridge::ShowInterstitialAd(const std::string& trigger) {
  if (!interstitial_) return;
  OnUiThread([this, trigger] {
    Store(interstitialTrigger_, trigger);
    platform::SimulatedAds::SetPlacement(platform::AdKind::Interstitial, trigger);
    api::InterstitialAd::showAd();
  });
}

void AndroidBridge::ShowNativeAd(const std::string& trigger) {
  if (!native_) return;
  OnUiThread([this, trigger] {
    Store(nativeTrigger_, trigger);
    api::NativeAd::showAd();
  });
}

void AndroidBridge::ShowBannerAd(BannerAdPosition position, const std::string& trigger) {
  if (!banner_) return;
  OnUiThread([this, position, trigger] {
    Store(bannerTrigger_, trigger);
    // The native call takes the position as text: TOP becomes "t", any other value "b".
    api::BannerAd::showAd(position == BannerAdPosition::TOP ? "t" : "b");
  });
}

// Uses the position recorded by LoadBannerAd(position), which is BOTTOM until one is set.
void AndroidBridge::ShowBannerAd(const std::string& trigger) { ShowBannerAd(_bannerAdPosition, trigger); }

void AndroidBridge::HideBannerAd() {
  if (banner_) OnUiThread([] { api::BannerAd::hideBannerAd(); });
}

void AndroidBridge::HideNativeAd() {
  if (native_) OnUiThread([] { api::NativeAd::hideAd(); });
}

void AndroidBridge::Destroy() {
  // Ends the native library only; the bridge object stays until Reset.
  if (sdk_) api::VorelGameAdSDK::onDestory();
}

}  // namespace tr
