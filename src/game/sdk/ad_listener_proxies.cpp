/*
 * Hands each native callback to Loom as a stored action, so no game code runs on the native thread
 * that reported the event.
 */
#include "game/sdk/ad_listener_proxies.h"

#include "game/sdk/loom.h"

namespace tr {

void LoadListener::onAdLoadSuccess() { Loom::ExecuteOnMainThread(onSuccess_); }
void LoadListener::onAdFail(const std::string& errorMsg) {
  if (!onFail_) return;
  // The closure owns copies of the handler and the message, so it depends on neither this listener
  // nor the caller's string when it runs later. An unset handler posts nothing, since calling an
  // empty f would fail.
  Loom::ExecuteOnMainThread([f = onFail_, errorMsg] { f(errorMsg); });
}

void RewardListener::onAdImpressed() { Loom::ExecuteOnMainThread(shown_); }
void RewardListener::onAdClicked() { Loom::ExecuteOnMainThread(clicked_); }
void RewardListener::onAdClosed() { Loom::ExecuteOnMainThread(closed_); }
void RewardListener::onRewarded() { Loom::ExecuteOnMainThread(rewarded_); }

void InterstitialListener::onAdImpressed() { Loom::ExecuteOnMainThread(shown_); }
void InterstitialListener::onAdClicked() { Loom::ExecuteOnMainThread(clicked_); }
void InterstitialListener::onAdClosed() { Loom::ExecuteOnMainThread(closed_); }

void BannerListener::onAdImpressed() { Loom::ExecuteOnMainThread(impressed_); }
void BannerListener::onAdClicked() { Loom::ExecuteOnMainThread(clicked_); }

}  // namespace tr
