// Every sound is built from a few voices (harmonic tones, filtered noise) under envelopes.
// The loops use only frequencies that fit a whole number of times into the loop, so their
// tones wrap exactly; their noise is crossfaded over the seam.
#include "game/media/audio_clips.h"

#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/media/audio_name.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>

namespace tr {

namespace {

using namespace synth;
using Buf = std::vector<float>;

constexpr double kPi2 = 6.283185307179586;

// sin(2 pi f t) with the phase taken modulo one cycle in double, so long loops stay exact.
inline float Sine(double hz, double t, double offset = 0) {
  double c = hz * t + offset;
  return float(std::sin(kPi2 * (c - std::floor(c))));
}

struct NoteSpec {
  float start = 0;      // seconds into the clip
  float freq = 440;     // Hz
  float length = 0.3f;  // seconds, including the release
  float attack = 0.003f, decay = 0.15f, release = 0.02f;
  float gain = 1;
  std::vector<float> partials{1};  // amplitude of harmonic 1, 2, 3...
  float vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
};

// A tone with harmonics under an attack-decay envelope, released to silence at its end.
void Note(Buf& b, const NoteSpec& n) {
  size_t from = Frames(n.start), count = Frames(n.length);
  if (b.size() < from + count) b.resize(from + count, 0.0f);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    float t = float(i) / float(kRate);
    float env = AttackDecay(t, n.attack, n.decay);
    float left = n.length - t;
    if (left < n.release) env *= std::max(0.0f, left / n.release);
    float s = 0;
    for (size_t k = 0; k < n.partials.size(); ++k) s += n.partials[k] * std::sin(float(k + 1) * float(phase));
    b[from + i] += n.gain * env * s;
    double f = n.freq * (1 + n.vibratoDepth * std::sin(kPi2 * n.vibratoHz * t));
    phase += kPi2 * f / kRate;
    if (phase > kPi2 * 64) phase -= kPi2 * 64;  // whole cycles of every harmonic up to 64
  }
}

Buf Silence(float seconds) { return Buf(Frames(seconds), 0.0f); }

// How a one-shot ends: its ends faded in and out over these seconds, then its peak set.
struct Ends {
  float fadeIn, fadeOut, peak;
};

// Cuts what rings on past `seconds` (notes may overhang), fades the ends and sets the peak.
Buf Finished(Buf b, float seconds, const Ends& e) {
  b.resize(Frames(seconds));
  FadeEnds(b, e.fadeIn, e.fadeOut);
  Normalize(b, e.peak);
  return b;
}

// A one-shot of `seconds` whose sample at time t is voice(t), finished as above.
template <class Voice> Buf Sampled(float seconds, const Ends& e, Voice&& voice) {
  Buf b = Silence(seconds);
  for (size_t i = 0; i < b.size(); ++i) b[i] = voice(float(i) / kRate);
  return Finished(std::move(b), seconds, e);
}

// --- the loops --------------------------------------------------------------------------------

constexpr float kLoopSeconds = 2.0f;  // tones in the loops are multiples of 0.5 Hz
constexpr float kLoopOverhang = 0.3f;

// A low, round engine note with the pulse of its cylinders and a breath of intake noise.
Buf CarDriving() {
  const size_t n = Frames(kLoopSeconds), all = n + Frames(kLoopOverhang);
  auto pulse = [](double t) { return 1.0f + 0.22f * Sine(12, t) + 0.08f * Sine(24, t, 0.2); };
  Buf tone(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    float s = 0;
    for (int k = 1; k <= 24; ++k) {
      float f = 48.0f * float(k);
      float a = (k % 2 ? 1.0f : 0.7f) / std::pow(float(k), 1.1f) / (1 + (f / 700) * (f / 700));
      s += a * Sine(f, t);
    }
    for (int k = 1; k <= 10; ++k) s += 0.35f / float(k * k) * Sine(72.5 * k, t, 0.1 * k);
    tone[i] = s * pulse(t);
  }
  Buf air(all);
  Noise rng(48);
  Filter lp;
  lp.Set(350, 0.7f);
  for (size_t i = 0; i < all; ++i) {
    lp.Process(rng.Next());
    air[i] = lp.low * pulse(double(i) / kRate);
  }
  CloseLoop(air, n, true);
  Normalize(tone, 1);
  Normalize(air, 1);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) out[i] = tone[i] + 0.22f * air[i];
  Normalize(out, 0.6f);
  return out;
}

