/*
 * Decides whether a promotion splash comes before the main scene, and runs its countdown and taps.
 * Decide reads the remote settings, compares the stored pictures with their configured MD5, queues
 * what is missing and then tests the reasons for refusal in order; the first that applies ends it
 * through GoMain. A decision to stay is kept in the object and OnStayStarted takes its seconds
 * from there, so Decide has to run first. Advance and the tap handlers share the counting and
 * activated flags, while the show count and last show time are kept in Prefs.
 */
#include "game/promo/splash.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/storage/prefs.h"
#include "game/promo/click_helper.h"
#include "game/promo/cloud_helper.h"
#include "game/promo/game_center_android_util.h"
#include "game/promo/picture_file.h"
#include "game/promo/utils.h"
#include "game/sdk/kestrove_sdk.h"
#include "game/shared/global_util.h"

#include <ctime>
#include <cstdio>

namespace tr {

namespace {
// No value means not read yet; an empty string is a value already read, so an unset package is not
// asked for again.
std::optional<std::string> g_package;

std::string FileIn(const char* name) { return paths::PersistentData() + "/" + name; }
}  // namespace

// "u&m" gives url "u" and md5 "m". "u" and "u&m&x" both come back not well formed with empty
// strings, so an address containing its own "&" is refused. "&m" is well formed with an empty url,
// which is why Decide tests the url separately.
PromoAsset PromoAsset::Parse(const std::string& value) {
  PromoAsset a;
  size_t amp = value.find('&');
  if (amp == std::string::npos || value.find('&', amp + 1) != std::string::npos) return a;
  a.url = value.substr(0, amp);
  a.md5 = value.substr(amp + 1);
  a.wellFormed = true;
  return a;
}

const std::string& SplashLogic::PromotedPackage() {
  if (!g_package) g_package = CloudHelper::GetString(CloudHelper::kPromotedPackage, "");
  return *g_package;
}

void SplashLogic::ResetStatics() {
  g_package.reset();
  Label.clear();
}

std::string SplashLogic::FormatTime(Clock::time_point t) {
  std::time_t tt = Clock::to_time_t(t);
  std::tm lt{};
  localtime_r(&tt, &lt);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", lt.tm_mon + 1, lt.tm_mday, lt.tm_year + 1900,
                lt.tm_hour, lt.tm_min, lt.tm_sec);
  return buf;
}

std::optional<SplashLogic::Clock::time_point> SplashLogic::ParseTime(const std::string& text) {
  int mo, d, y, h, mi, s;
  char tail;
  // The trailing %c matches only if text is left after the seconds, which makes the count 7
  // instead of 6. So "03/09/2024 07:05:00" is read and "03/09/2024 07:05:00x" is not.
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &mo, &d, &y, &h, &mi, &s, &tail) != 6) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1970 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0)
    return std::nullopt;
  auto t = GlobalUtil::FromLocalTime(y, mo, d, h, mi, s);
  if (!t) return std::nullopt;
  return Clock::time_point(*t);
}

// Replaces the whole decision, so stay is false and no picture address or countdown length from an
// earlier decision remains.
SplashLogic::Decision SplashLogic::GoMain(std::string why) {
  decision_ = Decision{};
  decision_.reason = std::move(why);
  log::Info("splash: not shown ({})", decision_.reason);
  return decision_;
}

