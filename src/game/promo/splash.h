// The splash decision and its counters, without the view: whether the promotion splash shows
// before the main scene (remote switches, consent, first day, interval and daily limit), the
// image downloads it queues, the countdown, and what a tap does. The splash scene's view binds
// to this: it shows the images it is given, feeds the countdown and forwards taps.
#pragma once
#include "game/promo/download.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tr {

// A remote image value: address, "&", MD5.
struct PromoAsset {
  std::string url, md5;
  bool wellFormed = false;  // exactly two parts
  static PromoAsset Parse(const std::string& value);
};

class SplashLogic {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr const char* kAgreeGdprKey = "agree_gdpr";
  static constexpr const char* kShowTimesKey = "splash_show_times";
  static constexpr const char* kLastShowTimeKey = "splash_last_show_time";
  static constexpr const char* kSplashFile = "splash.png";
  static constexpr const char* kButtonFile = "button.png";

  struct Decision {
    bool stay = false;
    std::string reason;  // why the main scene opens at once (for the log)
    std::string splashUrl, buttonUrl;  // "file://" addresses of the images to show
    bool showButton = false;
    float buttonOffset = 180;  // layout units above the bottom edge
    int staySeconds = 0;
  };

  // Steps of the decision; queues image downloads on the way. `screenWidth` picks the image.
  Decision Decide(int screenWidth, Clock::time_point now = Clock::now());
  // The view could not load the splash image: the main scene opens.
  void SplashImageFailed() { decision_.stay = false; }
  // The splash stays and its scene starts: counts the show, stores its time, starts the countdown.
  // Answers the sponsored line.
  std::string OnStayStarted(const std::string& productName, Clock::time_point now = Clock::now());

  // Countdown: feed it frame time; answers true once, when the main scene is to be activated.
  bool Advance(float seconds);
  std::string countdownText() const { return std::to_string(remaining_); }
  int remaining() const { return remaining_; }
  // The countdown's own button: skip to the main scene. Answers true (activate).
  bool OnCountdownTapped();
  // A tap on the splash image: opens the promoted link; answers true when the main scene is to
  // be activated (false when there is no link: the tap does nothing).
  bool OnSplashClicked();

  // The promoted package (read once, then kept) and the label of the last splash decided.
  static const std::string& PromotedPackage();
  static inline std::string Label;
  static void ResetStatics();

  // Where download tasks go (the running DownLoad queue unless replaced).
  std::function<void(std::shared_ptr<DownloadTask>)> enqueue = &DownLoad::AddDownLoadTask;

  // "splash_last_show_time" is written as invariant-culture text, "MM/dd/yyyy HH:mm:ss" local time.
  static std::string FormatTime(Clock::time_point t);
  static std::optional<Clock::time_point> ParseTime(const std::string& text);

  bool downloadingSplash() const { return downloading_; }

 private:
  Decision GoMain(std::string why);

  Decision decision_;
  bool downloading_ = false;
  int remaining_ = 0;
  float sinceTick_ = 0;
  bool counting_ = false;
  bool activated_ = false;
};

}  // namespace tr
