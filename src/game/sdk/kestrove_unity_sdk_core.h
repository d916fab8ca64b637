// The worker behind KestroveSDK: turns the game's analytics and configuration calls into calls of
// the native class com.kestrove.library.KestRoveSDK, with the same arguments in the same order.
#pragma once
#include "game/sdk/hashtable.h"
#include "platform/android/bundle.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace tr {

enum class QuestType { NEW, MAIN, SUB };
enum class ADVType { REWARD = 0, INTERSTITIAL = 1, BANNER = 2, NATIVE = 3 };
enum class CoreOpeStatus { BEGIN, COMPLETED, FAILED };

// A parameter table holding a value that a bundle cannot carry; the event is not sent.
class BundleError : public std::runtime_error {
 public:
  explicit BundleError(const std::string& key);
  const std::string key;
};

class KestroveUnitySDKCore {
 public:
  // Opens the handle to the native class; without it every call does nothing and queries answer defaults.
  KestroveUnitySDKCore();

  // "new", "main", "sub"; "reward", "interstitial", "banner", "native"; "a", "c", "f". Empty out of range.
  static std::string QuestTypeText(QuestType t);
  static std::string ADVTypeText(ADVType t);
  static std::string CoreOpeStatusText(CoreOpeStatus s);
  // Text, 32- and 64-bit integers, floats, doubles and booleans; anything else (or a missing
  // value) throws BundleError naming the key.
  static android::os::Bundle ToBundle(const Hashtable& table);

  void Init();
  void SetStatusCollector(std::function<void(int)> collector);
  std::string GetAdKey(const std::string& key);

  void ShareText(const std::string& text);
  void LogEvent(const std::string& id, const Hashtable& table);
  void LogClick(const std::string& name);
  void LogClick(const std::string& name, const Hashtable& table);
  void LogCoreClick(const std::string& name);
  void LogCoreShow(const std::string& name);
  void LogCoreOperation(const std::string& name, CoreOpeStatus status);
  void LogMainPageShow();
  void LogQuestBegin(int level);
  void LogQuestCompleted(int level);
  void LogQuestFailed(int level);
  void LogQuestBegin(int index, QuestType type, const std::string& id, const std::string& name, int progress, int times);
  void LogQuestCompleted(int index, QuestType type, const std::string& id, const std::string& name, int progress,
                         int times);
  void LogQuestFailed(int index, QuestType type, const std::string& id, const std::string& name, int progress,
                      int times);
  void LogDebug(const std::string& message);
  void LogRegister(const std::string& channel);
  void LogLogin(const std::string& channel);
  void LogBuy(const std::string& item, int amount);
  void LogSell(const std::string& item, int amount);
  void LogCustomEvent(const std::string& name, const std::string& value);
  void LogAdvReady(const std::string& trigger, ADVType kind);
  void LogAdvOpen(const std::string& trigger, ADVType kind);
  void LogAdvClose(const std::string& trigger, ADVType kind);
  void LogAdvContentShow(const std::string& trigger, ADVType kind);
  void LogAdvContentClick(const std::string& trigger, ADVType kind);
  void LogAdvRewarded(const std::string& trigger);
  void LogGdprPageShow();
  void LogGdprAgree();
  void LogGdprDisagree();
  void LogByFlurry(const std::string& name);
  void LogByFlurry(const std::string& name, const StringPairs& map);
  void LogByBranch(const std::string& name);
  void LogByBranch(const std::string& name, const StringPairs& map);
  // Text, int, float, double and boolean values; other values are left out.
  void LogByFacebook(const std::string& name, const Hashtable& table);

  void SetPersonalizedAdAgree(bool agree);
  bool IsPersonalizedAdAgree();
  bool IsEurope();
  std::string GetCloudAttributeValue(const std::string& key, const std::string& defaultValue);
  std::string GetCloudFileContent(const std::string& name);
  // Empty when the native side has none.
  std::string GetCID();

  bool hasNative() const { return hasNative_; }

 private:
  bool hasNative_;
};

}  // namespace tr
