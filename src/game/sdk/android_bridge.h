// The ad bridge to the native ad library: ad work is posted to the host's UI thread, every
// impression, click, reward and close is reported to analytics with the trigger of its kind, and
// the native callbacks come back to the main thread through the listener proxies and Loom.
#pragma once
#include "game/sdk/ibridge.h"
#include "game/sdk/kestrove_unity_sdk_core.h"

#include <atomic>
#include <memory>
#include <string>

namespace tr {

class AndroidBridge : public IBridge {
 public:
  // The one bridge, made on first use; Reset drops it (tests, program exit).
  static AndroidBridge* Instance();
  static void Reset();

  // Opens the handles of the native ad classes; a missing one turns its kind off.
  AndroidBridge();

  void Init() override;
  void SetVorelConsentEnable(bool enable) override;
  bool GetVorelConsentEnable() override;

  void SetLoadRewardAdListener(Action onSuccess, FailAction onFail) override;
  void SetLoadInterstitialAdListener(Action onSuccess, FailAction onFail) override;
  void SetLoadBannerAdListener(Action onSuccess, FailAction onFail) override;
  void SetLoadNativeAdListener(Action onSuccess, FailAction onFail) override;
  void LoadRewardAd() override;
  void LoadInterstitialAd() override;
  void LoadBannerAd() override;
  void LoadBannerAd(BannerAdPosition position) override;
  void LoadNativeAd() override;
  bool IsRewardAdReady() override;
  bool IsInterstitialAdReady() override;
  bool IsBannerAdReady() override;
  bool IsNativeAdReady() override;

  void SetShowRewardAdListener(Action shown, Action clicked, Action closed, Action rewarded) override;
  void SetShowInterstitialAdListener(Action shown, Action clicked, Action closed) override;
  void SetShowBannerAdListener(Action impressed, Action clicked) override;
  void SetShowNativeAdListener(Action impressed, Action clicked) override;
  void ShowRewardAd(const std::string& trigger) override;
  void ShowInterstitialAd(const std::string& trigger) override;
  void ShowNativeAd(const std::string& trigger) override;
  void ShowBannerAd(BannerAdPosition position, const std::string& trigger) override;
  void ShowBannerAd(const std::string& trigger) override;
  void HideBannerAd() override;
  void HideNativeAd() override;
  void Destroy() override;

  // The last trigger of each kind, as the UI thread stored it.
  std::string RewardTrigger() const { return Read(rewardTrigger_); }
  std::string InterstitialTrigger() const { return Read(interstitialTrigger_); }
  std::string BannerTrigger() const { return Read(bannerTrigger_); }
  std::string NativeTrigger() const { return Read(nativeTrigger_); }
  BannerAdPosition bannerAdPosition() const { return _bannerAdPosition; }

 private:
  using Trigger = std::atomic<std::shared_ptr<const std::string>>;
  static std::string Read(const Trigger& t);
  static void Store(Trigger& t, const std::string& value);
  // Runs `step` on the UI thread of the current Activity; nothing happens without one.
  static void OnUiThread(std::function<void()> step);
  // The reporting wrappers: report with the kind's last trigger, then run the caller's action.
  Action Shown(ADVType kind, const Trigger& t, Action a);
  Action Clicked(ADVType kind, const Trigger& t, Action a);
  Action Closed(ADVType kind, const Trigger& t, Action a);
  Action Rewarded(Action a);

  bool sdk_, reward_, interstitial_, banner_, native_;
  KestroveUnitySDKCore core_;
  Trigger rewardTrigger_, interstitialTrigger_, bannerTrigger_, nativeTrigger_;
  Action rewardShown_, rewardClicked_, rewardRewarded_, rewardClosed_;
  Action interstitialShown_, interstitialClicked_, interstitialClosed_;
  Action bannerShown_, bannerClicked_, nativeShown_, nativeClicked_;
  BannerAdPosition _bannerAdPosition = BannerAdPosition::BOTTOM;
};

}  // namespace tr
