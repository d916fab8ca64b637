// The game's implementations of the native ad listeners. Each callback arrives on a native thread
// and only posts its stored action to the main-thread dispatcher (Loom).
#pragma once
#include "game/sdk/ibridge.h"
#include "platform/vorel/ad_sdk.h"

namespace tr {

namespace adlistener = org::pellam::vorel::game::ads::listener;

// Reports the outcome of a load. It names no ad kind, so the bridge uses this class for rewarded,
// interstitial, banner and native ads, with one instance for each registration.
class LoadListener : public adlistener::AdLoadListener {
 public:
  // Both actions are fixed here; changing them means registering a new listener.
  LoadListener(Action onSuccess, FailAction onFail) : onSuccess_(std::move(onSuccess)), onFail_(std::move(onFail)) {}
  void onAdLoadSuccess() override;
  void onAdFail(const std::string& errorMsg) override;

 private:
  Action onSuccess_;
  FailAction onFail_;
};

// Closing and rewarding are separate events with separate actions, and this class enforces no
// order between them.
class RewardListener : public adlistener::GameRewardAdListener {
 public:
  // All four parameters have the same type, so swapped arguments compile without an error; keep
  // the order shown, clicked, closed, rewarded.
  RewardListener(Action shown, Action clicked, Action closed, Action rewarded)
      : shown_(std::move(shown)), clicked_(std::move(clicked)), closed_(std::move(closed)), rewarded_(std::move(rewarded)) {}
  void onAdImpressed() override;
  void onAdClicked() override;
  void onAdClosed() override;
  void onRewarded() override;

 private:
  Action shown_, clicked_, closed_, rewarded_;
};

// Has no reward action, otherwise it works as RewardListener does.
class InterstitialListener : public adlistener::GameInterstitialAdListener {
 public:
  InterstitialListener(Action shown, Action clicked, Action closed)
      : shown_(std::move(shown)), clicked_(std::move(clicked)), closed_(std::move(closed)) {}
  void onAdImpressed() override;
  void onAdClicked() override;
  void onAdClosed() override;

 private:
  Action shown_, clicked_, closed_;
};

// Banner and native ads.
class BannerListener : public adlistener::GameBannerEventAdListener {
 public:
  BannerListener(Action impressed, Action clicked) : impressed_(std::move(impressed)), clicked_(std::move(clicked)) {}
  void onAdImpressed() override;
  void onAdClicked() override;

 private:
  // Set once in the constructor and then only read by the callbacks.
  Action impressed_, clicked_;
};

}  // namespace tr
