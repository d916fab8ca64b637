/*
 * Offers static calls for analytics, the ad consent setting, host facts and remote configuration.
 * The log calls and shareText wrap their arguments in a JSON object and pass it to
 * AnalyticsLog::Append under their own method name, so they keep no state here. Consent goes
 * through Prefs, cloud attributes go through RemoteConfig, and cloud files are read from disk on
 * each call. isEurope and getCID read the host state, which may be null, and each has its own
 * answer for that case.
 */
#include "platform/kestrove/kest_rove_sdk.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/storage/prefs.h"
#include "platform/host.h"
#include "platform/host_state.h"
#include "platform/kestrove/analytics_log.h"
#include "platform/kestrove/remote_config.h"

#include <fstream>
#include <sstream>

namespace com::kestrove::library {

using tr::platform::AnalyticsLog;
using J = nlohmann::ordered_json;

namespace {
// Shared by the three six-argument quest calls, so their records have the same keys in the same
// order; only the method name tells begin, completed and failed apart.
void Quest(const char* method, int index, const std::string& type, const std::string& id, const std::string& name,
           int progress, int times) {
  AnalyticsLog::Append(method, J{{"index", index}, {"type", type}, {"id", id}, {"name", name},
                                 {"progress", progress}, {"times", times}});
}
// Gives the five ad calls that carry a kind the same record shape, a trigger followed by a kind.
void Adv(const char* method, const std::string& trigger, const std::string& kind) {
  AnalyticsLog::Append(method, J{{"trigger", trigger}, {"kind", kind}});
}
}  // namespace

void KestRoveSDK::logClick(const std::string& name) { AnalyticsLog::Append("logClick", J{{"name", name}}); }
// Logs under the same method name as the overload above. The bundle goes in as a nested object, so
// its keys cannot collide with name.
void KestRoveSDK::logClick(const std::string& name, const android::os::Bundle& bundle) {
  AnalyticsLog::Append("logClick", J{{"name", name}, {"bundle", AnalyticsLog::ToJson(bundle)}});
}
void KestRoveSDK::logEvent(const std::string& id, const android::os::Bundle& bundle) {
  AnalyticsLog::Append("logEvent", J{{"id", id}, {"bundle", AnalyticsLog::ToJson(bundle)}});
}
void KestRoveSDK::logMainPageShow() { AnalyticsLog::Append("logMainPageShow"); }
void KestRoveSDK::logCoreShow(const std::string& name) { AnalyticsLog::Append("logCoreShow", J{{"name", name}}); }
void KestRoveSDK::logCoreClick(const std::string& name) { AnalyticsLog::Append("logCoreClick", J{{"name", name}}); }
void KestRoveSDK::logCoreOperation(const std::string& name, const std::string& status) {
  AnalyticsLog::Append("logCoreOperation", J{{"name", name}, {"status", status}});
}
// The one-argument quest calls log under the same names as the six-argument ones below, so a
// reader of the log must tell them apart by their keys: level here, index, type, id and the rest
// there.
void KestRoveSDK::logQuestBegin(int level) { AnalyticsLog::Append("logQuestBegin", J{{"level", level}}); }
void KestRoveSDK::logQuestCompleted(int level) { AnalyticsLog::Append("logQuestCompleted", J{{"level", level}}); }
void KestRoveSDK::logQuestFailed(int level) { AnalyticsLog::Append("logQuestFailed", J{{"level", level}}); }
void KestRoveSDK::logQuestBegin(int index, const std::string& type, const std::string& id, const std::string& name,
                                int progress, int times) {
  Quest("logQuestBegin", index, type, id, name, progress, times);
}
void KestRoveSDK::logQuestCompleted(int index, const std::string& type, const std::string& id,
                                    const std::string& name, int progress, int times) {
  Quest("logQuestCompleted", index, type, id, name, progress, times);
}
void KestRoveSDK::logQuestFailed(int index, const std::string& type, const std::string& id, const std::string& name,
                                 int progress, int times) {
  Quest("logQuestFailed", index, type, id, name, progress, times);
}
void KestRoveSDK::logDebug(const std::string& message) { AnalyticsLog::Append("logDebug", J{{"message", message}}); }
void KestRoveSDK::logRegister(const std::string& channel) { AnalyticsLog::Append("logRegister", J{{"channel", channel}}); }
void KestRoveSDK::logLogin(const std::string& channel) { AnalyticsLog::Append("logLogin", J{{"channel", channel}}); }
void KestRoveSDK::logBuy(const std::string& item, int amount) {
  AnalyticsLog::Append("logBuy", J{{"item", item}, {"amount", amount}});
}
void KestRoveSDK::logSell(const std::string& item, int amount) {
  AnalyticsLog::Append("logSell", J{{"item", item}, {"amount", amount}});
}
void KestRoveSDK::logCustomEvent(const std::string& name, const std::string& value) {
  AnalyticsLog::Append("logCustomEvent", J{{"name", name}, {"value", value}});
}
void KestRoveSDK::logAdvReady(const std::string& t, const std::string& k) { Adv("logAdvReady", t, k); }
void KestRoveSDK::logAdvOpen(const std::string& t, const std::string& k) { Adv("logAdvOpen", t, k); }
void KestRoveSDK::logAdvClose(const std::string& t, const std::string& k) { Adv("logAdvClose", t, k); }
void KestRoveSDK::logAdvContentShow(const std::string& t, const std::string& k) { Adv("logAdvContentShow", t, k); }
void KestRoveSDK::logAdvContentClick(const std::string& t, const std::string& k) { Adv("logAdvContentClick", t, k); }
// Carries no kind, so it bypasses Adv and its record holds the trigger alone.
void KestRoveSDK::logAdvRewarded(const std::string& trigger) {
  AnalyticsLog::Append("logAdvRewarded", J{{"trigger", trigger}});
}
void KestRoveSDK::logGdprPageShow() { AnalyticsLog::Append("logGdprPageShow"); }
void KestRoveSDK::logGdprAgree() { AnalyticsLog::Append("logGdprAgree"); }
void KestRoveSDK::logGdprDisagree() { AnalyticsLog::Append("logGdprDisagree"); }
void KestRoveSDK::logByFlurry(const std::string& name) { AnalyticsLog::Append("logByFlurry", J{{"name", name}}); }
// An empty map still leaves an empty "map" object in the record, which sets it apart from the
// overload without a map.
void KestRoveSDK::logByFlurry(const std::string& name, const java::util::HashMap& map) {
  AnalyticsLog::Append("logByFlurry", J{{"name", name}, {"map", AnalyticsLog::ToJson(map)}});
}
void KestRoveSDK::logByBranch(const std::string& name) { AnalyticsLog::Append("logByBranch", J{{"name", name}}); }
void KestRoveSDK::logByBranch(const std::string& name, const android::os::Bundle& bundle) {
  AnalyticsLog::Append("logByBranch", J{{"name", name}, {"bundle", AnalyticsLog::ToJson(bundle)}});
}
void KestRoveSDK::logByFacebook(const std::string& name, const android::os::Bundle& bundle) {
  AnalyticsLog::Append("logByFacebook", J{{"name", name}, {"bundle", AnalyticsLog::ToJson(bundle)}});
}
void KestRoveSDK::shareText(const std::string& text) { AnalyticsLog::Append("shareText", J{{"text", text}}); }

// Stores the choice first, as 1 or 0, and logs it afterwards, so the setting does not depend on
// the log write.
void KestRoveSDK::setPersonalizedAdAgree(bool agree) {
  tr::Prefs::SetInt(tr::platform::kHostPersonalizedAdKey, agree ? 1 : 0);
  AnalyticsLog::Append("setPersonalizedAdAgree", J{{"agree", agree}});
}

// A choice that was never stored reads as 0, so personalised ads count as refused until
// setPersonalizedAdAgree(true) has run.
bool KestRoveSDK::isPersonalizedAdEnable() { return tr::Prefs::GetInt(tr::platform::kHostPersonalizedAdKey, 0) > 0; }

bool KestRoveSDK::isEurope() {
  auto* s = tr::platform::detail::State();
  // A missing host state gives the same false as a host with the setting off; the result alone
  // cannot tell the two apart.
  return s && s->isEurope;
}

// RemoteConfig checks the file for changes on each lookup, so an edited value can show up without
// a restart.
std::string KestRoveSDK::getCloudAttributeValue(const std::string& key, const std::string& defaultValue) {
  return tr::platform::RemoteConfig::Get(key, defaultValue);
}

std::string KestRoveSDK::getCloudFileContent(const std::string& name) {
  // Only plain file names: the name comes from configuration and must not reach outside the folder.
  bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
               name.find('\0') == std::string::npos;
  // For example "levels.json" passes, while "../levels.json", "a\b" and an empty name are refused
  // with a warning. Both slashes are refused on every platform, and a NUL is refused because the
  // system would end the path there.
  if (!plain) {
    tr::log::Warn("remote config: cloud file name '{}' is not a plain file name", name);
    return "";
  }
  std::ifstream in(tr::paths::PersistentData() + "/cloud/" + name, std::ios::binary);
  // A file that cannot be opened gives the same empty text as an empty file or a refused name, but
  // without a warning.
  if (!in) return "";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::string> KestRoveSDK::getCID() {
  auto* s = tr::platform::detail::State();
  // The pointer must be tested before clientId is read, because the state is null while no host is
  // running.
  if (!s) return std::nullopt;
  return s->clientId;
}

}  // namespace com::kestrove::library