// The boost: a rushing wind whose colour slowly swells, over a soft turbine whine.
Buf Accel() {
  const size_t n = Frames(kLoopSeconds), all = n + Frames(kLoopOverhang);
  Buf rush(all);
  Noise rng(7);
  Filter band, soften, air;
  soften.Set(2500, 0.7f);
  air.Set(5000, 2);
  for (size_t i = 0; i < all; ++i) {
    double t = double(i) / kRate;
    band.Set(1100 + 400 * Sine(0.5, t), 1.4f);
    float x = rng.Next();
    band.Process(x);
    soften.Process(band.band);
    air.Process(x);
    rush[i] = (soften.low + 0.08f * air.band) * (1 + 0.15f * Sine(3, t));
  }
  CloseLoop(rush, n, true);
  Buf whine(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double wobble = 0.6 * std::sin(kPi2 * 5 * t) / kPi2;  // in cycles; 5 Hz fits the loop
    whine[i] = 0.12f * Sine(440, t, wobble) + 0.08f * Sine(660, t, 1.5 * wobble) + 0.15f * Sine(55, t);
  }
  Normalize(rush, 1);
  Buf out(n);
  for (size_t i = 0; i < n; ++i) out[i] = 0.8f * rush[i] + whine[i];
  Normalize(out, 0.6f);
  return out;
}

// --- the one-shots ----------------------------------------------------------------------------

// Take-off: air rushing past, rising, with a gliding tone.
Buf Throw() {
  Noise rng(3);
  Filter bp;
  Phase ph;
  return Sampled(0.5f, {0.003f, 0.03f, 0.8f}, [&](float t) {
    bp.Set(350 * std::pow(2500.0f / 350.0f, t / 0.5f), 1.5f);
    bp.Process(rng.Next());
    float env = AttackDecay(t, 0.08f, 0.12f);
    return env * (bp.band + 0.25f * std::sin(ph.Step(180 + 600 * t)));
  });
}

// Landing or a wall: a falling thump, a burst of grit and a short metal clank.
Buf Crash() {
  Noise rng(11);
  Filter grit, rattle;
  grit.Set(1200, 0.7f);
  rattle.Set(2500, 3);
  Phase thump;
  return Sampled(0.7f, {0.001f, 0.05f, 0.85f}, [&](float t) {
    float x = rng.Next();
    grit.Process(x);
    rattle.Process(x);
    float s = std::sin(thump.Step(45 + 95 * std::exp(-t / 0.05f))) * AttackDecay(t, 0.002f, 0.16f);
    s += 0.9f * grit.low * AttackDecay(t, 0.001f, 0.07f);
    s += 0.3f * rattle.band * AttackDecay(t - 0.03f, 0.003f, 0.05f);
    s += 0.15f * (std::sin(kTwoPi * 523 * t) + 0.7f * std::sin(kTwoPi * 1187 * t)) * AttackDecay(t, 0.002f, 0.09f);
    return s;
  });
}

// A completed flip: a quick swish and two bright chimes a fifth apart.
Buf Rotate() {
  Buf b = Silence(0.55f);
  Noise rng(5);
  Filter bp;
  for (size_t i = 0; i < Frames(0.2f); ++i) {
    float t = float(i) / kRate;
    bp.Set(2000 + 2500 * t / 0.2f, 1.2f);
    bp.Process(rng.Next());
    b[i] += 0.3f * bp.band * AttackDecay(t, 0.03f, 0.05f);
  }
  Note(b, {.start = 0, .freq = 1046.5f, .length = 0.45f, .attack = 0.004f, .decay = 0.12f, .release = 0.05f,
           .gain = 0.5f, .partials = {1, 0.25f, 0.1f}});
  Note(b, {.start = 0.07f, .freq = 1568, .length = 0.47f, .attack = 0.004f, .decay = 0.18f, .release = 0.06f,
           .gain = 0.6f, .partials = {1, 0.25f, 0.1f}});
  return Finished(std::move(b), 0.55f, {0.002f, 0.04f, 0.75f});
}

// Turning over: a deep blast that darkens as it dies away, with a few crackles.
Buf Boomb() {
  Noise rng(17), sparks(23);
  Filter lp, crackle;
  crackle.Set(3000, 2);
  Phase rumble;
  return Sampled(1.6f, {0.002f, 0.15f, 0.9f}, [&](float t) {
    lp.Set(200 + 3800 * std::exp(-t / 0.25f), 0.8f);
    lp.Process(rng.Next());
    float spark = (sparks.Next() > 0.996f ? 1.0f : 0.0f) * std::exp(-t / 0.5f);
    crackle.Process(spark);
    return lp.low * AttackDecay(t, 0.006f, 0.45f) +
           0.8f * std::sin(rumble.Step(30 + 40 * std::exp(-t / 0.3f))) * AttackDecay(t, 0.01f, 0.6f) +
           0.4f * crackle.band;
  });
}