SplashLogic::Decision SplashLogic::Decide(int screenWidth, Clock::time_point now) {
  decision_ = Decision{};
  // A width of 719 takes the small picture, 720 the medium one and 1080 the large one.
  const char* imageKey = screenWidth < 720    ? CloudHelper::kSplashImageSmall
                         : screenWidth < 1080 ? CloudHelper::kSplashImageMedium
                                              : CloudHelper::kSplashImageLarge;
  PromoAsset splash = PromoAsset::Parse(CloudHelper::GetString(imageKey, ""));
  PromoAsset button = PromoAsset::Parse(CloudHelper::GetString(CloudHelper::kButtonImage, ""));
  const std::string splashPath = FileIn(kSplashFile), buttonPath = FileIn(kButtonFile);
  // The file must match the MD5 configured now, so a changed setting makes the old picture count
  // as not ready.
  bool splashReady = splash.wellFormed && Utils::FileExists(splashPath, splash.md5);
  bool buttonReady = button.wellFormed && Utils::FileExists(buttonPath, button.md5);
  const std::string& package = PromotedPackage();
  std::string label = CloudHelper::GetString(CloudHelper::kGameLabel, "");

  if (CloudHelper::GetBool(CloudHelper::kDownloadEnabled, false) && !GameCenterAndroidUtil::IsInstalled(package)) {
    // Queued with the configured MD5 (and checked to decode), so a failed or wrong download
    // never takes the place of the picture already there.
    if (!splashReady && splash.wellFormed && !splash.url.empty() && enqueue) {
      // Nothing clears this flag, so later decisions of the same object also end at the image
      // check, even if the file has arrived by then.
      downloading_ = true;
      auto t = std::make_shared<DownloadTask>();
      t->FilePath = splashPath;
      t->Url = splash.url;
      t->Md5 = splash.md5;
      t->Check = &CheckPictureFile;
      // The strings are captured by value because the task can finish after this call has
      // returned.
      t->OnDownloadComplete = [package, label](DownloadTask&) {
        ClickHelper::LogEvent("gc_30005", std::nullopt, package, label);
      };
      enqueue(t);
    }
    // A missing button does not set downloading_: the splash can show without it.
    if (!buttonReady && button.wellFormed && !button.url.empty() && enqueue) {
      auto t = std::make_shared<DownloadTask>();
      t->FilePath = buttonPath;
      t->Url = button.url;
      t->Md5 = button.md5;
      t->Check = &CheckPictureFile;
      enqueue(t);
    }
  }

  // Once the key is stored, later decisions skip the consent question.
  if (!Prefs::HasKey(kAgreeGdprKey)) {
    if (KestroveSDK::IsEurope() && !KestroveSDK::IsPersonalizedAdAgree()) return GoMain("no consent yet");
    Prefs::SetInt(kAgreeGdprKey, 1);
  }
  if (now - GameCenterAndroidUtil::GetFirstInstallTime() < std::chrono::hours(24)) return GoMain("first day");

  // Ranges: a day's stay at most; an interval of up to ten years (far more minutes overflow the
  // clock, and the splash would show again an hour after the last); 0 or less switches either off.
  int stay = CloudHelper::GetIntInRange(CloudHelper::kStaySeconds, INT32_MIN, 24 * 3600, 8);
  if (!CloudHelper::GetBool(CloudHelper::kSplashEnabled, false) || stay <= 0) return GoMain("switched off");

  if (Prefs::HasKey(kLastShowTimeKey)) {
    std::string text = Prefs::GetString(kLastShowTimeKey);
    if (auto last = ParseTime(text)) {
      int interval = CloudHelper::GetIntInRange(CloudHelper::kIntervalMinutes, INT32_MIN, 10 * 366 * 24 * 60, 180);
      // With the default of 180, a splash shown at 10:00 is refused at 12:59 and passes this test
      // at 13:00.
      if (interval > 0 && now - *last < std::chrono::minutes(interval)) return GoMain("shown less than the interval ago");
      std::time_t a = Clock::to_time_t(now), b = Clock::to_time_t(*last);
      std::tm ta{}, tb{};
      localtime_r(&a, &ta);
      localtime_r(&b, &tb);
      // Whole dates: the same day of another month or year is another day.
      if (ta.tm_year != tb.tm_year || ta.tm_mon != tb.tm_mon || ta.tm_mday != tb.tm_mday)
        Prefs::SetInt(kShowTimesKey, 0);
    } else {
      // A damaged time counts as no earlier show; the counter starts over with it.
      log::Warn("splash: {} holds '{}', not a time; treated as never shown", kLastShowTimeKey, text);
      Prefs::DeleteKey(kLastShowTimeKey);
      Prefs::SetInt(kShowTimesKey, 0);
    }
  }
  // Tested after the change of day has cleared the counter. A limit of 0 or less means no limit.
  int maxPerDay = CloudHelper::GetIntInRange(CloudHelper::kMaxPerDay, INT32_MIN, 1000, 2);
  if (maxPerDay > 0 && Prefs::GetInt(kShowTimesKey, 0) >= maxPerDay) return GoMain("daily limit reached");

  Label = label;
  // Logged before the image check, so this event also covers decisions that end with the picture
  // not ready.
  ClickHelper::LogEvent("gc_30001", std::nullopt, package, label);

  if (!splashReady || downloading_) return GoMain("splash image not ready");
  decision_.stay = true;
  decision_.splashUrl = "file://" + splashPath;
  decision_.staySeconds = stay;
  decision_.showButton = buttonReady;
  if (buttonReady) {
    decision_.buttonUrl = "file://" + buttonPath;
    decision_.buttonOffset = float(CloudHelper::GetIntInRange(CloudHelper::kButtonOffset, -1920, 1920, 180));
  }
  return decision_;
}

// The show is counted here and not in Decide, so a decision that never reaches the screen uses up
// neither the daily limit nor the interval.
std::string SplashLogic::OnStayStarted(const std::string& productName, Clock::time_point now) {
  ClickHelper::LogEvent("gc_30002", std::nullopt, PromotedPackage(), Label);
  remaining_ = decision_.staySeconds;
  sinceTick_ = 0;
  counting_ = true;
  activated_ = false;
  Prefs::SetInt(kShowTimesKey, Prefs::GetInt(kShowTimesKey, 0) + 1);
  Prefs::SetString(kLastShowTimeKey, FormatTime(now));
  return productName + " Family";
}

bool SplashLogic::Advance(float seconds) {
  if (!counting_ || activated_) return false;
  sinceTick_ += seconds;
  // Whole seconds are taken off and the rest is carried over: 2.5 seconds fed at 8 leave 6 on
  // display and 0.5 for the next call.
  while (sinceTick_ >= 1.0f && remaining_ > 0) {
    sinceTick_ -= 1.0f;
    --remaining_;
  }
  if (remaining_ > 0) return false;
  activated_ = true;
  counting_ = false;
  return true;
}

bool SplashLogic::OnCountdownTapped() {
  ClickHelper::LogEvent("gc_30004", std::nullopt, PromotedPackage(), Label);
  // Both flags change together, so Advance cannot ask for the activation a second time.
  counting_ = false;
  activated_ = true;
  return true;
}

bool SplashLogic::OnSplashClicked() {
  std::string link = CloudHelper::GetString(CloudHelper::kSplashLink, "");
  // Leaving before any flag changes keeps the countdown running.
  if (link.empty()) return false;
  const std::string& package = PromotedPackage();
  ClickHelper::RecordClickTime(package, 2);
  int opened = GameCenterAndroidUtil::OpenUrl(link);
  ClickHelper::LogEvent("gc_30003", std::nullopt, package, Label, std::to_string(opened));
  counting_ = false;
  activated_ = true;
  return true;
}

}  // namespace tr
