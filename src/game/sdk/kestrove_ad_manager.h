// The game's static ad entry points. The first use initialises the ad side (the bridge and the
// main-thread dispatcher); everything else forwards to the bridge.
#pragma once
#include "game/sdk/ibridge.h"

namespace tr {

class KestroveAdManager {
 public:
  // Once: takes AndroidBridge::Instance() as the bridge, initialises it, creates the dispatcher.
  static void Init();
  static bool isInit() { return _isInit; }
  // Forgets the bridge (tests, program exit); the next use initialises again.
  static void Reset();

  static void SetPersonalizedAdAgree(bool consent);
  static bool GetVorelConsentEnable();

  static bool IsRewardAdReady();
  static bool IsInterstitialAdReady();
  static bool IsBannerAdReady();
  static bool IsNativeAdReady();
  static void SetLoadRewardAdListener(Action onSuccess, FailAction onFail);
  static void SetLoadInterstitialAdListener(Action onSuccess, FailAction onFail);
  static void SetLoadBannerAdListener(Action onSuccess, FailAction onFail);
  static void SetLoadNativeAdListener(Action onSuccess, FailAction onFail);
  static void LoadRewardAd();
  static void LoadInterstitialAd();
  static void LoadBannerAd();
  static void LoadBannerAd(BannerAdPosition position);
  static void LoadNativeAd();
  static void SetShowRewardAdListener(Action shown, Action clicked, Action closed, Action rewarded);
  static void SetShowInterstitialAdListener(Action shown, Action clicked, Action closed);
  static void SetShowBannerAdListener(Action impressed, Action clicked);
  static void SetShowNativeAdListener(Action impressed, Action clicked);
  static void ShowRewardAd(const std::string& trigger);
  static void ShowInterstitialAd(const std::string& trigger);
  static void ShowNativeAd(const std::string& trigger);
  static void ShowBannerAd(BannerAdPosition position, const std::string& trigger);
  static void ShowBannerAd(const std::string& trigger);
  static void HideBannerAd();
  static void HideNativeAd();
  // Releases the ad library; does nothing when the ad side was never initialised.
  static void Destroy();

 private:
  static IBridge& bridge();
  static inline IBridge* bridge_ = nullptr;
  static inline bool _isInit = false;
};

}  // namespace tr
