// The maker's ad library as the host application offers it (package org.pellam.vorel.game):
// the SDK entry, the four ad kinds and the listener interfaces the game implements.
// On the desktop every ad is simulated (see simulated_ads.h).
#pragma once
#include <memory>
#include <string>

namespace android::app {
class Activity;
class Application;
}  // namespace android::app

namespace org::pellam::vorel::game::ads::listener {

class AdLoadListener {
 public:
  virtual ~AdLoadListener() = default;
  virtual void onAdLoadSuccess() = 0;
  virtual void onAdFail(const std::string& errorMsg) = 0;
};

// onRewarded arrives at most once per shown ad.
class GameRewardAdListener {
 public:
  virtual ~GameRewardAdListener() = default;
  virtual void onAdImpressed() = 0;
  virtual void onAdClicked() = 0;
  virtual void onAdClosed() = 0;
  virtual void onRewarded() = 0;
};

class GameInterstitialAdListener {
 public:
  virtual ~GameInterstitialAdListener() = default;
  virtual void onAdImpressed() = 0;
  virtual void onAdClicked() = 0;
  virtual void onAdClosed() = 0;
};

// Banner and native ads.
class GameBannerEventAdListener {
 public:
  virtual ~GameBannerEventAdListener() = default;
  virtual void onAdImpressed() = 0;
  virtual void onAdClicked() = 0;
};

}  // namespace org::pellam::vorel::game::ads::listener

namespace org::pellam::vorel::game::openapi {

namespace listener = org::pellam::vorel::game::ads::listener;

class VorelGameAdSDK {
 public:
  // Ads can be loaded afterwards.
  static void initADSDK(android::app::Application* application);
  static void setVorelConsentEnable(android::app::Activity* activity, bool enable);
  static bool isVorelConsentEnable();
  // Releases the library: pending answers are dropped, listeners forgotten, loaded ads lost.
  static void onDestory();
};

class RewardVideoAd {
 public:
  static void setAdLoadStatusListener(std::shared_ptr<listener::AdLoadListener> l);
  static void loadAd();
  static bool isAdReady();
  static void setAdListener(std::shared_ptr<listener::GameRewardAdListener> l);
  static void showAd();
};

class InterstitialAd {
 public:
  static void setAdLoadStatusListener(std::shared_ptr<listener::AdLoadListener> l);
  static void loadAd();
  static bool isAdReady();
  static void setAdListener(std::shared_ptr<listener::GameInterstitialAdListener> l);
  static void showAd();
};

class BannerAd {
 public:
  static void setAdLoadStatusListener(std::shared_ptr<listener::AdLoadListener> l);
  static void loadAd();
  static bool isAdReady();
  static void setAdListener(std::shared_ptr<listener::GameBannerEventAdListener> l);
  // "t" top, "b" bottom.
  static void showAd(const std::string& position);
  static void hideBannerAd();
};

class NativeAd {
 public:
  static void setAdLoadStatusListener(std::shared_ptr<listener::AdLoadListener> l);
  static void loadAd();
  static bool isAdReady();
  static void setAdListener(std::shared_ptr<listener::GameBannerEventAdListener> l);
  static void showAd();
  static void hideAd();
};

}  // namespace org::pellam::vorel::game::openapi
