// The maker's analytics and remote configuration class as the host offers it
// (com.kestrove.library.KestRoveSDK, static, no initialisation call). On the desktop every
// analytics call goes to the local analytics log; configuration comes from the local file.
#pragma once
#include "platform/android/bundle.h"

#include <optional>
#include <string>

namespace com::kestrove::library {

class KestRoveSDK {
 public:
  static void logClick(const std::string& name);
  static void logClick(const std::string& name, const android::os::Bundle& bundle);
  static void logEvent(const std::string& id, const android::os::Bundle& bundle);
  static void logMainPageShow();
  static void logCoreShow(const std::string& name);
  static void logCoreClick(const std::string& name);
  static void logCoreOperation(const std::string& name, const std::string& status);
  static void logQuestBegin(int level);
  static void logQuestCompleted(int level);
  static void logQuestFailed(int level);
  static void logQuestBegin(int index, const std::string& type, const std::string& id, const std::string& name,
                            int progress, int times);
  static void logQuestCompleted(int index, const std::string& type, const std::string& id, const std::string& name,
                                int progress, int times);
  static void logQuestFailed(int index, const std::string& type, const std::string& id, const std::string& name,
                             int progress, int times);
  static void logDebug(const std::string& message);
  static void logRegister(const std::string& channel);
  static void logLogin(const std::string& channel);
  static void logBuy(const std::string& item, int amount);
  static void logSell(const std::string& item, int amount);
  static void logCustomEvent(const std::string& name, const std::string& value);
  // Ad reports: trigger and ad kind ("reward", "interstitial", "banner", "native").
  static void logAdvReady(const std::string& trigger, const std::string& kind);
  static void logAdvOpen(const std::string& trigger, const std::string& kind);
  static void logAdvClose(const std::string& trigger, const std::string& kind);
  static void logAdvContentShow(const std::string& trigger, const std::string& kind);
  static void logAdvContentClick(const std::string& trigger, const std::string& kind);
  static void logAdvRewarded(const std::string& trigger);
  static void logGdprPageShow();
  static void logGdprAgree();
  static void logGdprDisagree();
  static void logByFlurry(const std::string& name);
  static void logByFlurry(const std::string& name, const java::util::HashMap& map);
  static void logByBranch(const std::string& name);
  static void logByBranch(const std::string& name, const android::os::Bundle& bundle);
  static void logByFacebook(const std::string& name, const android::os::Bundle& bundle);
  static void shareText(const std::string& text);

  // Kept in the settings store, as the library keeps its own settings on the device.
  static void setPersonalizedAdAgree(bool agree);
  static bool isPersonalizedAdEnable();
  // Whether consent must be asked: the host setting (false while the host is not running).
  static bool isEurope();
  // The configured text for `key`, or `defaultValue` when there is none.
  static std::string getCloudAttributeValue(const std::string& key, const std::string& defaultValue);
  // A configuration file by name ("cloud/NAME" in the persistent folder); empty when there is none.
  static std::string getCloudFileContent(const std::string& name);
  // The client id; none while the host is not running.
  static std::optional<std::string> getCID();
};

}  // namespace com::kestrove::library
