// The player's settings and the wipe of every saved thing.
//
// Vibration is stored here under "ShakeActive". Sound is kept by AudioManager and consent to
// personalised ads by GameLogManager; isMusic and isAd read and write through them.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/singleton.h"

#include <functional>
#include <string>

namespace tr {

class SettingManager : public Component, public Singleton<SettingManager> {
 public:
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

  // Vibrates the phone once when vibration is on.
  static void ShakePhone();

  // Wipes all saved data: every settings key, the vehicle ownership file, then tells the wipe
  // listeners (the vehicle catalogue rebuilds its ownership) and reloads from the loading scene.
  static void EmptyAllDate();

  // Someone who keeps saved data in memory and must drop it on a wipe. Returns an id for removal.
  static int AddWipeListener(std::function<void()> f);
  static void RemoveWipeListener(int id);

  // The phone's vibrator; the host application's stand-in sets it. Unset: a log line.
  static inline std::function<void()> vibrate;
};

}  // namespace tr
