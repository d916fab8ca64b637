// The game's only door to analytics and to the player's privacy consent: named events with
// optional parameters, the consent answer, whether the consent panel is needed, the
// personalised-ads switch and the two legal pages.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "game/sdk/kestrove_unity_sdk_core.h"
#include "game/events/race_events.h"

#include <string>
#include <vector>

namespace tr {

class GameLogManager : public Component, public Singleton<GameLogManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr const char* kAgreeGdprKey = "AgreenGDPR";

  // Gates every channel but the main one.
  static inline bool isAcitve = true;

  // Set in the scene; a settings key of the same meaning wins over each. Empty: no page on the
  // web, the game shows the text it ships with.
  std::string userAgreementLink;
  std::string privacyPolicyLink;
  static constexpr const char* kUserAgreementLinkSetting = "user_agreement_link";
  static constexpr const char* kPrivacyPolicyLinkSetting = "privacy_policy_link";
  static void Reflect(Fields<GameLogManager>& f) {
    f("userAgreementLink", &GameLogManager::userAgreementLink)("privacyPolicyLink", &GameLogManager::privacyPolicyLink);
  }

  static bool isEurope();
  // Stored as 1 (agreed) or -1; true only when the key holds more than 0.
  static bool isAgreeGDPR();
  static void SetIsAgreeGDPR(bool agreed);

  // Main channel (always sent). Pair i is (keys[i], values[i]); keys without a value are left out.
  static void LogWithXAL(const std::string& name);
  static void LogWithXAL(const std::string& name, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values);
  static void LogWithXAL(const std::string& name, const std::vector<std::string>& keys, const std::vector<int>& values);
  static void LogWithXAL(const std::string& name, const std::vector<std::string>& keys,
                         const std::vector<float>& values);

  // Other channels, sent only while isAcitve.
  static void LogMainPageShow();
  static void LogQuestBegin(int level);
  static void LogQuestCompleted(int level);
  static void LogQuestFail(int level);
  static void LogQuestBegin(int index, const std::string& id, const std::string& name);
  static void LogQuestCompleted(int index, const std::string& id, const std::string& name);
  static void LogQuestFail(int index, const std::string& id, const std::string& name);
  static void LogQuestBegin(int index, QuestType type, const std::string& id, const std::string& name, int progress,
                            int times);
  static void LogQuestCompleted(int index, QuestType type, const std::string& id, const std::string& name,
                                int progress, int times);
  static void LogQuestFail(int index, QuestType type, const std::string& id, const std::string& name, int progress,
                           int times);
  static void LogCoreShow(const std::string& name);
  static void LogCoreClick(const std::string& name);
  static void LogCoreOperation(const std::string& name, CoreOpeStatus status);
  static void LogWithFlurry(const std::string& name);
  static void LogWithFlurry(const std::string& name, const std::vector<std::string>& keys,
                            const std::vector<std::string>& values);
  static void LogWithFlurry(const std::string& name, const std::vector<std::string>& keys,
                            const std::vector<int>& values);
  static void LogWithFlurry(const std::string& name, const std::vector<std::string>& keys,
                            const std::vector<float>& values);
  static void LogWithBranch(const std::string& name);
  static void LogWithBranch(const std::string& name, const std::vector<std::string>& keys,
                            const std::vector<std::string>& values);
  static void LogWithBranch(const std::string& name, const std::vector<std::string>& keys,
                            const std::vector<int>& values);
  static void LogWithBranch(const std::string& name, const std::vector<std::string>& keys,
                            const std::vector<float>& values);

  // Consent.
  static bool NeedToShowGDPR();
  static void OnAgreeGDPR();
  static void OnExitGDPR();
  static bool OnSetPersonalizedAdAgree(bool value);
  static bool IsPersonalizedAdAgree();
  // True when a web address was handed to the browser; false when none is set (or the one set
  // is not a web address), so the caller shows the shipped text instead.
  bool OpenUserAgreementLink();
  bool OpenPrivacyPolicyLink();

  // A float as the text channels write it: general format, up to 7 significant digits.
  static std::string FloatText(float v);
  static void ResetStatics() { isAcitve = true; }

 private:
  static bool OpenLink(const std::string& link, const char* what);
};

}  // namespace tr
