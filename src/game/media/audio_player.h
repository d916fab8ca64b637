// AudioPlayer: one clip on one audio source, with the fade-in and fade-out routines that
// AudioManager uses. It lives on its own object, which is active while it sounds.
#pragma once
#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"

#include <string>

namespace tr {

class AudioPlayer : public Component {
 public:
  AudioSource* audioSource = nullptr;
  std::string audioName;
  float _maxVolume = 1;  // the full volume of this player
  RoutineHandle fadeRoutine;
  bool isFadeIn = false, isFadeOut = false;

  // Set-up: an audio source with `clip`, stopped, looping or not.
  void Init(AudioClipRef clip, bool loop);
  // Starts the clip from the beginning; without `interrupt` nothing happens while it sounds.
  void Play(bool interrupt, bool loop, bool fade);
  // Stops at once or with the standard fade-out (1 / _maxVolume seconds).
  void Stop(bool fade);
  // Stops with a linear fade over `fadeTime` seconds.
  void StopWithFadeTime(float fadeTime);
  // The full volume; a player that has been played or stopped also takes it as its volume now.
  void SetMaxVolume(float vol);
  bool isPlaying() const { return audioSource && audioSource->isPlaying(); }

 private:
  Routine PlayRoutine();
  Routine StopRoutine();
  Routine StopWithFadeTimeRoutine(float fadeTime);
  // The start of both stops: any fade ends, and a player that is not playing is switched off
  // at once (answers true: nothing is left to do).
  bool StopBegins();
  void Finish();
  void CancelFade();
  bool used_ = false;
};

}  // namespace tr
