// The mixer: voices that play clips, mixed into interleaved stereo floats. The game thread
// starts, stops and adjusts voices; the audio device's thread calls Render. Both sides take
// one short lock; the device thread touches nothing but the voices (never game code).
#pragma once
#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace tr {

class Mixer {
 public:
  using VoiceId = uint32_t;
  static constexpr int kSampleRate = 44100;
  // The mix bus: every voice is mixed this much below full scale, so that a few loud sounds at
  // once still fit...
  static constexpr float kHeadroom = 0.7f;
  // ...and above this level a soft limiter takes over: a gain that follows the peaks (fast down,
  // slow back up) and a smooth knee for what the gain has not caught yet. The output never
  // reaches kCeiling, so overlapping loud clips never square off against full scale and click.
  static constexpr float kKnee = 0.6f;
  static constexpr float kCeiling = 0.98f;

  explicit Mixer(int sampleRate = kSampleRate);

  VoiceId CreateVoice();
  void DestroyVoice(VoiceId v);

  // Starts `clip` from `startSeconds`; a sound already on the voice is faded out in a few ms.
  void Play(VoiceId v, AudioClipRef clip, double startSeconds = 0);
  void Stop(VoiceId v);
  void SetPaused(VoiceId v, bool paused);
  void SetVolume(VoiceId v, float volume);  // 0..1
  void SetPitch(VoiceId v, float pitch);    // playback rate, 0..8
  void SetLoop(VoiceId v, bool loop);
  void Seek(VoiceId v, double seconds);
  // Playing and not paused; false once a clip without loop has reached its end.
  bool IsPlaying(VoiceId v) const;
  bool IsPaused(VoiceId v) const;
  // Seconds into the clip (0 after the end).
  double Position(VoiceId v) const;

  // Mixes every playing voice into `out` (frames x 2 floats, left and right), replacing it,
  // and moves them on. The audio device's thread calls this.
  void Render(float* out, int frames);
  // Moves every voice on by `frames` without making sound: the silent output.
  void Advance(int64_t frames);

  void SetMasterVolume(float v);
  float masterVolume() const;
  int sampleRate() const { return rate_; }
  int playingCount() const;

 private:
  struct Voice {
    bool used = false;
    AudioClipRef clip;
    double pos = 0;  // frames into the clip
    float volume = 1, pitch = 1;
    float gain = 0;  // smoothed volume, so changes never click
    bool loop = false, playing = false, paused = false;
  };
  // A sound cut off by Stop or a restart: it fades to silence over a few ms instead of clicking.
  struct Tail {
    AudioClipRef clip;
    double pos;
    double step;
    bool loop;
    float gain;
    int left;
  };
  Voice* Get(VoiceId v);
  const Voice* Get(VoiceId v) const;
  double Step(const Voice& v) const;
  void CutToTail(Voice& v);
  void Limit(float* out, int frames);

  mutable std::mutex m_;
  int rate_;
  float master_ = 1;
  float smoothing_;  // per-sample factor of the gain smoothing
  int tailFrames_;
  float limiterGain_ = 1;
  float attack_, release_;  // per-sample factors of the limiter's gain
  std::vector<Voice> voices_;  // index = id - 1
  std::vector<VoiceId> free_;
  std::vector<Tail> tails_;
};

}  // namespace tr
