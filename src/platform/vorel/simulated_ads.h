// The desktop ad library's simulated ads: what they do (fill mode, timings) and what is on screen
// right now, as a plain model that a view draws and closes. Loads, impressions, clicks, rewards
// and closes are reported from the library's own thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tr::platform {

enum class AdKind { Reward, Interstitial, Banner, Native };
// Always fill; never fill (loads answer "no fill"); fail (loads answer a network error).
enum class AdFillMode { Fill, NoFill, Fail };

std::optional<AdFillMode> ParseAdFillMode(std::string_view text);  // "fill", "nofill", "fail"
const char* AdFillModeName(AdFillMode mode);

struct AdTiming {
  double loadSeconds = 0.5;        // from loadAd to the load answer
  double impressionSeconds = 0.1;  // from showAd to the impression; below 0: never (a faulty library)
  int rewardSeconds = 5;           // countdown of a rewarded video before it pays and can be closed
  int interstitialSeconds = 3;     // how long an interstitial runs before it closes by itself
  double autoCloseSeconds = 0.5;   // headless: from the end of the countdown to the close
  bool swallowShows = false;       // showAd shows nothing and reports nothing (a faulty library)
};

// The full-screen ad over the game.
struct FullScreenAd {
  AdKind kind = AdKind::Reward;
  std::string trigger;   // the placement the game named, for the label
  int secondsLeft = 0;   // countdown shown on the ad
  bool closeAllowed = false;  // the close button is live (closing a rewarded video earlier pays nothing)
  bool rewarded = false;      // the reward has been reported
};

class SimulatedAds {
 public:
  // The program's choice (command line); it wins over the host setting from then on.
  static void SetFillMode(AdFillMode mode);
  // What the host setting says, used unless the program has chosen.
  static void SetFillModeFromSetting(AdFillMode mode);
  // Forgets the program's choice: back to always fill until a setting or a choice says otherwise.
  static void ResetFillMode();
  static AdFillMode fillMode();
  static void SetTiming(const AdTiming& timing);
  static AdTiming timing();
  // Headless the ads close by themselves once they have run.
  static void SetAutoClose(bool autoClose);
  static bool autoClose();

  // The placement the next ad of `kind` is shown for (the stand-in's label only).
  static void SetPlacement(AdKind kind, std::string trigger);

  // What covers the game right now, if anything.
  static std::optional<FullScreenAd> FullScreen();
  static std::optional<char> BannerShown();  // 't' or 'b'
  static bool NativeShown();

  // The player presses the close button (or a test closes early). A rewarded video closed before
  // its countdown ends pays nothing. False when no full-screen ad is up.
  static bool CloseFullScreen();
  // The player taps the ad.
  static bool ClickFullScreen();
  static bool ClickBanner();
  static bool ClickNative();
};

}  // namespace tr::platform
