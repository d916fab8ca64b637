// Package and link utilities of the cross-promotion features, through the host application:
// installed packages, the app's install time, and opening links (store, http, https only).
#pragma once
#include "platform/android/activity.h"

#include <chrono>
#include <optional>
#include <string>

namespace tr {

class GameCenterAndroidUtil {
 public:
  static constexpr const char* kStorePackage = "com.android.vending";
  static constexpr const char* kStoreScheme = "market://details?id=";
  static constexpr const char* kStoreWeb = "https://play.google.com/store/apps/details?id=";

  static android::app::Activity* CurrentActivity();
  static std::optional<android::content::pm::PackageInfo> GetPackageInfo(const std::string& packageName);
  static bool IsInstalled(const std::string& packageName);
  // When this app was first installed; 1 January 1970 when that is unknown.
  static std::chrono::system_clock::time_point GetFirstInstallTime();

  // The link with a store address rewritten to the store's web page; none when its scheme is
  // not market, http or https (compared without case) or it holds blanks or control characters.
  static std::optional<std::string> ToOpenableLink(const std::string& link);
  // 1: opened in the store app; 0: opened by another app (a browser); -1: nothing opens it
  // (including links refused above).
  static int OpenUrl(const std::string& link);
};

}  // namespace tr
