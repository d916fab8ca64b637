// The player's settings and the wipe of every saved thing.
//
// Vibration is stored here under "ShakeActive". Sound is kept by AudioManager and consent to
// personalised ads by GameLogManager; isMusic and isAd read and write through them.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/singleton.h"
#include "game/events/race_events.h"

#include <functional>
#include <string>
#include <vector>

namespace tr {

class SettingManager : public Component, public Singleton<SettingManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr const char* kShakeKey = "ShakeActive";

  // Vibration on; a first read stores the default, on.
  static bool isShake();
  static void SetIsShake(bool on);

  // Sound and music on (AudioManager's switch).
  static bool isMusic();
  static void SetIsMusic(bool on);
  // Consent to personalised ads (GameLogManager's switch).
  static bool isAd();
  static void SetIsAd(bool on);

  // Hold-free driving: a tap starts driving and the next tap coasts, instead of holding the finger.
  // Off until the player turns it on; stored under "HoldFreeDrive" as 1 or 0.
  static constexpr const char* kHoldFreeKey = "HoldFreeDrive";
  static bool isHoldFree();
  static void SetIsHoldFree(bool on);
  // Steering sensitivity: the factor on a slide's steering, stored under "SteerSensitivity" in
  // percent; 1 (100) when missing, kept within [kMinSensitivity, kMaxSensitivity].
  static constexpr const char* kSteerSensitivityKey = "SteerSensitivity";
  static constexpr float kMinSensitivity = 0.5f;
  static constexpr float kMaxSensitivity = 2.0f;
  static float steerSensitivity();
  static void SetSteerSensitivity(float factor);

  // Vibrates the phone once when vibration is on.
  static void ShakePhone();

  // Wipes all saved data: every settings key, the vehicle ownership file and the catalogue's
  // ownership in memory, then tells the wipe listeners and reloads from the loading scene.
  static void EmptyAllDate();
  // The game's own files in the persistent folder that the wipe deletes (the ownership file and
  // the downloaded promotion pictures); the downloaded videos' folder goes too.
  static std::vector<std::string> SavedFiles();

  // Someone who keeps saved data in memory and must drop it on a wipe. Returns an id for removal.
  static int AddWipeListener(std::function<void()> f);
  static void RemoveWipeListener(int id);

};

}  // namespace tr
