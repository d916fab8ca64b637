/*
 * Turns the game's named events and consent actions into KestroveSDK calls. Main-channel events go
 * out whatever isAcitve says, while the quest, core, Flurry and Branch calls first check that
 * flag. Parallel key and value vectors become a typed Hashtable for the main channel and text
 * pairs for Flurry and Branch. The consent answer is kept in Prefs and the personalised-ads switch
 * behind the SDK; agreeing updates both.
 */
#include "game/sdk/game_log_manager.h"

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "game/sdk/kestrove_sdk.h"
#include "platform/android/activity.h"
#include "platform/host.h"

#include <algorithm>
#include <cstdio>

namespace tr {

namespace {

// Keeps the values typed. Three keys with two values give an error line and two entries, while
// surplus values are dropped without a message. A repeated key keeps its first position but takes
// the later value, because Hashtable::Add replaces.
template <class V> Hashtable Table(const std::string& name, const std::vector<std::string>& keys, const std::vector<V>& values) {
  if (values.size() < keys.size())
    log::Error("analytics: event {} has {} keys but {} values; the keys without a value are left out", name,
               keys.size(), values.size());
  Hashtable t;
  size_t n = std::min(keys.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    // std::any is read back by exact type, so integers go in under a fixed-width one.
    if constexpr (std::is_same_v<V, int>)
      t.Add(keys[i], int32_t(values[i]));
    else
      t.Add(keys[i], values[i]);
  }
  return t;
}

// Overloads picked by the value type, so Pairs needs no branch of its own for text, integers and
// floats.
std::string Text(const std::string& v) { return v; }
std::string Text(int v) { return std::to_string(v); }
std::string Text(float v) { return GameLogManager::FloatText(v); }

// Cuts to the shorter vector as Table does, but turns every value into text and appends blindly,
// so a repeated key yields two pairs.
template <class V>
StringPairs Pairs(const std::string& name, const std::vector<std::string>& keys, const std::vector<V>& values) {
  if (values.size() < keys.size())
    log::Error("analytics: event {} has {} keys but {} values; the keys without a value are left out", name,
               keys.size(), values.size());
  StringPairs p;
  size_t n = std::min(keys.size(), values.size());
  for (size_t i = 0; i < n; ++i) p.emplace_back(keys[i], Text(values[i]));
  return p;
}

}  // namespace

// Seven digits hide the noise of widening to double: 0.1f gives "0.1", not 0.10000000149. Larger
// values switch to an exponent, so 12345678 becomes "1.234568e+07". The longest result fits the
// buffer easily.
std::string GameLogManager::FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.7g", double(v));
  return buf;
}

bool GameLogManager::isEurope() { return KestroveSDK::IsEurope(); }

// No answer yet and a stored refusal both read as false; callers cannot tell them apart here.
bool GameLogManager::isAgreeGDPR() { return Prefs::HasKey(kAgreeGdprKey) && Prefs::GetInt(kAgreeGdprKey, 0) > 0; }

void GameLogManager::SetIsAgreeGDPR(bool agreed) { Prefs::SetInt(kAgreeGdprKey, agreed ? 1 : -1); }

void GameLogManager::LogWithXAL(const std::string& name) { KestroveSDK::LogClick(name); }
// The table is built even while isAcitve is off, so a length mismatch is still reported.
void GameLogManager::LogWithXAL(const std::string& name, const std::vector<std::string>& keys,
                                const std::vector<std::string>& values) {
  KestroveSDK::LogClick(name, Table(name, keys, values));
}
void GameLogManager::LogWithXAL(const std::string& name, const std::vector<std::string>& keys,
                                const std::vector<int>& values) {
  KestroveSDK::LogClick(name, Table(name, keys, values));
}
void GameLogManager::LogWithXAL(const std::string& name, const std::vector<std::string>& keys,
                                const std::vector<float>& values) {
  KestroveSDK::LogClick(name, Table(name, keys, values));
}

void GameLogManager::LogMainPageShow() {
  if (isAcitve) KestroveSDK::LogMainPageShow();
}
void GameLogManager::LogQuestBegin(int level) {
  if (isAcitve) KestroveSDK::LogQuestBegin(level);
}
void GameLogManager::LogQuestCompleted(int level) {
  if (isAcitve) KestroveSDK::LogQuestCompleted(level);
}
void GameLogManager::LogQuestFail(int level) {
  if (isAcitve) KestroveSDK::LogQuestFailed(level);
}
// The short quest forms stand for a MAIN quest with progress 0 and times 1. They leave the
// isAcitve check to the full overload they call.
void GameLogManager::LogQuestBegin(int index, const std::string& id, const std::string& name) {
  LogQuestBegin(index, QuestType::MAIN, id, name, 0, 1);
}
void GameLogManager::LogQuestCompleted(int index, const std::string& id, const std::string& name) {
  LogQuestCompleted(index, QuestType::MAIN, id, name, 0, 1);
}
void GameLogManager::LogQuestFail(int index, const std::string& id, const std::string& name) {
  LogQuestFail(index, QuestType::MAIN, id, name, 0, 1);
}
void GameLogManager::LogQuestBegin(int index, QuestType type, const std::string& id, const std::string& name,
                                   int progress, int times) {
  if (isAcitve) KestroveSDK::LogQuestBegin(index, type, id, name, progress, times);
}
void GameLogManager::LogQuestCompleted(int index, QuestType type, const std::string& id, const std::string& name,
                                       int progress, int times) {
  if (isAcitve) KestroveSDK::LogQuestCompleted(index, type, id, name, progress, times);
}
void GameLogManager::LogQuestFail(int index, QuestType type, const std::string& id, const std::string& name,
                                  int progress, int times) {
  if (isAcitve) KestroveSDK::LogQuestFailed(index, type, id, name, progress, times);
}
void GameLogManager::LogCoreShow(const std::string& name) {
  if (isAcitve) KestroveSDK::LogCoreShow(name);
}
void GameLogManager::LogCoreClick(const std::string& name) {
  if (isAcitve) KestroveSDK::LogCoreClick(name);
}
void GameLogManager::LogCoreOperation(const std::string& name, CoreOpeStatus status) {
  if (isAcitve) KestroveSDK::LogCoreOperation(name, status);
}

