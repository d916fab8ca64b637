// The game's static analytics and configuration entry points: one shared KestroveUnitySDKCore, and
// Init, which starts the ad side once per process however many callers ask.
#pragma once
#include "game/sdk/kestrove_unity_sdk_core.h"

#include <string>

namespace tr {

class KestroveSDK {
 public:
  // Once per process: the core's debug line, then the ads (KestroveAdManager::Init). Later calls do nothing.
  static void Init();
  static bool inited() { return inited_; }
  static KestroveUnitySDKCore& core();
  // Forgets the process state (tests, program exit).
  static void Reset();

  static void LogClick(const std::string& name) { core().LogClick(name); }
  // Throws BundleError for a value a bundle cannot carry; nothing is sent then.
  static void LogClick(const std::string& name, const Hashtable& table) { core().LogClick(name, table); }
  static void LogEvent(const std::string& id, const Hashtable& table) { core().LogEvent(id, table); }
  static void LogMainPageShow() { core().LogMainPageShow(); }
  static void LogCoreShow(const std::string& name) { core().LogCoreShow(name); }
  static void LogCoreClick(const std::string& name) { core().LogCoreClick(name); }
  static void LogCoreOperation(const std::string& name, CoreOpeStatus s) { core().LogCoreOperation(name, s); }
  static void LogQuestBegin(int level) { core().LogQuestBegin(level); }
  static void LogQuestCompleted(int level) { core().LogQuestCompleted(level); }
  static void LogQuestFailed(int level) { core().LogQuestFailed(level); }
  static void LogQuestBegin(int index, QuestType type, const std::string& id, const std::string& name, int progress,
                            int times) {
    core().LogQuestBegin(index, type, id, name, progress, times);
  }
  static void LogQuestCompleted(int index, QuestType type, const std::string& id, const std::string& name,
                                int progress, int times) {
    core().LogQuestCompleted(index, type, id, name, progress, times);
  }
  static void LogQuestFailed(int index, QuestType type, const std::string& id, const std::string& name, int progress,
                             int times) {
    core().LogQuestFailed(index, type, id, name, progress, times);
  }
  static void LogGdprPageShow() { core().LogGdprPageShow(); }
  static void LogGdprAgree() { core().LogGdprAgree(); }
  static void LogGdprDisagree() { core().LogGdprDisagree(); }
  static void LogByFlurry(const std::string& name) { core().LogByFlurry(name); }
  static void LogByFlurry(const std::string& name, const StringPairs& map) { core().LogByFlurry(name, map); }
  static void LogByBranch(const std::string& name) { core().LogByBranch(name); }
  static void LogByBranch(const std::string& name, const StringPairs& map) { core().LogByBranch(name, map); }
  static void LogByFacebook(const std::string& name, const Hashtable& table) { core().LogByFacebook(name, table); }
  static void SetPersonalizedAdAgree(bool agree) { core().SetPersonalizedAdAgree(agree); }
  static bool IsPersonalizedAdAgree() { return core().IsPersonalizedAdAgree(); }
  static bool IsEurope() { return core().IsEurope(); }
  static std::string GetCloudAttributeValue(const std::string& key, const std::string& defaultValue) {
    return core().GetCloudAttributeValue(key, defaultValue);
  }
  // Asks with the default in decimal; an answer that is not a whole number gives the default.
  template <class T> static T GetCloudAttributeValue(const std::string& key, T defaultValue);
  static std::string GetCloudFileContent(const std::string& name) { return core().GetCloudFileContent(name); }
  static std::string GetCID() { return core().GetCID(); }

 private:
  static inline bool inited_ = false;
};

template <> int KestroveSDK::GetCloudAttributeValue<int>(const std::string& key, int defaultValue);

}  // namespace tr
