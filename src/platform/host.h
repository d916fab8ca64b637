// The desktop stand-in for the host Android application: it owns the UI thread, the native
// libraries' own thread and the current Activity, and reads the host's settings (consent region,
// client id, installed packages, ad fill mode) from the settings store with command-line overrides.
//
// The program starts it once the settings store is open, calls Pump once per loop iteration
// before the game frame, and skips the game frame while GameFramesPaused() (a full-screen ad is
// up, as an ad activity would cover the game).
#pragma once
#include "platform/vorel/simulated_ads.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tr::platform {

struct HostOptions {
  // Headless: ads finish by themselves and the UI and library threads move only in Pump, in step
  // with the game's frames, so a run repeats exactly.
  bool headless = false;
  // Open links in the desktop browser (off headless: links are only logged).
  bool launchBrowser = true;
  // Command-line overrides of the host settings.
  std::optional<AdFillMode> adFillMode;
  std::optional<bool> isEurope;
  std::optional<std::string> clientId;
  std::optional<std::vector<std::string>> installedPackages;
  AdTiming adTiming;
  std::string packageName = "com.tumblerally.game";
  std::string versionName = "1.0";
  int versionCode = 21;
};

// Settings keys of the host stand-in.
inline constexpr const char* kHostIsEuropeKey = "HostIsEurope";
inline constexpr const char* kHostClientIdKey = "HostClientId";
inline constexpr const char* kHostInstalledPackagesKey = "HostInstalledPackages";  // names split by ';'
inline constexpr const char* kHostAdFillModeKey = "HostAdFillMode";                // "fill", "nofill", "fail"
inline constexpr const char* kHostPersonalizedAdKey = "HostPersonalizedAd";
inline constexpr const char* kHostFirstInstallKey = "HostFirstInstallTime";

class Host {
 public:
  // Starts (or restarts) the host. Must run on the main thread.
  static void Start(const HostOptions& options = {});
  // Stops the threads; queued work is dropped. The current Activity is gone afterwards.
  static void Stop();
  static bool running();
  static const HostOptions& options();

  // Once per loop iteration, before the game frame: headless, runs the UI thread's queue and then
  // moves the library clock on by `seconds`, returning when the callbacks due by then are posted.
  static void Pump(float seconds);
  // A full-screen ad covers the game: the program does not run game frames meanwhile.
  static bool GameFramesPaused();

  // What going to the background does in the window (minimise); headless it is only logged.
  // The hook runs on the UI thread, so it must only hand the request to the main loop
  // (SDL_PushEvent and the like).
  static void SetMinimizeHook(std::function<void()> hook);
  static bool inBackground();
  // The activity was finished (the player quit): the program's loop ends.
  static bool finishing();
  // Brings the app back to the foreground (the window was restored).
  static void OnResumed();
  // Links the host opened (or, without a browser, would have opened), oldest first.
  static std::vector<std::string> openedLinks();
  // The phone's vibrator, one short buzz: the desktop has none, so it is logged and counted
  // (the count lives for the process, across host restarts).
  static void Vibrate();
  static int vibrations();
};

// Whether a link may be handed to the desktop browser: an http or https address without blanks
// or control characters.
bool IsOpenableLink(const std::string& url);
// The argument vector that opens `url` in the desktop browser; none for a link that may not be opened.
std::optional<std::vector<std::string>> BrowserCommand(const std::string& url);

}  // namespace tr::platform
