// The maker's cross-promotion library as the host offers it (package org.quillsystem.recommend).
// On the desktop its data is "sqcard.json" in the persistent data folder:
//   { "enable": 1, "intervalTimes": 2, "label": "...", "installed": "...",
//     "cards": [ { "video_url": "address&md5", "pkg_url": "...", "text_title": "...", "package_name": "..." } ] }
// A missing file means cards are off; a damaged one is reported and also means off.
#pragma once
#include "platform/android/bundle.h"

#include <memory>
#include <string>

namespace android::app {
class Activity;
}

namespace org::quillsystem::recommend::inter {

class SqcardCloudInter {
 public:
  virtual ~SqcardCloudInter() = default;
  // true: new video-card data can be fetched. Called on the library's thread.
  virtual void getSqinfoState(bool hasData) = 0;
};

}  // namespace org::quillsystem::recommend::inter

namespace org::quillsystem::recommend::cloudv5 {

class SqcardCloudV5 {
 public:
  static inline constexpr const char* kDataFile = "sqcard.json";
  static void init(android::app::Activity* activity);
  // Once initialised, the listener hears from the library shortly after it is set.
  static void setSqcardCloudInterListener(std::shared_ptr<inter::SqcardCloudInter> listener);
  static int getPlayerIntervalTimes();
  static int getSqcardEnable();  // 1: enabled
  // JSON array of the video cards; empty text when cards are off or there are none.
  static std::string getSqcardInfo(android::app::Activity* activity, const std::string& applicationId,
                                   const std::string& applicationVersion);
  static std::string GetSqCardLabel();
  static std::string GetInstalledPackage();
};

class XalLogUtil {
 public:
  static void RecordClickTime(const std::string& packageName, int promoteType);
  static void LogEvent(const android::os::Bundle& bundle);
};

}  // namespace org::quillsystem::recommend::cloudv5