void GameLogManager::LogWithFlurry(const std::string& name) {
  if (isAcitve) KestroveSDK::LogByFlurry(name);
}
void GameLogManager::LogWithFlurry(const std::string& name, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& values) {
  // Pairs runs only after the flag check, so a switched-off channel neither converts values nor
  // reports a length mismatch.
  if (isAcitve) KestroveSDK::LogByFlurry(name, Pairs(name, keys, values));
}
void GameLogManager::LogWithFlurry(const std::string& name, const std::vector<std::string>& keys,
                                   const std::vector<int>& values) {
  if (isAcitve) KestroveSDK::LogByFlurry(name, Pairs(name, keys, values));
}
void GameLogManager::LogWithFlurry(const std::string& name, const std::vector<std::string>& keys,
                                   const std::vector<float>& values) {
  if (isAcitve) KestroveSDK::LogByFlurry(name, Pairs(name, keys, values));
}

void GameLogManager::LogWithBranch(const std::string& name) {
  if (isAcitve) KestroveSDK::LogByBranch(name);
}
void GameLogManager::LogWithBranch(const std::string& name, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& values) {
  if (isAcitve) KestroveSDK::LogByBranch(name, Pairs(name, keys, values));
}
void GameLogManager::LogWithBranch(const std::string& name, const std::vector<std::string>& keys,
                                   const std::vector<int>& values) {
  if (isAcitve) KestroveSDK::LogByBranch(name, Pairs(name, keys, values));
}
void GameLogManager::LogWithBranch(const std::string& name, const std::vector<std::string>& keys,
                                   const std::vector<float>& values) {
  if (isAcitve) KestroveSDK::LogByBranch(name, Pairs(name, keys, values));
}

// Not a pure query: outside the consent regions it records agreement itself. The stored answer is
// tested first, so the region is not asked for once the player has agreed.
bool GameLogManager::NeedToShowGDPR() {
  if (isAgreeGDPR()) return false;
  if (!isEurope()) {
    // This stores 1, so the next call returns at the first check and the agreement is not reported
    // again from here. It also overwrites an earlier -1.
    OnAgreeGDPR();  // no question to ask outside the consent regions
    return false;
  }
  return true;
}

void GameLogManager::OnAgreeGDPR() {
  SetIsAgreeGDPR(true);
  KestroveSDK::LogGdprAgree();
  KestroveSDK::SetPersonalizedAdAgree(true);
}

// The stored -1 is still not agreement, so inside the consent regions NeedToShowGDPR answers true
// again afterwards.
void GameLogManager::OnExitGDPR() {
  SetIsAgreeGDPR(false);
  KestroveSDK::LogGdprDisagree();
}

// Hands back the argument, not a value read from the SDK.
bool GameLogManager::OnSetPersonalizedAdAgree(bool value) {
  KestroveSDK::SetPersonalizedAdAgree(value);
  return value;
}

bool GameLogManager::IsPersonalizedAdAgree() { return KestroveSDK::IsPersonalizedAdAgree(); }

// An empty link means no page is set and returns false without a warning. Otherwise the result is
// whatever startActivity reports.
bool GameLogManager::OpenLink(const std::string& link, const char* what) {
  auto* activity = android::app::Activity::Current();
  // The host opens only web addresses, and never through a shell.
  if (link.empty() || !platform::IsOpenableLink(link) || !activity) {
    if (!link.empty()) log::Warn("analytics: the {} address '{}' is not a web address", what, link);
    return false;
  }
  return activity->startActivity(android::content::Intent(android::content::Intent::ACTION_VIEW, link));
}

// The scene's link is only the default for a missing setting. A setting stored as empty text still
// wins, and OpenLink then returns false.
bool GameLogManager::OpenUserAgreementLink() {
  return OpenLink(Prefs::GetString(kUserAgreementLinkSetting, userAgreementLink), "user agreement");
}
bool GameLogManager::OpenPrivacyPolicyLink() {
  return OpenLink(Prefs::GetString(kPrivacyPolicyLinkSetting, privacyPolicyLink), "privacy policy");
}

void GameLogManager::ListenToRace(RaceEvents& ev) {
  // Only the registered instance subscribes, so a duplicate component cannot log the same box
  // twice.
  if (Instance != this) return;
  // Sent through the main channel, so isAcitve does not silence it.
  ev.On<race::LuckyBoxPicked>(Listener::Analytics, this, [](const race::LuckyBoxPicked&) { LogWithXAL("GetBox"); });
}

}  // namespace tr
