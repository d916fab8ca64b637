#include "game/settings/setting_manager.h"

#include "game/media/audio_manager.h"
#include "game/sdk/game_log_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "platform/host.h"
#include "game/data/android_file_helper.h"
#include "game/shared/global_value.h"
#include "game/promo/splash.h"
#include "game/promo/video_manager.h"
#include "game/vehicles/vehicles_data.h"
#include "engine/core/paths.h"

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace tr {

bool SettingManager::isMusic() { return AudioManager::isActive(); }
void SettingManager::SetIsMusic(bool on) { AudioManager::SetIsActive(on); }
bool SettingManager::isAd() { return GameLogManager::IsPersonalizedAdAgree(); }
void SettingManager::SetIsAd(bool on) { GameLogManager::OnSetPersonalizedAdAgree(on); }

namespace {
struct WipeListener {
  int id;
  std::function<void()> f;
};
std::vector<WipeListener>& Listeners() {
  static std::vector<WipeListener> l;
  return l;
}
int g_nextListener = 1;
}  // namespace

bool SettingManager::isShake() {
  if (!Prefs::HasKey(kShakeKey)) Prefs::SetInt(kShakeKey, 1);
  return Prefs::GetInt(kShakeKey, 1) > 0;
}

void SettingManager::SetIsShake(bool on) { Prefs::SetInt(kShakeKey, on ? 1 : 0); }

bool SettingManager::isHoldFree() { return Prefs::GetInt(kHoldFreeKey, 0) > 0; }
void SettingManager::SetIsHoldFree(bool on) { Prefs::SetInt(kHoldFreeKey, on ? 1 : 0); }

float SettingManager::steerSensitivity() {
  // A value out of range (an old or edited store) is read as the nearest allowed one.
  float f = float(Prefs::GetInt(kSteerSensitivityKey, 100)) / 100.0f;
  return std::clamp(f, kMinSensitivity, kMaxSensitivity);
}

void SettingManager::SetSteerSensitivity(float factor) {
  factor = std::clamp(factor, kMinSensitivity, kMaxSensitivity);
  Prefs::SetInt(kSteerSensitivityKey, int(std::lround(factor * 100)));
}

void SettingManager::ShakePhone() {
  if (!isShake()) return;
  platform::Host::Vibrate();
}

int SettingManager::AddWipeListener(std::function<void()> f) {
  int id = g_nextListener++;
  Listeners().push_back({id, std::move(f)});
  return id;
}

void SettingManager::RemoveWipeListener(int id) {
  auto& l = Listeners();
  std::erase_if(l, [id](const WipeListener& w) { return w.id == id; });
}

std::vector<std::string> SettingManager::SavedFiles() {
  return {GlobalValue::VehiclesCurrencyFileName, SplashLogic::kSplashFile, SplashLogic::kButtonFile};
}

void SettingManager::EmptyAllDate() {
  Prefs::DeleteAll();
  for (const std::string& f : SavedFiles()) AndroidFileHelper::DeleteFile(f);
  // Downloaded cards come back on their own; a file in use is only unlinked.
  std::error_code ec;
  std::filesystem::remove_all(paths::PersistentData() + "/" + VideoManager::kFolder, ec);
  if (ec) log::Warn("the data wipe left the downloaded videos: {}", ec.message());
  // The catalogue keeps the bought cars in memory for the whole process: dropped here, the game
  // scene that loads next reads them again from the file that is now gone, and no later save
  // can write them back.
  VehiclesData::ReLoadVehiclesStatus();
  // A copy: a listener may add or remove listeners while it runs.
  std::vector<WipeListener> listeners = Listeners();
  for (auto& w : listeners) {
    try {
      w.f();
    } catch (const std::exception& e) {
      // The wipe has happened; one listener failing must not keep the game from starting over.
      log::Error("after the data wipe: {}", e.what());
    }
  }
  // Outside a frame this switches at once and deletes this scene's objects, this one included.
  SceneManager::LoadScene(0);
}

void SettingManager::ListenToRace(RaceEvents& ev) {
  if (Instance != this) return;
  ev.On<race::Crashed>(Listener::Settings, this, [](const race::Crashed&) { ShakePhone(); });
}

}  // namespace tr
