/*
 * Decides whether a native class exists by looking it up in a fixed set of names and then in a
 * changeable set of withheld ones. One mutex guards the withheld set, so lookups and changes may
 * come from different threads.
 */
#include "platform/android/java_class.h"

#include <mutex>
#include <set>

namespace tr::platform {

namespace {
const std::set<std::string> kPresent = {
    "org.pellam.vorel.game.openapi.VorelGameAdSDK",  "org.pellam.vorel.game.openapi.RewardVideoAd",
    "org.pellam.vorel.game.openapi.InterstitialAd",  "org.pellam.vorel.game.openapi.BannerAd",
    "org.pellam.vorel.game.openapi.NativeAd",        "com.kestrove.library.KestRoveSDK",
    "org.quillsystem.recommend.cloudv5.SqcardCloudV5", "org.quillsystem.recommend.cloudv5.XalLogUtil",
};
std::mutex g_m;
std::set<std::string> g_withheld;
}  // namespace

bool JavaClasses::Exists(const std::string& fullName) {
  std::lock_guard lock(g_m);
  return kPresent.count(fullName) && !g_withheld.count(fullName);
}

// Withholding twice equals withholding once, and putting back a name outside kPresent does not
// make it exist.
void JavaClasses::Withhold(const std::string& fullName, bool withheld) {
  std::lock_guard lock(g_m);
  if (withheld)
    g_withheld.insert(fullName);
  else
    g_withheld.erase(fullName);
}

void JavaClasses::RestoreAll() {
  std::lock_guard lock(g_m);
  g_withheld.clear();
}

}  // namespace tr::platform
