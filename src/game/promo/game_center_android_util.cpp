/*
 * Answers package questions and opens links through the current Android activity. When there is no
 * activity or package manager, the methods return their "unknown" value instead of failing: no
 * package info, not installed, the epoch, or -1. OpenUrl() passes its link through
 * ToOpenableLink() before building an intent.
 */
#include "game/promo/game_center_android_util.h"

#include "engine/core/log.h"

#include <cctype>

namespace tr {

using android::content::Intent;

android::app::Activity* GameCenterAndroidUtil::CurrentActivity() { return android::app::Activity::Current(); }

std::optional<android::content::pm::PackageInfo> GameCenterAndroidUtil::GetPackageInfo(const std::string& packageName) {
  auto* a = CurrentActivity();
  if (!a || !a->getPackageManager()) return std::nullopt;
  return a->getPackageManager()->getPackageInfo(packageName, 0);
}

bool GameCenterAndroidUtil::IsInstalled(const std::string& packageName) {
  return !packageName.empty() && GetPackageInfo(packageName).has_value();
}

std::chrono::system_clock::time_point GameCenterAndroidUtil::GetFirstInstallTime() {
  std::chrono::system_clock::time_point epoch{};
  auto* a = CurrentActivity();
  if (!a) return epoch;
  auto info = GetPackageInfo(a->getPackageName());
  if (!info) return epoch;
  return epoch + std::chrono::milliseconds(info->firstInstallTime);
}

std::optional<std::string> GameCenterAndroidUtil::ToOpenableLink(const std::string& link) {
  std::string url = link;
  size_t at = url.find(kStoreScheme);
  if (at != std::string::npos) url.replace(at, std::char_traits<char>::length(kStoreScheme), kStoreWeb);
  size_t colon = url.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string scheme = url.substr(0, colon);
  // Just this copy is lowered; the returned link keeps its case. The cast matters because tolower
  // is undefined for negative char values.
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  // A market link that is not a details page has no web form; it is refused like any other scheme.
  if (scheme != "http" && scheme != "https") return std::nullopt;
  // Reading the bytes as unsigned lets UTF-8 bytes from 0x80 up pass; as signed values they would
  // be below 0x20 and be refused.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return std::nullopt;
  return url;
}

int GameCenterAndroidUtil::OpenUrl(const std::string& link) {
  auto url = ToOpenableLink(link);
  auto* a = CurrentActivity();
  if (!url) {
    log::Warn("promotion: link refused (only store, http and https links open)");
    return -1;
  }
  if (!a || !a->getPackageManager()) return -1;
  auto* pm = a->getPackageManager();
  Intent intent(Intent::ACTION_VIEW, *url);
  // The store app is tried first. If it cannot resolve or start the intent, the same intent is
  // tried again without that package.
  intent.setPackage(kStorePackage);
  if (pm->resolveActivity(intent) && a->startActivity(intent)) return 1;
  intent.setPackage("");
  if (pm->resolveActivity(intent) && a->startActivity(intent)) return 0;
  return -1;
}

}  // namespace tr
