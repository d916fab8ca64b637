// What the static ad entry points (KestroveAdManager) ask of the native ad side.
#pragma once
#include <functional>
#include <string>

namespace tr {

using Action = std::function<void()>;
using FailAction = std::function<void(const std::string&)>;

enum class BannerAdPosition { TOP = 0, BOTTOM = 1 };

// Keeps KestroveAdManager free of native types: it holds a pointer to this interface, and its Init
// chooses the implementation. Each ad kind has a load listener, a load call, a ready query, a show
// listener and a show call.
class IBridge {
 public:
  virtual ~IBridge() = default;
  virtual void Init() = 0;
  virtual void SetVorelConsentEnable(bool enable) = 0;
  virtual bool GetVorelConsentEnable() = 0;

  // Listeners are registered apart from the load calls, and the failure callback alone carries a
  // text.
  virtual void SetLoadRewardAdListener(Action onSuccess, FailAction onFail) = 0;
  virtual void SetLoadInterstitialAdListener(Action onSuccess, FailAction onFail) = 0;
  virtual void SetLoadBannerAdListener(Action onSuccess, FailAction onFail) = 0;
  virtual void SetLoadNativeAdListener(Action onSuccess, FailAction onFail) = 0;
  virtual void LoadRewardAd() = 0;
  virtual void LoadInterstitialAd() = 0;
  virtual void LoadBannerAd() = 0;
  // Only stores the position that ShowBannerAd(trigger) uses.
  virtual void LoadBannerAd(BannerAdPosition position) = 0;
  virtual void LoadNativeAd() = 0;
  virtual bool IsRewardAdReady() = 0;
  virtual bool IsInterstitialAdReady() = 0;
  virtual bool IsBannerAdReady() = 0;
  virtual bool IsNativeAdReady() = 0;

  // closed and rewarded are separate callbacks, so closing by itself does not say that a reward
  // was earned.
  virtual void SetShowRewardAdListener(Action shown, Action clicked, Action closed, Action rewarded) = 0;
  virtual void SetShowInterstitialAdListener(Action shown, Action clicked, Action closed) = 0;
  // Banner and native listeners have no closed callback; those two kinds are taken down with the
  // Hide calls below.
  virtual void SetShowBannerAdListener(Action impressed, Action clicked) = 0;
  virtual void SetShowNativeAdListener(Action impressed, Action clicked) = 0;
  virtual void ShowRewardAd(const std::string& trigger) = 0;
  virtual void ShowInterstitialAd(const std::string& trigger) = 0;
  virtual void ShowNativeAd(const std::string& trigger) = 0;
  virtual void ShowBannerAd(BannerAdPosition position, const std::string& trigger) = 0;
  virtual void ShowBannerAd(const std::string& trigger) = 0;
  virtual void HideBannerAd() = 0;
  virtual void HideNativeAd() = 0;
  // An ordinary call that is separate from the destructor, so the bridge object outlives it.
  virtual void Destroy() = 0;
};

}  // namespace tr
