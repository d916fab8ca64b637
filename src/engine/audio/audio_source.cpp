/*
 * Ties a component to one mixer voice, created with it and destroyed with it. The component keeps
 * its own volume, pitch, loop and mute, and the setters pass them on to the voice. Each call goes
 * through AudioOutput::mixer(), which brings silent voices up to the clock first, so isPlaying and
 * time answer for the present moment.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_output.h"

#include <algorithm>
#include <cmath>

namespace tr {

AudioSource::AudioSource() : voice_(AudioOutput::mixer().CreateVoice()) {}
AudioSource::~AudioSource() { AudioOutput::mixer().DestroyVoice(voice_); }

void AudioSource::Push() {
  Mixer& m = AudioOutput::mixer();
  // Mute is sent as zero volume, so volume_ keeps its value for unmuting.
  m.SetVolume(voice_, mute_ ? 0.0f : volume_);
  m.SetPitch(voice_, pitch_);
  m.SetLoop(voice_, loop_);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  AudioOutput::mixer().SetVolume(voice_, mute_ ? 0.0f : volume_);
}
void AudioSource::SetPitch(float p) {
  pitch_ = std::isfinite(p) ? std::clamp(p, 0.0f, 8.0f) : 1.0f;
  AudioOutput::mixer().SetPitch(voice_, pitch_);
}
void AudioSource::SetLoop(bool l) {
  loop_ = l;
  AudioOutput::mixer().SetLoop(voice_, l);
}
void AudioSource::SetMute(bool m) {
  mute_ = m;
  AudioOutput::mixer().SetVolume(voice_, mute_ ? 0.0f : volume_);
}

void AudioSource::Play() {
  if (!clip_) return;
  // The settings go first because Mixer::Play takes its starting gain from the voice's volume.
  Push();
  AudioOutput::mixer().Play(voice_, clip_);
}
void AudioSource::Stop() { AudioOutput::mixer().Stop(voice_); }
void AudioSource::Pause() { AudioOutput::mixer().SetPaused(voice_, true); }
void AudioSource::UnPause() { AudioOutput::mixer().SetPaused(voice_, false); }
bool AudioSource::isPlaying() const { return AudioOutput::mixer().IsPlaying(voice_); }
float AudioSource::time() const { return float(AudioOutput::mixer().Position(voice_)); }
void AudioSource::SetTime(float s) { AudioOutput::mixer().Seek(voice_, s); }

// Template values arrive before Awake: clamp them and hand them to the voice.
void AudioSource::Awake() {
  // This covers mute_ as well, since SetVolume sends zero while muted.
  SetVolume(volume_);
  SetPitch(pitch_);
  SetLoop(loop_);
}
void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}
// Stopping rewinds the voice, so enabling the object again never resumes midway.
void AudioSource::OnDisable() { Stop(); }

}  // namespace tr
