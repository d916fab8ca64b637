/*
 * Carries analytics, consent and configuration calls over to the native KestRoveSDK class. The
 * constructor checks once whether that class exists, and hasNative_ then guards the native calls:
 * without it, events do nothing and queries give false, an empty string or the caller's default.
 * Enums are turned into short texts, and parameter tables into a Bundle or a HashMap, before they
 * cross over.
 */
#include "game/sdk/kestrove_unity_sdk_core.h"

#include "engine/core/log.h"
#include "platform/android/java_class.h"
#include "platform/kestrove/kest_rove_sdk.h"

#include <cstdint>

namespace tr {

using Native = com::kestrove::library::KestRoveSDK;

// The message says in Chinese that a Hashtable may hold only value types. The key is also kept in
// a field, so a handler need not parse it out of the text.
BundleError::BundleError(const std::string& k) : std::runtime_error("Hashtable里只能放值类型, key=" + k), key(k) {}

// The lookup by name happens once per object, so a missing class gives one warning and not one per
// event.
KestroveUnitySDKCore::KestroveUnitySDKCore()
    : hasNative_(platform::JavaClasses::Exists("com.kestrove.library.KestRoveSDK")) {
  if (!hasNative_) log::Warn("sdk: the native analytics class is missing; analytics calls do nothing");
}

// The switch has no default label, which lets the compiler warn when a new enumerator is not
// handled. The final return covers a number cast to the enum that matches no case.
std::string KestroveUnitySDKCore::QuestTypeText(QuestType t) {
  switch (t) {
    case QuestType::NEW: return "new";
    case QuestType::MAIN: return "main";
    case QuestType::SUB: return "sub";
  }
  return "";
}

std::string KestroveUnitySDKCore::ADVTypeText(ADVType t) {
  switch (t) {
    case ADVType::REWARD: return "reward";
    case ADVType::INTERSTITIAL: return "interstitial";
    case ADVType::BANNER: return "banner";
    case ADVType::NATIVE: return "native";
  }
  return "";
}

// BEGIN maps to "a", not to its own first letter as COMPLETED and FAILED do.
std::string KestroveUnitySDKCore::CoreOpeStatusText(CoreOpeStatus s) {
  switch (s) {
    case CoreOpeStatus::BEGIN: return "a";
    case CoreOpeStatus::COMPLETED: return "c";
    case CoreOpeStatus::FAILED: return "f";
  }
  return "";
}

// Copies the table into a Bundle, choosing the put call by the exact stored type with no
// conversion: an int32_t goes to putInt, while a short or an unsigned int throws BundleError. The
// partly filled bundle is discarded on a throw. A const char* needs no branch, since
// Hashtable::Add has already made it a string.
android::os::Bundle KestroveUnitySDKCore::ToBundle(const Hashtable& table) {
  android::os::Bundle b;
  for (auto& [key, v] : table.entries()) {
    // int64_t and long long are distinct types on 64-bit Android, where int64_t is long, so both
    // are tested below; either one goes out through putLong.
    const auto& t = v.type();
    if (t == typeid(std::string))
      b.putString(key, std::any_cast<const std::string&>(v));
    else if (t == typeid(int32_t))
      b.putInt(key, std::any_cast<int32_t>(v));
    else if (t == typeid(int64_t))
      b.putLong(key, std::any_cast<int64_t>(v));
    else if (t == typeid(long long))
      b.putLong(key, int64_t(std::any_cast<long long>(v)));
    else if (t == typeid(float))
      b.putFloat(key, std::any_cast<float>(v));
    else if (t == typeid(double))
      b.putDouble(key, std::any_cast<double>(v));
    else if (t == typeid(bool))
      b.putBoolean(key, std::any_cast<bool>(v));
    else
      throw BundleError(key);
  }
  return b;
}

// Only writes a log line; the check for the native class has already been made in the constructor.
void KestroveUnitySDKCore::Init() { log::Debug("sdk: analytics core initialised"); }
void KestroveUnitySDKCore::SetStatusCollector(std::function<void(int)>) {
  log::Debug("sdk: status collector set");
}
std::string KestroveUnitySDKCore::GetAdKey(const std::string&) { return ""; }

// The do/while wrapper makes the macro one statement that is safe inside an if/else. Arguments
// written inside `call` are evaluated only when the native class exists, so the enum texts are not
// even built without it. It reads hasNative_ and therefore works only in member functions.
#define TR_NATIVE(call) \
  do {                  \
    if (hasNative_) call; \
  } while (0)

void KestroveUnitySDKCore::ShareText(const std::string& text) { TR_NATIVE(Native::shareText(text)); }
// The bundle is built outside the macro, so a value of an unsupported type throws BundleError even
// when the native class is missing. The LogClick overload with a table keeps the same order.
void KestroveUnitySDKCore::LogEvent(const std::string& id, const Hashtable& table) {
  auto b = ToBundle(table);
  TR_NATIVE(Native::logEvent(id, b));
}
void KestroveUnitySDKCore::LogClick(const std::string& name) { TR_NATIVE(Native::logClick(name)); }
void KestroveUnitySDKCore::LogClick(const std::string& name, const Hashtable& table) {
  auto b = ToBundle(table);
  TR_NATIVE(Native::logClick(name, b));
}
void KestroveUnitySDKCore::LogCoreClick(const std::string& name) { TR_NATIVE(Native::logCoreClick(name)); }
void KestroveUnitySDKCore::LogCoreShow(const std::string& name) { TR_NATIVE(Native::logCoreShow(name)); }
void KestroveUnitySDKCore::LogCoreOperation(const std::string& name, CoreOpeStatus status) {
  TR_NATIVE(Native::logCoreOperation(name, CoreOpeStatusText(status)));
}
void KestroveUnitySDKCore::LogMainPageShow() { TR_NATIVE(Native::logMainPageShow()); }
void KestroveUnitySDKCore::LogQuestBegin(int level) { TR_NATIVE(Native::logQuestBegin(level)); }
void KestroveUnitySDKCore::LogQuestCompleted(int level) { TR_NATIVE(Native::logQuestCompleted(level)); }
void KestroveUnitySDKCore::LogQuestFailed(int level) { TR_NATIVE(Native::logQuestFailed(level)); }
// The quest type crosses over as text: (3, MAIN, "q3", "Intro", 0, 1) reaches the native call as
// (3, "main", "q3", "Intro", 0, 1).
void KestroveUnitySDKCore::LogQuestBegin(int index, QuestType type, const std::string& id, const std::string& name,
                                         int progress, int times) {
  TR_NATIVE(Native::logQuestBegin(index, QuestTypeText(type), id, name, progress, times));
}
void KestroveUnitySDKCore::LogQuestCompleted(int index, QuestType type, const std::string& id,
                                             const std::string& name, int progress, int times) {
  TR_NATIVE(Native::logQuestCompleted(index, QuestTypeText(type), id, name, progress, times));
}
void KestroveUnitySDKCore::LogQuestFailed(int index, QuestType type, const std::string& id, const std::string& name,
                                          int progress, int times) {
  TR_NATIVE(Native::logQuestFailed(index, QuestTypeText(type), id, name, progress, times));
}
void KestroveUnitySDKCore::LogDebug(const std::string& message) { TR_NATIVE(Native::logDebug(message)); }
void KestroveUnitySDKCore::LogRegister(const std::string& channel) { TR_NATIVE(Native::logRegister(channel)); }
void KestroveUnitySDKCore::LogLogin(const std::string& channel) { TR_NATIVE(Native::logLogin(channel)); }
void KestroveUnitySDKCore::LogBuy(const std::string& item, int amount) { TR_NATIVE(Native::logBuy(item, amount)); }
void KestroveUnitySDKCore::LogSell(const std::string& item, int amount) { TR_NATIVE(Native::logSell(item, amount)); }
void KestroveUnitySDKCore::LogCustomEvent(const std::string& name, const std::string& value) {
  TR_NATIVE(Native::logCustomEvent(name, value));
}
// The ad events send the trigger first and then the kind as text, for example "reward" for REWARD.
void KestroveUnitySDKCore::LogAdvReady(const std::string& trigger, ADVType kind) {
  TR_NATIVE(Native::logAdvReady(trigger, ADVTypeText(kind)));
}
void KestroveUnitySDKCore::LogAdvOpen(const std::string& trigger, ADVType kind) {
  TR_NATIVE(Native::logAdvOpen(trigger, ADVTypeText(kind)));
}
void KestroveUnitySDKCore::LogAdvClose(const std::string& trigger, ADVType kind) {
  TR_NATIVE(Native::logAdvClose(trigger, ADVTypeText(kind)));
}
void KestroveUnitySDKCore::LogAdvContentShow(const std::string& trigger, ADVType kind) {
  TR_NATIVE(Native::logAdvContentShow(trigger, ADVTypeText(kind)));
}
void KestroveUnitySDKCore::LogAdvContentClick(const std::string& trigger, ADVType kind) {
  TR_NATIVE(Native::logAdvContentClick(trigger, ADVTypeText(kind)));
}
// Takes no ad kind, unlike the other ad events.
void KestroveUnitySDKCore::LogAdvRewarded(const std::string& trigger) { TR_NATIVE(Native::logAdvRewarded(trigger)); }
void KestroveUnitySDKCore::LogGdprPageShow() { TR_NATIVE(Native::logGdprPageShow()); }
void KestroveUnitySDKCore::LogGdprAgree() { TR_NATIVE(Native::logGdprAgree()); }
void KestroveUnitySDKCore::LogGdprDisagree() { TR_NATIVE(Native::logGdprDisagree()); }
void KestroveUnitySDKCore::LogByFlurry(const std::string& name) { TR_NATIVE(Native::logByFlurry(name)); }
// As in Java, a HashMap keeps the last value of a repeated key and does not preserve the order of
// the pairs.
void KestroveUnitySDKCore::LogByFlurry(const std::string& name, const StringPairs& map) {
  java::util::HashMap m;
  for (auto& [k, v] : map) m.put(k, v);
  TR_NATIVE(Native::logByFlurry(name, m));
}
void KestroveUnitySDKCore::LogByBranch(const std::string& name) { TR_NATIVE(Native::logByBranch(name)); }
// The same pairs travel in a Bundle here instead of a HashMap, with putString for each value.
void KestroveUnitySDKCore::LogByBranch(const std::string& name, const StringPairs& map) {
  android::os::Bundle b;
  for (auto& [k, v] : map) b.putString(k, v);
  TR_NATIVE(Native::logByBranch(name, b));
}
// Unlike ToBundle, this skips a value of an unsupported type without throwing, and 64-bit integers
// are among those skipped: int32_t 1 under "a" and int64_t 2 under "b" send only "a". Replacing
// the loop with ToBundle would turn such calls into exceptions.
void KestroveUnitySDKCore::LogByFacebook(const std::string& name, const Hashtable& table) {
  android::os::Bundle b;
  for (auto& [key, v] : table.entries()) {
    const auto& t = v.type();
    if (t == typeid(std::string))
      b.putString(key, std::any_cast<const std::string&>(v));
    else if (t == typeid(int32_t))
      b.putInt(key, std::any_cast<int32_t>(v));
    else if (t == typeid(float))
      b.putFloat(key, std::any_cast<float>(v));
    else if (t == typeid(double))
      b.putDouble(key, std::any_cast<double>(v));
    else if (t == typeid(bool))
      b.putBoolean(key, std::any_cast<bool>(v));
  }
  TR_NATIVE(Native::logByFacebook(name, b));
}

// Without the native class the choice is not kept anywhere, and IsPersonalizedAdAgree goes on
// answering false.
void KestroveUnitySDKCore::SetPersonalizedAdAgree(bool agree) { TR_NATIVE(Native::setPersonalizedAdAgree(agree)); }
// The && stops before the native call when the class is missing, so the answer is then false;
// IsEurope works the same way.
bool KestroveUnitySDKCore::IsPersonalizedAdAgree() { return hasNative_ && Native::isPersonalizedAdEnable(); }
bool KestroveUnitySDKCore::IsEurope() { return hasNative_ && Native::isEurope(); }
// The default comes back unchanged when there is no native class. The int version in KestroveSDK
// relies on this: it passes its default as decimal text and parses the same number back.
std::string KestroveUnitySDKCore::GetCloudAttributeValue(const std::string& key, const std::string& defaultValue) {
  return hasNative_ ? Native::getCloudAttributeValue(key, defaultValue) : defaultValue;
}
// An empty result may mean a missing native class as well as empty content, so callers cannot tell
// the two apart.
std::string KestroveUnitySDKCore::GetCloudFileContent(const std::string& name) {
  return hasNative_ ? Native::getCloudFileContent(name) : "";
}
// The native id is optional, and both an absent id and a missing class come back as an empty
// string.
std::string KestroveUnitySDKCore::GetCID() { return hasNative_ ? Native::getCID().value_or("") : ""; }

#undef TR_NATIVE

}  // namespace tr
