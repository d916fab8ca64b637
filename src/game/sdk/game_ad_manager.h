// The one place the game asks for ads: rewarded videos, interstitials and banners, each request
// naming its trigger. Adds the guard against a second rewarded video before the first has
// appeared, and the rule for the interstitial after the race result.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/singleton.h"
#include "game/sdk/ibridge.h"
#include "game/events/race_events.h"

#include <memory>
#include <string>

namespace tr {

class GameADManager : public Component, public Singleton<GameADManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  // Set while a video requested through ShowRewardAdWithListener has not reported its impression.
  static inline bool once = false;
  // Seconds of running game frames after which a requested video that has reported nothing is
  // given up: its callbacks run as a video closed unwatched, and the next request may show.
  // Frames stand still while an ad covers the game, so a video on screen never reaches it.
  static constexpr float kShowTimeoutSeconds = 5.0f;
  // Diagnostic lines "---------ADManger:..." for every operation.
  static inline bool isShowLog = false;
  static constexpr const char* kInterstitialTrigger = " IAD_play";
  // The race counter the interstitial rule reads (the race life cycle's "playGameTimes").
  static constexpr const char* kPlayGameTimesKey = "playGameTimes";

  // Rewarded videos.
  static bool IsRewardAdReady();
  static void LoadRewardAd();
  static void SetLoadRewardAdListener(Action onSuccess, FailAction onFail);
  static void LoadRewardAdWithListener(Action onSuccess, FailAction onFail);
  static void LoadRewardAdWithResultLog();
  static void SetShowRewardAdListener(Action onAdShowed, Action onAdClicked, Action onAdClosed, Action onAdReward);
  static bool ShowRewardAd(const std::string& trigger);
  // What every feature uses: false when none is ready or one requested earlier has not appeared yet.
  static bool ShowRewardAdWithListener(const std::string& trigger, Action onAdShowed, Action onAdClicked,
                                       Action onAdClosed, Action onAdReward);
  static void CleanLoadRewardAdListener();
  static void CleanShowRewardAdListener();

  // Interstitials.
  static bool IsInterstitialAdReady();
  static void LoadInterstitialAd();
  static void SetShowInterstitialAdListener(Action onAdShowed, Action onAdClicked, Action onAdClosed);
  static void CleanShowInterstitialAdListener();
  static bool ShowInterstitialAd(const std::string& trigger);
  static bool ShowInterstitialAdWithListener(const std::string& trigger, Action onAdShowed, Action onAdClicked,
                                             Action onAdClosed);
  // After the result panel: an interstitial is ready and the race counter is 13, 16, 19, ...
  bool IsShowInterstitialADAfterSettlement();
  void ShowInterstitialADAfterSettlement();

  // Banners.
  static void LoadBannerAd();
  static bool IsBannerAdReady();
  static void SetShowBannerAdListener(Action onAdImpressed, Action onAdClicked);
  static void CleanShowBannerAdListener();
  static bool ShowBanner(const std::string& trigger, BannerAdPosition bannerAdPosition);
  static bool ShowBannerWithListener(const std::string& trigger, BannerAdPosition bannerAdPosition,
                                     Action onAdImpressed, Action onAdClicked);
  static void HideBannerAd();

  // Back to the start of a run (tests).
  static void ResetStatics();

  // Gives up a requested video that stays silent too long.
  void LateUpdate() override;

 private:
  struct PendingShow;
  static void Log(const std::string& what);
  static inline std::shared_ptr<PendingShow> pending_;
};

}  // namespace tr
