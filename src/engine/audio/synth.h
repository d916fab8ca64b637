// Small building blocks for making sounds in code: deterministic noise, a modulatable filter,
// envelopes, seamless loops and click-free ends. The game's clips are made from these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tr::synth {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530717958647692f;

inline size_t Frames(float seconds) { return size_t(seconds * float(kRate) + 0.5f); }

// Noise in -1..1 from its own seed: making content must not draw from the game's random source.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return float(s_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t s_;
};

// State-variable filter (trapezoidal form): stays stable while its cutoff moves every sample.
class Filter {
 public:
  void Set(float cutoffHz, float q);
  // Feeds one sample; read low, band and high afterwards.
  void Process(float x);
  float low = 0, band = 0, high = 0;

 private:
  float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
};

// A phase that keeps running smoothly while its frequency changes.
class Phase {
 public:
  // Advances one sample at `hz` and answers the phase in radians before the step.
  float Step(float hz) {
    float p = p_;
    p_ += kTwoPi * hz / float(kRate);
    if (p_ > kTwoPi) p_ -= kTwoPi;
    return p;
  }

 private:
  float p_ = 0;
};

// 0 -> 1 linearly over `attack`, then e^(-(t - attack) / decay).
float AttackDecay(float t, float attack, float decay);
// Raised-cosine fades at both ends, so a one-shot starts and stops on silence.
void FadeEnds(std::vector<float>& s, float inSeconds, float outSeconds);
// `s` holds loopFrames plus an overhang; the overhang is crossfaded over the start and dropped,
// so sample loopFrames-1 runs on into sample 0. Equal-power suits noise, linear suits tones.
void CloseLoop(std::vector<float>& s, size_t loopFrames, bool equalPower);
// Scales so the loudest sample is `peak`.
void Normalize(std::vector<float>& s, float peak);
void MixInto(std::vector<float>& into, const std::vector<float>& from, float gain = 1, size_t offset = 0);

}  // namespace tr::synth
