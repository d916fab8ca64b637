/*
 * Shapes sample vectors in place and runs a filter one sample at a time. Filter::Set must come
 * before the first Process, as its coefficients start at zero.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace tr::synth {

// The cutoff stops at 0.45 of the rate, 19845 Hz, because the tangent grows without bound towards
// half the rate.
void Filter::Set(float cutoffHz, float q) {
  float fc = std::clamp(cutoffHz, 10.0f, 0.45f * float(kRate));
  float g = std::tan(3.14159265f * fc / float(kRate));
  k_ = 1.0f / std::max(q, 0.05f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void Filter::Process(float x) {
  float v3 = x - ic2_;
  float v1 = a1_ * ic1_ + a2_ * v3;
  float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Updated only after v1 and v2, which both need the old state. Set leaves this state alone, so
  // the cutoff can move between samples.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  low = v2;
  band = v1;
  high = x - k_ * v1 - v2;
}

float AttackDecay(float t, float attack, float decay) {
  if (t < 0) return 0;
  // With an attack of 0 this line is never taken, so nothing divides by zero.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void FadeEnds(std::vector<float>& s, float inSeconds, float outSeconds) {
  size_t n = s.size();
  size_t fi = std::min(Frames(inSeconds), n), fo = std::min(Frames(outSeconds), n);
  for (size_t i = 0; i < fi; ++i) s[i] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(fi));
  for (size_t i = 0; i < fo; ++i) s[n - 1 - i] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(fo));
}

void CloseLoop(std::vector<float>& s, size_t loopFrames, bool equalPower) {
  if (s.size() <= loopFrames) return;
  // 1000 frames with a loop of 800 fade over 200: s[0] becomes the old s[800], which follows
  // s[799].
  size_t fade = std::min(s.size() - loopFrames, loopFrames);
  for (size_t i = 0; i < fade; ++i) {
    float x = float(i) / float(fade);  // 0 at the seam: the start is the overhang's continuation
    float head = equalPower ? std::sin(1.5707963f * x) : x;
    float tail = equalPower ? std::cos(1.5707963f * x) : 1 - x;
    s[i] = s[i] * head + s[loopFrames + i] * tail;
  }
  s.resize(loopFrames);
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  // Silence stays as it is, since there is no peak to scale from.
  if (m <= 0) return;
  float k = peak / m;
  for (float& v : s) v *= k;
}

void MixInto(std::vector<float>& into, const std::vector<float>& from, float gain, size_t offset) {
  if (into.size() < offset + from.size()) into.resize(offset + from.size(), 0.0f);
  for (size_t i = 0; i < from.size(); ++i) into[offset + i] += from[i] * gain;
}

}  // namespace tr::synth
