// Inside the desktop ad library: the state of the four ad kinds and the simulated show, shared by
// the UI thread (loads, shows), the library's thread (answers, countdown) and the main thread
// (readiness, the view). One lock inside the library guards it; listeners run outside it.
#pragma once
#include "platform/task_timer.h"
#include "platform/vorel/ad_sdk.h"
#include "platform/vorel/simulated_ads.h"

#include <mutex>
#include <optional>

namespace tr::platform {

namespace listener = org::pellam::vorel::game::ads::listener;

class AdLibrary {
 public:
  explicit AdLibrary(TaskTimer& timer) : timer_(timer) {}

  void Init();
  void SetConsent(bool enable);
  bool Consent();
  void Destroy();

  void SetLoadListener(AdKind kind, std::shared_ptr<listener::AdLoadListener> l);
  void Load(AdKind kind);
  bool IsReady(AdKind kind);
  void SetRewardListener(std::shared_ptr<listener::GameRewardAdListener> l);
  void SetInterstitialListener(std::shared_ptr<listener::GameInterstitialAdListener> l);
  void SetBannerListener(AdKind kind, std::shared_ptr<listener::GameBannerEventAdListener> l);
  // Reward and interstitial: over the game. Banner: at `position` 't' or 'b'. Native: in place.
  void Show(AdKind kind, char position = 0);
  void Hide(AdKind kind);
  void SetPlacement(AdKind kind, std::string trigger);

  std::optional<FullScreenAd> FullScreen();
  std::optional<char> BannerShown();
  bool NativeShown();
  bool CloseFullScreen();
  bool ClickFullScreen();
  bool ClickSmall(AdKind kind);

 private:
  struct KindState {
    std::shared_ptr<listener::AdLoadListener> load;
    bool loaded = false;
    bool loading = false;
  };
  void AnswerLoad(AdKind kind, uint64_t generation, AdFillMode mode, bool pending);
  void Impress(uint64_t showId);
  void Tick(uint64_t showId);
  void Close(uint64_t showId);
  void Click(uint64_t showId);
  // Has `report` run for the show on screen, from the library's thread; false with none on screen.
  bool PostFullScreen(void (AdLibrary::*report)(uint64_t));
  // Tells the listener of show `showId` (if it is still on screen); closing ends the show.
  void ReportFullScreen(uint64_t showId, bool closing, void (listener::GameRewardAdListener::*onReward)(),
                        void (listener::GameInterstitialAdListener::*onInterstitial)());
  void ReportSmall(AdKind kind, uint64_t generation, bool click);

  TaskTimer& timer_;
  std::mutex m_;
  bool inited_ = false;
  bool consent_ = false;
  uint64_t generation_ = 0;  // bumped by Destroy: answers still on their way are dropped
  KindState kinds_[4];
  std::string placement_[4];
  std::shared_ptr<listener::GameRewardAdListener> reward_;
  std::shared_ptr<listener::GameInterstitialAdListener> interstitial_;
  std::shared_ptr<listener::GameBannerEventAdListener> banner_, native_;
  std::optional<FullScreenAd> full_;
  uint64_t showId_ = 0;
  std::optional<char> bannerPosition_;
  bool nativeShown_ = false;
};

}  // namespace tr::platform
