/*
 * Forwards the static calls of the game-facing ad classes to the AdLibrary that Ads() hands out.
 * The library is looked up anew on each call, so this layer keeps no pointer, state or lock of its
 * own. Commands go through With, queries through a null check, and a null application or an
 * unknown banner position is logged and dropped before the lookup. Answers to loads and shows come
 * back through the listeners registered here, not through return values.
 */
#include "platform/vorel/ad_sdk.h"

#include "engine/core/log.h"
#include "platform/host_state.h"
#include "platform/vorel/ad_library.h"

namespace org::pellam::vorel::game::openapi {

using tr::platform::AdKind;
using tr::platform::detail::Ads;

namespace {
// Calls on a library that is not there (host stopped) do nothing; queries answer false.
template <class F> void With(F&& f) {
  // f has finished when With returns, so the callers' lambdas may capture parameters by reference
  // and move listeners out of them. With no library the move never happens and the listener is
  // simply released with the parameter.
  if (auto* a = Ads()) f(*a);
}
bool Ask(AdKind k) {
  auto* a = Ads();
  return a && a->IsReady(k);
}
}  // namespace

void VorelGameAdSDK::initADSDK(android::app::Application* application) {
  if (!application) {
    tr::log::Warn("ad library: initADSDK without an application; ads stay off");
    return;
  }
  With([](auto& a) { a.Init(); });
}
void VorelGameAdSDK::setVorelConsentEnable(android::app::Activity*, bool enable) {
  With([&](auto& a) { a.SetConsent(enable); });
}
bool VorelGameAdSDK::isVorelConsentEnable() {
  auto* a = Ads();
  return a && a->Consent();
}
void VorelGameAdSDK::onDestory() {
  With([](auto& a) { a.Destroy(); });
}

// Defines the members that differ between the four classes only in their kind. Kind is pasted in
// as a constant, so the lambda in loadAd needs no capture.
#define TR_AD_KIND_COMMON(Class, Kind)                                                          \
  void Class::setAdLoadStatusListener(std::shared_ptr<listener::AdLoadListener> l) {           \
    With([&](auto& a) { a.SetLoadListener(Kind, std::move(l)); });                             \
  }                                                                                             \
  void Class::loadAd() {                                                                        \
    With([](auto& a) { a.Load(Kind); });                                                        \
  }                                                                                             \
  bool Class::isAdReady() { return Ask(Kind); }

TR_AD_KIND_COMMON(RewardVideoAd, AdKind::Reward)
TR_AD_KIND_COMMON(InterstitialAd, AdKind::Interstitial)
TR_AD_KIND_COMMON(BannerAd, AdKind::Banner)
TR_AD_KIND_COMMON(NativeAd, AdKind::Native)
#undef TR_AD_KIND_COMMON

void RewardVideoAd::setAdListener(std::shared_ptr<listener::GameRewardAdListener> l) {
  With([&](auto& a) { a.SetRewardListener(std::move(l)); });
}
void RewardVideoAd::showAd() {
  With([](auto& a) { a.Show(AdKind::Reward); });
}

void InterstitialAd::setAdListener(std::shared_ptr<listener::GameInterstitialAdListener> l) {
  With([&](auto& a) { a.SetInterstitialListener(std::move(l)); });
}
void InterstitialAd::showAd() {
  With([](auto& a) { a.Show(AdKind::Interstitial); });
}

void BannerAd::setAdListener(std::shared_ptr<listener::GameBannerEventAdListener> l) {
  With([&](auto& a) { a.SetBannerListener(AdKind::Banner, std::move(l)); });
}
void BannerAd::showAd(const std::string& position) {
  // The whole string is compared, so "" and "top" are turned away too and position[0] below can
  // only be 't' or 'b'.
  if (position != "t" && position != "b") {
    tr::log::Warn("ad library: banner position '{}' is neither \"t\" nor \"b\"; nothing shown", position);
    return;
  }
  With([&](auto& a) { a.Show(AdKind::Banner, position[0]); });
}
void BannerAd::hideBannerAd() {
  With([](auto& a) { a.Hide(AdKind::Banner); });
}

void NativeAd::setAdListener(std::shared_ptr<listener::GameBannerEventAdListener> l) {
  With([&](auto& a) { a.SetBannerListener(AdKind::Native, std::move(l)); });
}
void NativeAd::showAd() {
  With([](auto& a) { a.Show(AdKind::Native); });
}
void NativeAd::hideAd() {
  With([](auto& a) { a.Hide(AdKind::Native); });
}

}  // namespace org::pellam::vorel::game::openapi
