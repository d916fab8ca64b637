/*
 * Plays clips on voices and sums them into one limited stereo signal. Calls that start, stop or
 * adjust a voice change its Voice entry under m_; Render takes the same lock, adds voices and then
 * tails to the buffer and passes the sum through Limit. Advance moves the positions on without
 * making samples. A sound cut off while audible is copied to tails_ and fades there, so its voice
 * is free for the next clip at once. Get, Step, CutToTail and Limit take no lock: m_ is not
 * recursive, so their callers must hold it.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {
// Linear interpolation between frames; past the end a looping clip wraps, another is silent.
inline void Fetch(const AudioClip& c, double pos, bool loop, float& l, float& r) {
  const int64_t n = c.samples();
  int64_t i0 = int64_t(pos);
  float frac = float(pos - double(i0));
  int64_t i1 = i0 + 1;
  // Needs 0 <= pos < n, which Render ensures before calling. With n = 100 and pos = 99.25 the
  // second frame is frame 0 for a loop and silence otherwise, so the result is 0.75 of frame 99
  // plus 0.25 of that.
  if (i1 >= n) i1 = loop ? i1 - n : -1;
  const float* d = c.data().data();
  if (c.channels() == 1) {
    float a = d[i0], b = i1 >= 0 ? d[i1] : 0.0f;
    l = r = a + (b - a) * frac;
  } else {
    float al = d[2 * i0], ar = d[2 * i0 + 1];
    float bl = i1 >= 0 ? d[2 * i1] : 0.0f, br = i1 >= 0 ? d[2 * i1 + 1] : 0.0f;
    l = al + (bl - al) * frac;
    r = ar + (br - ar) * frac;
  }
}
}  // namespace

Mixer::Mixer(int sampleRate) : rate_(sampleRate) {
  // About 5 ms for volume changes to settle, and for a cut-off sound to fade away.
  smoothing_ = 1.0f - std::exp(-1.0f / (0.005f * float(sampleRate)));
  tailFrames_ = sampleRate / 200;
  // The limiter pulls down within a few milliseconds and lets go over a fifth of a second, so
  // it neither lets a burst through for long nor pumps with every wave.
  attack_ = 1.0f - std::exp(-1.0f / (0.005f * float(sampleRate)));
  // At 44100 Hz this is about 0.00011 a frame against 0.0045 for attack_; after the named time
  // about 63% of a difference is made up.
  release_ = 1.0f - std::exp(-1.0f / (0.2f * float(sampleRate)));
}

namespace {
// Linear up to the knee, then bending smoothly (same slope at the knee) towards the ceiling,
// which it never reaches.
inline float Knee(float x) {
  const float a = std::abs(x);
  if (a <= Mixer::kKnee) return x;
  const float room = Mixer::kCeiling - Mixer::kKnee;
  return std::copysign(Mixer::kKnee + room * std::tanh((a - Mixer::kKnee) / room), x);
}
}  // namespace

void Mixer::Limit(float* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    float l = out[2 * i] * kHeadroom, r = out[2 * i + 1] * kHeadroom;
    // An infinite peak would drive limiterGain_ towards 0, and that gain carries over into later
    // calls.
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    const float peak = std::max(std::abs(l), std::abs(r));
    // One gain from the louder channel serves both, which keeps the balance between left and
    // right. A peak of 1.2 asks for 0.5, but the gain gets there gradually, so Knee has to catch
    // the first frames.
    const float want = peak > kKnee ? kKnee / peak : 1.0f;
    limiterGain_ += (want - limiterGain_) * (want < limiterGain_ ? attack_ : release_);
    out[2 * i] = Knee(l * limiterGain_);
    out[2 * i + 1] = Knee(r * limiterGain_);
  }
}

Mixer::VoiceId Mixer::CreateVoice() {
  std::lock_guard l(m_);
  if (!free_.empty()) {
    // An id is its index plus one, which leaves 0 for no voice. Freed ids are handed out again, so
    // an id must not be used after DestroyVoice.
    VoiceId id = free_.back();
    free_.pop_back();
    voices_[id - 1] = Voice{};
    voices_[id - 1].used = true;
    return id;
  }
  voices_.push_back(Voice{});
  voices_.back().used = true;
  return VoiceId(voices_.size());
}

void Mixer::DestroyVoice(VoiceId id) {
  std::lock_guard l(m_);
  Voice* v = Get(id);
  if (!v) return;
  CutToTail(*v);
  *v = Voice{};
  free_.push_back(id);
}

Mixer::Voice* Mixer::Get(VoiceId id) {
  if (id == 0 || id > voices_.size() || !voices_[id - 1].used) return nullptr;
  return &voices_[id - 1];
}
const Mixer::Voice* Mixer::Get(VoiceId id) const { return const_cast<Mixer*>(this)->Get(id); }

double Mixer::Step(const Voice& v) const { return double(v.pitch) * v.clip->frequency() / rate_; }

// Copies an audible voice into a tail and stops the voice. Its pos stays as it is, and SetPaused
// relies on that to resume from the same place.
void Mixer::CutToTail(Voice& v) {
  if (v.playing && !v.paused && v.clip && v.gain > 1e-4f)
    tails_.push_back(Tail{v.clip, v.pos, Step(v), v.loop, v.gain, tailFrames_});
  v.playing = false;
}

void Mixer::Play(VoiceId id, AudioClipRef clip, double startSeconds) {
  std::lock_guard l(m_);
  Voice* v = Get(id);
  if (!v) return;
  CutToTail(*v);
  v->clip = std::move(clip);
  v->paused = false;
  // An empty clip must not play: the clamp below would get an upper bound of -1, under its lower
  // one.
  v->playing = v->clip && v->clip->samples() > 0;
  v->pos = 0;
  if (v->playing) v->pos = std::clamp(startSeconds * v->clip->frequency(), 0.0, double(v->clip->samples() - 1));
  // A clip begins at its own level; its envelope shapes the start.
  v->gain = v->volume * master_;
}

void Mixer::Stop(VoiceId id) {
  std::lock_guard l(m_);
  if (Voice* v = Get(id)) {
    CutToTail(*v);
    v->paused = false;
    v->pos = 0;
  }
}

void Mixer::SetPaused(VoiceId id, bool p) {
  std::lock_guard l(m_);
  if (Voice* v = Get(id)) {
    if (p && v->playing && !v->paused) {
      CutToTail(*v);
      v->playing = true;  // still on the voice, only silent
    }
    if (!p && v->paused) v->gain = 0;  // fades back in through the smoothing
    v->paused = p && v->playing;
  }
}

void Mixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard l(m_);
  // std::clamp lets NaN through, hence the test before it.
  if (Voice* v = Get(id)) v->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard l(m_);
  if (Voice* v = Get(id)) v->pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 8.0f) : 1.0f;
}

void Mixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard l(m_);
  if (Voice* v = Get(id)) v->loop = loop;
}

void Mixer::Seek(VoiceId id, double seconds) {
  std::lock_guard l(m_);
  Voice* v = Get(id);
  if (!v || !v->clip || v->clip->samples() == 0) return;
  v->pos = std::clamp(seconds * v->clip->frequency(), 0.0, double(v->clip->samples() - 1));
}

bool Mixer::IsPlaying(VoiceId id) const {
  std::lock_guard l(m_);
  const Voice* v = Get(id);
  return v && v->playing && !v->paused;
}

bool Mixer::IsPaused(VoiceId id) const {
  std::lock_guard l(m_);
  const Voice* v = Get(id);
  return v && v->paused;
}

double Mixer::Position(VoiceId id) const {
  std::lock_guard l(m_);
  const Voice* v = Get(id);
  return v && v->clip ? v->pos / v->clip->frequency() : 0.0;
}

void Mixer::SetMasterVolume(float m) {
  std::lock_guard l(m_);
  master_ = std::isfinite(m) ? std::clamp(m, 0.0f, 1.0f) : 1.0f;
}
float Mixer::masterVolume() const {
  std::lock_guard l(m_);
  return master_;
}

int Mixer::playingCount() const {
  std::lock_guard l(m_);
  return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used && v.playing && !v.paused; }));
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + 2 * size_t(std::max(frames, 0)), 0.0f);
  std::lock_guard l(m_);
  for (Voice& v : voices_) {
    if (!v.used || !v.playing || v.paused) continue;
    const AudioClip& c = *v.clip;
    const double n = double(c.samples());
    const double step = Step(v);
    const float target = v.volume * master_;
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= n) {
        if (!v.loop) {
          v.playing = false;
          v.pos = 0;
          break;
        }
        // fmod and not one subtraction, as a step can be longer than the clip: three frames at a
        // step of 8 go from 2 to 10, which wraps to 1.
        v.pos = std::fmod(v.pos, n);
      }
      float a, b;
      Fetch(c, v.pos, v.loop, a, b);
      v.gain += (target - v.gain) * smoothing_;
      out[2 * i] += a * v.gain;
      out[2 * i + 1] += b * v.gain;
      v.pos += step;
    }
  }
  for (Tail& t : tails_) {
    const AudioClip& c = *t.clip;
    const double n = double(c.samples());
    // Worked out again in each call from what is left, which keeps the slope: 0.44 over 220 frames
    // falls 0.002 a frame, and after 100 frames 0.24 over 120 does too.
    const float fall = t.gain / float(std::max(t.left, 1));
    for (int i = 0; i < frames && t.left > 0; ++i, --t.left) {
      if (t.pos >= n) {
        if (!t.loop) {
          t.left = 0;
          break;
        }
        t.pos = std::fmod(t.pos, n);
      }
      float a, b;
      Fetch(c, t.pos, t.loop, a, b);
      t.gain = std::max(0.0f, t.gain - fall);
      out[2 * i] += a * t.gain;
      out[2 * i + 1] += b * t.gain;
      t.pos += t.step;
    }
  }
  std::erase_if(tails_, [](const Tail& t) { return t.left <= 0; });
  // Runs without voices too, so the gain recovers during silence.
  Limit(out, std::max(frames, 0));
}

void Mixer::Advance(int64_t frames) {
  if (frames <= 0) return;
  std::lock_guard l(m_);
  for (Voice& v : voices_) {
    if (!v.used || !v.playing || v.paused) continue;
    const double n = double(v.clip->samples());
    v.pos += Step(v) * double(frames);
    v.gain = v.volume * master_;
    if (v.pos >= n) {
      if (v.loop) {
        v.pos = std::fmod(v.pos, n);
      } else {
        v.playing = false;
        v.pos = 0;
      }
    }
  }
  // Tails are only heard and hold no state a caller can ask for, so silent output drops them.
  tails_.clear();
}

}  // namespace tr
