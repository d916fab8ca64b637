/*
 * Gives every clip its own player object at Awake and files the players by clip name in two
 * registries, one for looping tracks and one for one-shot sounds. The static calls look a name up
 * with Find and act on the player it returns. Starts also pass through Play, which checks the
 * saved switch, while stops and volume changes skip that check. Awake must have run first, since
 * until then the registries are empty and no name is found.
 */
#include "game/media/audio_manager.h"

#include "engine/core/log.h"
#include "engine/storage/prefs.h"

namespace tr {

void AudioManager::Awake() {
  Build(BGMClip, "BGMPlayer", true, bgm_);
  Build(soundClip, "SoundPlayer", false, sound_);
}

void AudioManager::Build(const std::vector<AudioClipRef>& clips, const char* holder, bool loop, Registry& into) {
  GameObject* parent = scene()->CreateObject(holder, transform());
  for (const AudioClipRef& clip : clips) {
    if (!clip) continue;
    GameObject* go = scene()->CreateObject(clip->name() + "_AudioPlayer", parent->transform());
    auto* p = go->AddComponent<AudioPlayer>();
    p->Init(clip, loop);
    into.emplace(clip->name(), p);  // the first clip of a name wins
  }
}

bool AudioManager::isActive() {
  if (!Prefs::HasKey(kActiveKey)) Prefs::SetInt(kActiveKey, 1);
  return Prefs::GetInt(kActiveKey, 1) > 0;
}

void AudioManager::SetIsActive(bool on) {
  Prefs::SetInt(kActiveKey, on ? 1 : 0);
  // One-shot sounds already playing are left to run out; the switch only keeps new ones from
  // starting.
  if (!on) StopAllBGM(true);
}

// The registries hold weak references, so an entry can also yield null. That case, a missing
// manager and an unknown name all end in the same warning and a null result, which callers must
// check.
AudioPlayer* AudioManager::Find(bool bgm, const std::string& name) {
  AudioPlayer* p = nullptr;
  if (Instance) {
    const Registry& r = bgm ? Instance->bgm_ : Instance->sound_;
    auto it = r.find(name);
    if (it != r.end()) p = it->second.get();
  }
  if (!p) log::Warn("Has not Init: {}", name);
  return p;
}

// The lookup has already happened by now, so an unknown name is logged even while the sound is
// switched off.
void AudioManager::Play(AudioPlayer* p, bool interrupt, bool loop, bool fade) {
  if (!p || !isActive()) return;
  p->Play(interrupt, loop, fade);
}

// Interrupting restarts a sound that is still playing, so quick repeats cut each other short; the
// variant below lets the first one finish.
void AudioManager::PlaySound(const std::string& name) { Play(Find(false, name), true, false, false); }
void AudioManager::PlaySoundNotInterrupt(const std::string& name) { Play(Find(false, name), false, false, false); }
void AudioManager::StopSound(const std::string& name) {
  if (AudioPlayer* p = Find(false, name)) p->Stop(false);
}
bool AudioManager::IsPlayingSound(const std::string& name) {
  AudioPlayer* p = Find(false, name);
  return p && p->isPlaying();
}
AudioPlayer* AudioManager::GetSoundPlayer(const std::string& name) { return Find(false, name); }
void AudioManager::SetSoundVol(const std::string& name, float vol) {
  if (AudioPlayer* p = Find(false, name)) p->SetMaxVolume(vol);
}

// Without interrupt, asking again for a track that is already sounding does not restart it. The
// Afresh variants start it over, and the Immediately variants begin at full volume instead of
// fading in.
void AudioManager::PlayBGM(const std::string& name) { Play(Find(true, name), false, true, true); }
void AudioManager::PlayBGMImmediately(const std::string& name) { Play(Find(true, name), false, true, false); }
void AudioManager::PlayBGMAfresh(const std::string& name) { Play(Find(true, name), true, true, true); }
void AudioManager::PlayBGMAfreshImmediately(const std::string& name) { Play(Find(true, name), true, true, false); }
void AudioManager::StopBGM(const std::string& name) {
  if (AudioPlayer* p = Find(true, name)) p->Stop(true);
}
void AudioManager::StopBGMImmediately(const std::string& name) {
  if (AudioPlayer* p = Find(true, name)) p->Stop(false);
}
// Unlike StopBGM, the length does not depend on the player's volume: with 2 seconds, half the
// volume is left after 1. Zero or less stops at once.
void AudioManager::StopBGMWithFadeTime(const std::string& name, float fadeTime) {
  if (AudioPlayer* p = Find(true, name)) p->StopWithFadeTime(fadeTime);
}
void AudioManager::StopAllBGM(bool isImmediately) {
  if (!Instance) return;
  for (auto& [name, w] : Instance->bgm_)
    if (AudioPlayer* p = w.get()) p->Stop(!isImmediately);
}
bool AudioManager::IsPlayingBGM(const std::string& name) {
  AudioPlayer* p = Find(true, name);
  return p && p->isPlaying();
}
AudioPlayer* AudioManager::GetBGMPlayer(const std::string& name) { return Find(true, name); }
void AudioManager::SetBGMVol(const std::string& name, float vol) {
  if (AudioPlayer* p = Find(true, name)) p->SetMaxVolume(vol);
}

void AudioManager::ListenToRace(RaceEvents& ev) {
  // Only the current singleton subscribes, because the handler acts through Instance and a second
  // manager would just repeat the stop.
  if (Instance != this) return;
  ev.On<race::Ended>(Listener::Audio, this, [](const race::Ended&) { StopBGMImmediately("CarDriving"); });
}

}  // namespace tr
