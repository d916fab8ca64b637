/*
 * Puts rewarded, interstitial and banner ads behind one set of calls that pass on to
 * KestroveAdManager; the show calls test readiness first and answer false when there is nothing to
 * show. A rewarded show with listeners is also tracked in pending_, with once refusing a second
 * request until some callback is heard. LateUpdate ends a request that stays silent too long by
 * running its close callback. ListenToRace drives loading and the interstitial after a race from
 * race events.
 */
#include "game/sdk/game_ad_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/prefs.h"
#include "game/sdk/game_log_manager.h"
#include "game/sdk/kestrove_ad_manager.h"

namespace tr {

// One ShowRewardAdWithListener request: the caller's callbacks, how long it has waited for a
// first word from the video, and whether it was given up (then anything late is dropped, so the
// caller never hears of it twice).
struct GameADManager::PendingShow {
  // The caller's close callback, kept apart from the installed listeners so that LateUpdate can
  // run it when none of them is heard.
  Action closed;
  // Seconds of unscaled time, so slowing or pausing the game clock does not stretch the wait.
  float waited = 0;
  bool heard = false;
  bool givenUp = false;
};

void GameADManager::Log(const std::string& what) {
  if (isShowLog) log::Info("---------ADManger:{}", what);
}

// A pending request is dropped without running its close callback. Its wrapped callbacks own their
// PendingShow, so one arriving later still runs its action but no longer touches once or pending_.
void GameADManager::ResetStatics() {
  once = false;
  pending_.reset();
  isShowLog = false;
}

bool GameADManager::IsRewardAdReady() {
  Log("IsRewardAdReady");
  return KestroveAdManager::IsRewardAdReady();
}

void GameADManager::LoadRewardAd() {
  Log("LoadRewardAd");
  KestroveAdManager::LoadRewardAd();
}

void GameADManager::SetLoadRewardAdListener(Action onSuccess, FailAction onFail) {
  Log("SetLoadRewardAdListener");
  KestroveAdManager::SetLoadRewardAdListener(std::move(onSuccess), std::move(onFail));
}

void GameADManager::LoadRewardAdWithListener(Action onSuccess, FailAction onFail) {
  // The listener goes in before the load starts, so that even an immediate result finds it.
  SetLoadRewardAdListener(std::move(onSuccess), std::move(onFail));
  LoadRewardAd();
}

void GameADManager::LoadRewardAdWithResultLog() {
  // These lines go straight to the log and appear even while isShowLog is off.
  SetLoadRewardAdListener([] { log::Info("----Load Reward AD Success"); },
                          [](const std::string& msg) { log::Info("----Load Reward AD Fail : {}", msg); });
  LoadRewardAd();
}

void GameADManager::SetShowRewardAdListener(Action onAdShowed, Action onAdClicked, Action onAdClosed,
                                            Action onAdReward) {
  Log("SetShowRewardAdListener");
  // This wrapper is non-empty even for a null onAdReward, as when the listeners are cleaned, so
  // the null test has to happen when it runs.
  Action reward = [onAdReward = std::move(onAdReward)] {
    Log("RewardAdReward");
    if (onAdReward) onAdReward();
  };
  KestroveAdManager::SetShowRewardAdListener(std::move(onAdShowed), std::move(onAdClicked), std::move(onAdClosed),
                                             std::move(reward));
}

// True means that the request was passed on, not that a video appeared. The once guard is not
// consulted here, only in ShowRewardAdWithListener.
bool GameADManager::ShowRewardAd(const std::string& trigger) {
  Log("ShowRewardAd");
  if (!KestroveAdManager::IsRewardAdReady()) return false;
  KestroveAdManager::ShowRewardAd(trigger);
  return true;
}

bool GameADManager::ShowRewardAdWithListener(const std::string& trigger, Action onAdShowed, Action onAdClicked,
                                             Action onAdClosed, Action onAdReward) {
  Log("ShowRewardAdWithListener");
  // Both refusals come before any listener is replaced, so a refused call leaves the earlier
  // request's callbacks installed and runs none of its own.
  if (!KestroveAdManager::IsRewardAdReady()) return false;
  if (once) return false;  // the video asked for earlier has not appeared yet
  once = true;
  auto show = std::make_shared<PendingShow>();
  // Copied, not moved: onAdClosed is still needed for its wrapper below.
  show->closed = onAdClosed;
  pending_ = show;
  // Any word from the video means it is on screen: an impression lost by the library must not
  // keep the guard up once the video has paid or closed.
  auto heard = [show] {
    if (show->givenUp) return false;
    show->heard = true;
    // Only the request still pending may lift the guard. If video A was heard and B has since been
    // requested, A's late close finds B in pending_ and must leave B's guard up.
    if (pending_ == show) {
      once = false;
      pending_.reset();
    }
    return true;
  };
  // heard() is evaluated before the null test, so a callback the caller left empty still counts as
  // word from the video and lifts the guard.
  auto wrap = [heard](Action a) -> Action {
    return [heard, a = std::move(a)] {
      if (heard() && a) a();
    };
  };
  SetShowRewardAdListener(wrap(std::move(onAdShowed)), wrap(std::move(onAdClicked)), wrap(std::move(onAdClosed)),
                          wrap(std::move(onAdReward)));
  return ShowRewardAd(trigger);
}

void GameADManager::LateUpdate() {
  // Late in the frame, so that whatever the dispatcher ran this frame has been heard first.
  if (!pending_ || pending_->heard) return;
  pending_->waited += Time::unscaledDeltaTime();
  if (pending_->waited < kShowTimeoutSeconds) return;
  // The request is moved out and once is lowered before the close callback runs, so a callback
  // that asks for another video at once is not refused, and the pending_ it sets is not wiped
  // afterwards.
  std::shared_ptr<PendingShow> show = std::move(pending_);
  show->givenUp = true;
  once = false;
  log::Warn("ad: a rewarded video reported nothing in {} s; given up as closed unwatched", kShowTimeoutSeconds);
  if (show->closed) show->closed();
}

void GameADManager::CleanLoadRewardAdListener() { SetLoadRewardAdListener(nullptr, nullptr); }
// Cleaning leaves pending_ and once alone, so a request not yet heard can still time out and run
// its saved close callback.
void GameADManager::CleanShowRewardAdListener() { SetShowRewardAdListener(nullptr, nullptr, nullptr, nullptr); }

bool GameADManager::IsInterstitialAdReady() {
  Log("IsInterstitialAdReady");
  return KestroveAdManager::IsInterstitialAdReady();
}

void GameADManager::LoadInterstitialAd() {
  Log("LoadInterstitialAd");
  KestroveAdManager::LoadInterstitialAd();
}

void GameADManager::SetShowInterstitialAdListener(Action onAdShowed, Action onAdClicked, Action onAdClosed) {
  Log("SetShowInterstitialAdListener");
  KestroveAdManager::SetShowInterstitialAdListener(std::move(onAdShowed), std::move(onAdClicked),
                                                   std::move(onAdClosed));
}

void GameADManager::CleanShowInterstitialAdListener() { SetShowInterstitialAdListener(nullptr, nullptr, nullptr); }

bool GameADManager::ShowInterstitialAd(const std::string& trigger) {
  Log("ShowInterstitialAd");
  if (!KestroveAdManager::IsInterstitialAdReady()) return false;
  KestroveAdManager::ShowInterstitialAd(trigger);
  return true;
}

bool GameADManager::ShowInterstitialAdWithListener(const std::string& trigger, Action onAdShowed,
                                                   Action onAdClicked, Action onAdClosed) {
  Log("ShowInterstitialAdWithListener");
  // Tested before the listeners are replaced, so a refused call keeps the earlier ones. Unlike the
  // rewarded version, there is no pending guard and no timeout.
  if (!KestroveAdManager::IsInterstitialAdReady()) return false;
  SetShowInterstitialAdListener(std::move(onAdShowed), std::move(onAdClicked), std::move(onAdClosed));
  return ShowInterstitialAd(trigger);
}

bool GameADManager::IsShowInterstitialADAfterSettlement() {
  Log("IsShowInterstitialADAfterSettlement");
  // Readiness is part of the answer: at a due count without a loaded ad the result is false.
  if (!KestroveAdManager::IsInterstitialAdReady()) return false;
  int played = Prefs::GetInt(kPlayGameTimesKey, 0);
  // True at 13, 16, 19 and so on: 13 gives 3 % 3 == 0, while 11 and 12 leave 1 and 2. The first
  // test is needed because 10, 7 or 4 would also leave remainder 0.
  return played > 10 && (played - 10) % 3 == 0;
}

void GameADManager::ShowInterstitialADAfterSettlement() {
  Log("ShowInterstitialADAfterSettlement");
  if (!IsShowInterstitialADAfterSettlement()) return;
  // With a listener of its own, so that its impression and close reach the ad analytics with
  // the trigger, as every rewarded video's do.
  if (ShowInterstitialAdWithListener(kInterstitialTrigger, nullptr, nullptr, nullptr))
    GameLogManager::LogWithXAL(kInterstitialTrigger);
}

void GameADManager::LoadBannerAd() {
  Log("LoadBannerAd");
  KestroveAdManager::LoadBannerAd();
}

bool GameADManager::IsBannerAdReady() {
  Log("IsBannerAdReady");
  return KestroveAdManager::IsBannerAdReady();
}

void GameADManager::SetShowBannerAdListener(Action onAdImpressed, Action onAdClicked) {
  Log("SetShowBannerAdListener");
  KestroveAdManager::SetShowBannerAdListener(
      [onAdImpressed = std::move(onAdImpressed)] {
        Log("BannerAdImpressed");
        if (onAdImpressed) onAdImpressed();
      },
      [onAdClicked = std::move(onAdClicked)] {
        Log("BannerAdClicked");
        if (onAdClicked) onAdClicked();
      });
}

// Passes the nulls on directly; going through SetShowBannerAdListener would install its logging
// wrappers instead.
void GameADManager::CleanShowBannerAdListener() { KestroveAdManager::SetShowBannerAdListener(nullptr, nullptr); }

bool GameADManager::ShowBanner(const std::string& trigger, BannerAdPosition bannerAdPosition) {
  Log("ShowBanner");
  if (!KestroveAdManager::IsBannerAdReady()) return false;
  KestroveAdManager::ShowBannerAd(bannerAdPosition, trigger);
  return true;
}

bool GameADManager::ShowBannerWithListener(const std::string& trigger, BannerAdPosition bannerAdPosition,
                                           Action onAdImpressed, Action onAdClicked) {
  Log("ShowBannerWithListener");
  if (!KestroveAdManager::IsBannerAdReady()) return false;
  SetShowBannerAdListener(std::move(onAdImpressed), std::move(onAdClicked));
  return ShowBanner(trigger, bannerAdPosition);
}

void GameADManager::HideBannerAd() {
  Log("HideBannerAd");
  KestroveAdManager::HideBannerAd();
}

void GameADManager::ListenToRace(RaceEvents& ev) {
  // Only the object held in Instance subscribes; a second one would make every load and show
  // happen twice per event.
  if (Instance != this) return;
  ev.On<race::Prepared>(Listener::Ads, this, [](const race::Prepared&) { LoadRewardAd(); });
  // The interstitial is requested here and shown on Over; if it is not ready by then, the showing
  // is skipped, not postponed.
  ev.On<race::EndPending>(Listener::Ads, this, [](const race::EndPending&) { LoadInterstitialAd(); });
  ev.On<race::Ended>(Listener::Ads, this, [](const race::Ended&) { LoadRewardAd(); });
  ev.On<race::Over>(Listener::Ads, this, [this](const race::Over&) { ShowInterstitialADAfterSettlement(); });
}

}  // namespace tr