const std::vector<float> kSoftSquare{1, 0, 0.33f, 0, 0.2f, 0, 0.14f};
const std::vector<float> kBell{1, 0.3f, 0.1f};
const std::vector<float> kTriangle{1, 0, 0.11f, 0, 0.04f};

// The classic two-note coin: B5 then a ringing E6.
Buf PickCoin() {
  Buf b = Silence(0.42f);
  Note(b, {.start = 0, .freq = 987.77f, .length = 0.085f, .attack = 0.002f, .decay = 1, .release = 0.015f,
           .gain = 0.5f, .partials = kSoftSquare});
  Note(b, {.start = 0.075f, .freq = 1318.5f, .length = 0.34f, .attack = 0.002f, .decay = 0.11f, .release = 0.05f,
           .gain = 0.5f, .partials = kSoftSquare});
  return Finished(std::move(b), 0.42f, {0.001f, 0.03f, 0.7f});
}

// Pay-out: a run of coin chimes climbing up, with a shimmer at the end.
Buf GetCoin() {
  Buf b = Silence(0.95f);
  const float notes[] = {1318.5f, 1568, 1760, 2093, 1760, 2093, 2637};
  for (int i = 0; i < 7; ++i)
    Note(b, {.start = 0.085f * float(i), .freq = notes[i], .length = 0.2f, .attack = 0.002f, .decay = 0.07f,
             .release = 0.03f, .gain = 0.45f, .partials = kBell});
  Note(b, {.start = 0.6f, .freq = 2637, .length = 0.34f, .attack = 0.01f, .decay = 0.25f, .release = 0.08f,
           .gain = 0.25f, .partials = kBell});
  Note(b, {.start = 0.6f, .freq = 3136, .length = 0.34f, .attack = 0.01f, .decay = 0.25f, .release = 0.08f,
           .gain = 0.2f, .partials = {1}});
  return Finished(std::move(b), 0.95f, {0.001f, 0.04f, 0.75f});
}

// Level-up: a major arpeggio landing on a bright held chord.
Buf Levelup() {
  Buf b = Silence(1.1f);
  const float arp[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  for (int i = 0; i < 4; ++i)
    Note(b, {.start = 0.08f * float(i), .freq = arp[i], .length = 0.3f, .attack = 0.004f, .decay = 0.15f,
             .release = 0.05f, .gain = 0.5f, .partials = kTriangle});
  for (float f : {1046.5f, 1318.5f, 1568.0f})
    Note(b, {.start = 0.32f, .freq = f, .length = 0.76f, .attack = 0.01f, .decay = 0.3f, .release = 0.15f,
             .gain = f > 1500 ? 0.2f : 0.35f, .partials = kTriangle, .vibratoHz = 6, .vibratoDepth = 0.003f});
  return Finished(std::move(b), 1.1f, {0.001f, 0.05f, 0.8f});
}

// A falling blip with a tick of noise in front: a crisp button.
Buf Blip(float seconds, float from, float to, float fall, float decay, float tick, float peak, uint32_t seed) {
  Noise rng(seed);
  Filter hp;
  hp.Set(3000, 0.7f);
  Phase ph;
  return Sampled(seconds, {0.0005f, 0.01f, peak}, [&](float t) {
    hp.Process(rng.Next());
    float f = to + (from - to) * std::exp(-t / fall);
    return std::sin(ph.Step(f)) * AttackDecay(t, 0.0008f, decay) + tick * hp.high * AttackDecay(t, 0.0003f, 0.003f);
  });
}

Buf ClickBtn() { return Blip(0.08f, 1900, 1100, 0.02f, 0.018f, 0.3f, 0.6f, 31); }
Buf ClickBack() { return Blip(0.11f, 950, 520, 0.03f, 0.03f, 0.15f, 0.55f, 37); }

const std::vector<float> kBrass{1, 0.6f, 0.45f, 0.3f, 0.2f, 0.12f};

// First place: three quick pickup notes into a warm held major chord.
Buf First() {
  Buf b = Silence(1.9f);
  const float pickup[] = {392.0f, 523.25f, 659.25f};
  for (int i = 0; i < 3; ++i)
    Note(b, {.start = 0.13f * float(i), .freq = pickup[i], .length = 0.14f, .attack = 0.01f, .decay = 1,
             .release = 0.03f, .gain = 0.45f, .partials = kBrass});
  for (float f : {523.25f, 659.25f, 783.99f, 1046.5f})
    Note(b, {.start = 0.4f, .freq = f, .length = 1.45f, .attack = 0.03f, .decay = 0.9f, .release = 0.3f, .gain = 0.3f,
             .partials = kBrass, .vibratoHz = 5.5f, .vibratoDepth = 0.004f});
  // Round off the brass edge.
  Filter lp;
  lp.Set(3000, 0.7f);
  for (float& s : b) {
    lp.Process(s);
    s = lp.low;
  }
  return Finished(std::move(b), 1.9f, {0.002f, 0.06f, 0.8f});
}

// A long count: ticks climbing in pitch, closed by a bright ding.
Buf CountPrize() {
  Buf b = Silence(2.6f);
  for (int i = 0; i < 22; ++i)
    Note(b, {.start = 0.105f * float(i), .freq = 880 * std::pow(2.0f, float(i) / 21), .length = 0.06f,
             .attack = 0.001f, .decay = 0.025f, .release = 0.01f, .gain = 0.5f, .partials = {1, 0.2f}});
  Note(b, {.start = 2.3f, .freq = 2093, .length = 0.3f, .attack = 0.003f, .decay = 0.12f, .release = 0.06f,
           .gain = 0.5f, .partials = kBell});
  Note(b, {.start = 2.3f, .freq = 2637, .length = 0.3f, .attack = 0.003f, .decay = 0.12f, .release = 0.06f,
           .gain = 0.3f, .partials = kBell});
  return Finished(std::move(b), 2.6f, {0.001f, 0.04f, 0.7f});
}

// Each sound's maker and its length, known without making it: the race reads a clip's length
// (a flip sound's, say) even where nothing is heard. A test holds every maker to its length.
struct Maker {
  float seconds;
  Buf (*make)();
};

const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> m{
      {AudioName::CarDriving, {kLoopSeconds, CarDriving}}, {AudioName::Accel, {kLoopSeconds, Accel}},
      {AudioName::Throw, {0.5f, Throw}},                   {AudioName::Crash, {0.7f, Crash}},
      {AudioName::Rotate, {0.55f, Rotate}},                {AudioName::boomb, {1.6f, Boomb}},
      {AudioName::PickCoin, {0.42f, PickCoin}},            {AudioName::GetCoin, {0.95f, GetCoin}},
      {AudioName::levelup, {1.1f, Levelup}},               {AudioName::ClickBtn, {0.08f, ClickBtn}},
      {AudioName::WinFirst, {1.9f, First}},                {AudioName::CountCoin, {2.6f, CountPrize}},
      {AudioName::ShowBtn, {0.11f, ClickBack}},
  };
  return m;
}

}  // namespace

