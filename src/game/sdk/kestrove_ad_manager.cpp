/*
 * Passes the game's static ad calls to one IBridge. The forwarding calls go through bridge(),
 * which runs Init when needed, so callers have no set-up order to keep. Destroy reads the shared
 * flag and pointer directly, and Reset clears them so that the next use starts over.
 */
#include "game/sdk/kestrove_ad_manager.h"

#include "engine/core/log.h"
#include "game/sdk/android_bridge.h"
#include "game/sdk/loom.h"

namespace tr {

void KestroveAdManager::Init() {
  if (_isInit) return;
  // Set before the work below, so that a nested call to Init returns at once instead of recursing.
  _isInit = true;
  // Assigned before its own Init runs, so that a call coming back through bridge() during that
  // step finds a pointer to use.
  bridge_ = AndroidBridge::Instance();
  bridge_->Init();
  // Runs after the bridge's Init has returned, so that step cannot count on this call having
  // created the dispatcher.
  Loom::Init();
}

// Only forgets the pointer; the bridge is neither destroyed nor deleted. Call Destroy first if the
// ad library must be released, because after Reset it finds no bridge and does nothing.
void KestroveAdManager::Reset() {
  _isInit = false;
  bridge_ = nullptr;
}

// Even a readiness query can be the first use, and it then pays for the whole initialisation.
IBridge& KestroveAdManager::bridge() {
  Init();
  return *bridge_;
}

// If this is the first ad call, Init completes before the consent value is handed over.
void KestroveAdManager::SetPersonalizedAdAgree(bool consent) { bridge().SetVorelConsentEnable(consent); }
bool KestroveAdManager::GetVorelConsentEnable() { return bridge().GetVorelConsentEnable(); }

bool KestroveAdManager::IsRewardAdReady() { return bridge().IsRewardAdReady(); }
bool KestroveAdManager::IsInterstitialAdReady() { return bridge().IsInterstitialAdReady(); }
bool KestroveAdManager::IsBannerAdReady() { return bridge().IsBannerAdReady(); }
// The answer is kept in a local so that the logged value and the returned one come from a single
// query.
bool KestroveAdManager::IsNativeAdReady() {
  bool ready = bridge().IsNativeAdReady();
  log::Debug("sdk: IsNativeAdReady {}", ready);
  return ready;
}

// Callbacks are taken by value and moved on, which spares a second copy of whatever they capture.
// The other listener setters do the same.
void KestroveAdManager::SetLoadRewardAdListener(Action s, FailAction f) {
  bridge().SetLoadRewardAdListener(std::move(s), std::move(f));
}
void KestroveAdManager::SetLoadInterstitialAdListener(Action s, FailAction f) {
  bridge().SetLoadInterstitialAdListener(std::move(s), std::move(f));
}
void KestroveAdManager::SetLoadBannerAdListener(Action s, FailAction f) {
  bridge().SetLoadBannerAdListener(std::move(s), std::move(f));
}
void KestroveAdManager::SetLoadNativeAdListener(Action s, FailAction f) {
  log::Debug("sdk: SetLoadNativeAdListener");
  bridge().SetLoadNativeAdListener(std::move(s), std::move(f));
}
void KestroveAdManager::LoadRewardAd() { bridge().LoadRewardAd(); }
void KestroveAdManager::LoadInterstitialAd() { bridge().LoadInterstitialAd(); }
void KestroveAdManager::LoadBannerAd() { bridge().LoadBannerAd(); }
void KestroveAdManager::LoadBannerAd(BannerAdPosition position) { bridge().LoadBannerAd(position); }
void KestroveAdManager::LoadNativeAd() {
  log::Debug("sdk: LoadNativeAd");
  bridge().LoadNativeAd();
}

void KestroveAdManager::SetShowRewardAdListener(Action shown, Action clicked, Action closed, Action rewarded) {
  bridge().SetShowRewardAdListener(std::move(shown), std::move(clicked), std::move(closed), std::move(rewarded));
}
void KestroveAdManager::SetShowInterstitialAdListener(Action shown, Action clicked, Action closed) {
  bridge().SetShowInterstitialAdListener(std::move(shown), std::move(clicked), std::move(closed));
}
void KestroveAdManager::SetShowBannerAdListener(Action impressed, Action clicked) {
  bridge().SetShowBannerAdListener(std::move(impressed), std::move(clicked));
}
void KestroveAdManager::SetShowNativeAdListener(Action impressed, Action clicked) {
  log::Debug("sdk: SetShowNativeAdListener");
  bridge().SetShowNativeAdListener(std::move(impressed), std::move(clicked));
}
void KestroveAdManager::ShowRewardAd(const std::string& trigger) { bridge().ShowRewardAd(trigger); }
void KestroveAdManager::ShowInterstitialAd(const std::string& trigger) { bridge().ShowInterstitialAd(trigger); }
void KestroveAdManager::ShowNativeAd(const std::string& trigger) {
  log::Debug("sdk: ShowNativeAd {}", trigger);
  bridge().ShowNativeAd(trigger);
}
void KestroveAdManager::ShowBannerAd(BannerAdPosition position, const std::string& trigger) {
  bridge().ShowBannerAd(position, trigger);
}
void KestroveAdManager::ShowBannerAd(const std::string& trigger) { bridge().ShowBannerAd(trigger); }
void KestroveAdManager::HideBannerAd() { bridge().HideBannerAd(); }
void KestroveAdManager::HideNativeAd() {
  log::Debug("sdk: HideNativeAd");
  bridge().HideNativeAd();
}

// Avoids bridge(), which would start the ad side merely to shut it down. The flag and pointer stay
// set, so later calls reach the same bridge without another Init; only Reset allows a fresh start.
void KestroveAdManager::Destroy() {
  if (_isInit && bridge_) bridge_->Destroy();
}

}  // namespace tr
