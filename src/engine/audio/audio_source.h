// AudioSource: a component that plays one clip on its own mixer voice, with volume, pitch and
// loop; it stops when its object is disabled and plays on enable when playOnAwake is set.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/scene/object.h"

namespace tr {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const AudioClipRef& clip() const { return clip_; }
  // A new clip takes effect at the next Play.
  void SetClip(AudioClipRef c) { clip_ = std::move(c); }
  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  void SetLoop(bool l);
  bool mute() const { return mute_; }
  void SetMute(bool m);
  bool playOnAwake = true;

  // Plays the clip from the start (restarting it when it plays already).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<AudioSource>& f) {
    f("clip", &AudioSource::clip_)("volume", &AudioSource::volume_)("pitch", &AudioSource::pitch_)(
        "loop", &AudioSource::loop_)("mute", &AudioSource::mute_)("playOnAwake", &AudioSource::playOnAwake);
  }

 private:
  void Push();
  Mixer::VoiceId voice_;
  AudioClipRef clip_;
  float volume_ = 1, pitch_ = 1;
  bool loop_ = false, mute_ = false;
};

}  // namespace tr