AudioClipRef MakeGameAudioClip(const std::string& name) {
  auto it = Makers().find(name);
  if (it == Makers().end()) return nullptr;
  return AudioClip::FromFloat(name, it->second.make(), 1, kRate);
}

std::string BakedSoundFolder() { return paths::Assets() + "/audio"; }

std::string BakedSoundFile(const std::string& folder, const std::string& name) { return folder + "/" + name + ".wav"; }

AudioClipRef DeferGameAudioClip(const std::string& name) {
  auto it = Makers().find(name);
  if (it == Makers().end()) return nullptr;
  const Maker maker = it->second;
  const size_t frames = Frames(maker.seconds);
  return AudioClip::Deferred(name, int64_t(frames), 1, kRate, [name, maker, frames] {
    const std::string file = BakedSoundFile(BakedSoundFolder(), name);
    std::string error;
    std::optional<WavData> baked = ReadWav(file, &error);
    if (baked && baked->channels == 1 && baked->frequency == kRate && baked->samples.size() == frames)
      return std::move(baked->samples);
    if (baked) error = file + ": not this sound's format or length";
    log::Warn("sounds: {}; making it instead", error);
    return maker.make();
  });
}

const std::vector<std::string>& GameBgmClipNames() {
  static const std::vector<std::string> v{AudioName::CarDriving, AudioName::Accel};
  return v;
}

const std::vector<std::string>& GameSoundClipNames() {
  static const std::vector<std::string> v{AudioName::Throw,    AudioName::Crash,    AudioName::Rotate,
                                          AudioName::boomb,    AudioName::PickCoin, AudioName::GetCoin,
                                          AudioName::levelup,  AudioName::ClickBtn, AudioName::WinFirst,
                                          AudioName::CountCoin, AudioName::ShowBtn};
  return v;
}

void RegisterGameAudioClips() {
  static std::mutex m;
  std::lock_guard l(m);
  for (const auto& [name, maker] : Makers())
    if (!AudioClips::Find(name)) AudioClips::Add(DeferGameAudioClip(name));
}

void MakeGameAudioClipSamples(const std::stop_token& stop) {
  // The loops first: the engine drone is the first sound a race plays.
  for (const auto* names : {&GameBgmClipNames(), &GameSoundClipNames()})
    for (const std::string& name : *names) {
      if (stop.stop_requested()) return;
      if (AudioClipRef c = AudioClips::Find(name)) c->data();
    }
}

}  // namespace tr
