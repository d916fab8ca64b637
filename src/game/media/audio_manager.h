// AudioManager: plays every sound of the game by name. Two registries of players, background
// tracks (looping, with fades) and one-shot sounds, and the sound switch saved under
// "AudioActive" that the settings panel toggles.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/media/audio_name.h"
#include "game/media/audio_player.h"
#include "game/events/race_events.h"

#include <map>
#include <string>
#include <vector>

namespace tr {

class AudioManager : public Component, public Singleton<AudioManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  // Set in the scene: the clips of the background tracks and of the sounds.
  std::vector<AudioClipRef> BGMClip;
  std::vector<AudioClipRef> soundClip;

  // The sound switch. Reading it first stores 1 when the key is missing; switching it off
  // stops every background track at once.
  static bool isActive();
  static void SetIsActive(bool on);

  static void PlaySound(const std::string& name);
  static void PlaySoundNotInterrupt(const std::string& name);
  static void StopSound(const std::string& name);
  static bool IsPlayingSound(const std::string& name);
  static AudioPlayer* GetSoundPlayer(const std::string& name);
  static void SetSoundVol(const std::string& name, float vol);

  static void PlayBGM(const std::string& name);
  static void PlayBGMImmediately(const std::string& name);
  static void PlayBGMAfresh(const std::string& name);
  static void PlayBGMAfreshImmediately(const std::string& name);
  static void StopBGM(const std::string& name);
  static void StopBGMImmediately(const std::string& name);
  static void StopBGMWithFadeTime(const std::string& name, float fadeTime);
  static void StopAllBGM(bool isImmediately);
  static bool IsPlayingBGM(const std::string& name);
  static AudioPlayer* GetBGMPlayer(const std::string& name);
  static void SetBGMVol(const std::string& name, float vol);

  void Awake() override;

  static void Reflect(Fields<AudioManager>& f) { f("BGMClip", &AudioManager::BGMClip)("soundClip", &AudioManager::soundClip); }

  static constexpr const char* kActiveKey = "AudioActive";

 private:
  using Registry = std::map<std::string, Weak<AudioPlayer>>;
  void Build(const std::vector<AudioClipRef>& clips, const char* holder, bool loop, Registry& into);
  static AudioPlayer* Find(bool bgm, const std::string& name);
  static void Play(AudioPlayer* p, bool interrupt, bool loop, bool fade);
  Registry bgm_, sound_;
};

}  // namespace tr
