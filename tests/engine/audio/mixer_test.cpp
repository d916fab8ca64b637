// The mixer: voices add up, clips end after their length (at any pitch and clip rate), loops
// wrap, stops and volume changes never click, and the silent path ends clips when Render would.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tr {
namespace {

// A clip with the same value in every frame, so the expected output doesn't depend on position,
// pitch or rate. Samples are interleaved, and `right` counts only with two channels.
AudioClipRef Constant(float value, int frames, int channels = 1, int frequency = 44100, float right = 0) {
  std::vector<float> s(size_t(frames * channels));
  for (int i = 0; i < frames; ++i) {
    s[size_t(i * channels)] = value;
    if (channels == 2) s[size_t(i * 2 + 1)] = right;
  }
  return AudioClip::FromFloat("c", std::move(s), channels, frequency);
}

// The output is interleaved stereo: frame i has its left sample at 2 * i and its right one at 2 *
// i + 1.
std::vector<float> Render(Mixer& m, int frames) {
  std::vector<float> out(size_t(frames) * 2);
  m.Render(out.data(), frames);
  return out;
}

TEST(Mixer, VoicesAddUpWithTheirVolumesAndKeepStereoApart) {
  Mixer m;
  auto a = m.CreateVoice(), b = m.CreateVoice(), c = m.CreateVoice();
  m.SetVolume(b, 0.5f);
  m.Play(a, Constant(0.25f, 1000));
  m.Play(b, Constant(0.5f, 1000));
  m.Play(c, Constant(0.1f, 1000, 2, 44100, -0.2f));
  auto out = Render(m, 100);
  for (int i = 0; i < 100; ++i) {
    EXPECT_NEAR(out[size_t(2 * i)], (0.25f + 0.25f + 0.1f) * Mixer::kHeadroom, 1e-5) << i;
    EXPECT_NEAR(out[size_t(2 * i + 1)], (0.25f + 0.25f - 0.2f) * Mixer::kHeadroom, 1e-5) << i;
  }
  EXPECT_EQ(m.playingCount(), 3);
}

// A sine that fades in over 10 ms, as the game's own sounds start, so that its start bends no
// more than its waves do.
AudioClipRef Sine(float amplitude, float hz, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    float fade = std::sin(1.5707963f * std::min(1.0f, float(i) / 441.0f));
    s[size_t(i)] = amplitude * fade * fade * std::sin(2.0f * 3.14159265f * hz * float(i) / 44100.0f);
  }
  return AudioClip::FromFloat("sine", std::move(s), 1, 44100);
}

// Largest second difference of the left channel: a sound squared off against a limit turns a
// corner there, which is the click; a smooth wave bends only a little from sample to sample.
float MaxBend(const std::vector<float>& out, size_t stride = 2) {
  float m = 0;
  for (size_t i = 2 * stride; i < out.size(); i += stride)
    m = std::max(m, std::abs(out[i] - 2 * out[i - stride] + out[i - 2 * stride]));
  return m;
}

// Loud sounds piling up, one after another: the mix bends towards the ceiling instead of
// squaring off at full scale, and it bends no harder than the waves themselves do.
TEST(Mixer, OverlappingLoudClipsNeverReachFullScaleNorClick) {
  struct Case {
    int voices;
    float amplitude;
  };
  for (Case c : {Case{2, 0.9f}, Case{4, 1.0f}, Case{8, 1.0f}, Case{16, 1.0f}}) {
    Mixer m;
    std::vector<float> out;
    float inputBend = 0;
    for (int k = 0; k < c.voices; ++k) {
      auto clip = Sine(c.amplitude, 220.0f + 37.0f * float(k), 44100);
      inputBend = std::max(inputBend, MaxBend(clip->data(), 1));
      m.Play(m.CreateVoice(), clip);
      auto part = Render(m, 2205);  // the next starts 50 ms later
      out.insert(out.end(), part.begin(), part.end());
    }
    auto rest = Render(m, 22050);
    out.insert(out.end(), rest.begin(), rest.end());
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::abs(x));
    EXPECT_LE(peak, Mixer::kCeiling) << c.voices;
    EXPECT_GT(peak, Mixer::kKnee) << c.voices;  // still loud
    EXPECT_LT(MaxBend(out), 2.0f * c.voices * inputBend) << c.voices;
  }
}

// Below the knee the mix is only scaled: a quiet mix keeps its shape.
TEST(Mixer, QuietMixesAreOnlyScaledByTheHeadroom) {
  Mixer m;
  auto clip = Sine(0.4f, 440.0f, 4410);
  m.Play(m.CreateVoice(), clip);
  auto out = Render(m, 4000);
  for (int i = 0; i < 4000; i += 7) EXPECT_NEAR(out[size_t(2 * i)], clip->data()[size_t(i)] * Mixer::kHeadroom, 1e-5) << i;
}

// endsAfter is clipFrames * 44100 / frequency / pitch: 1000 frames at 22050 Hz and pitch 1 last
// 2000 output frames, at 44100 Hz and pitch 2 only 500.
struct EndCase {
  float pitch;
  int frequency;
  int clipFrames;
  int endsAfter;  // output frames until the clip is done
};

class ClipEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ClipEnd, RenderStopsAtTheEndAndIsSilentAfter) {
  const EndCase c = GetParam();
  Mixer m;
  auto v = m.CreateVoice();
  m.SetPitch(v, c.pitch);
  m.Play(v, Constant(0.5f, c.clipFrames, 1, c.frequency));
  Render(m, c.endsAfter - 2);
  EXPECT_TRUE(m.IsPlaying(v));
  // These 10 frames start two before the end, so the last one lies well past it and must be
  // silent.
  auto out = Render(m, 10);
  EXPECT_FALSE(m.IsPlaying(v));
  EXPECT_EQ(out[2 * 9], 0.0f);
  EXPECT_EQ(m.Position(v), 0.0);
}

TEST_P(ClipEnd, AdvanceEndsTheClipAsRenderWould) {
  const EndCase c = GetParam();
  Mixer m;
  auto v = m.CreateVoice();
  m.SetPitch(v, c.pitch);
  m.Play(v, Constant(0.5f, c.clipFrames, 1, c.frequency));
  m.Advance(c.endsAfter - 1);
  EXPECT_TRUE(m.IsPlaying(v));
  // Position is in seconds of the clip, not of output: at pitch 2, 499 output frames give 998 /
  // 44100 s.
  EXPECT_NEAR(m.Position(v), (c.endsAfter - 1) * double(c.pitch) / 44100.0, 1e-6);
  m.Advance(1);
  EXPECT_FALSE(m.IsPlaying(v));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipEnd,
                         ::testing::Values(EndCase{1, 44100, 1000, 1000}, EndCase{2, 44100, 1000, 500},
                                           EndCase{0.5f, 44100, 1000, 2000}, EndCase{1, 22050, 1000, 2000}));

TEST(Mixer, LoopingVoiceWrapsAndNeverEnds) {
  Mixer m;
  auto v = m.CreateVoice();
  m.SetLoop(v, true);
  m.Play(v, Constant(0.5f, 441));
  // Three full rounds and 100 frames. The Advance below adds 1000 rounds and 41 frames, so the
  // place becomes 141, with no drift from the many wraps.
  Render(m, 441 * 3 + 100);
  EXPECT_TRUE(m.IsPlaying(v));
  EXPECT_NEAR(m.Position(v), 100 / 44100.0, 1e-9);
  m.Advance(441 * 1000 + 41);
  EXPECT_TRUE(m.IsPlaying(v));
  EXPECT_NEAR(m.Position(v), 141 / 44100.0, 1e-9);
}

// Largest step between neighbouring output samples of the left channel.
float MaxStep(const std::vector<float>& out, float before) {
  // `before` is the last level of the block rendered earlier, so a jump at the border between
  // blocks counts too.
  float m = std::abs(out[0] - before);
  for (size_t i = 2; i < out.size(); i += 2) m = std::max(m, std::abs(out[i] - out[i - 2]));
  return m;
}

TEST(Mixer, StopAndRestartFadeOutInsteadOfClicking) {
  Mixer m;
  auto v = m.CreateVoice();
  m.Play(v, Constant(0.8f, 44100));
  Render(m, 100);
  m.Stop(v);
  EXPECT_FALSE(m.IsPlaying(v));  // stopped at once for the game
  auto out = Render(m, 400);
  EXPECT_LT(MaxStep(out, 0.8f * Mixer::kHeadroom), 0.01f);
  EXPECT_EQ(out[2 * 399], 0.0f);  // gone within a few ms
  // Restarting a playing voice: the old sound fades while the new one starts.
  m.Play(v, Constant(0.8f, 44100));
  Render(m, 100);
  m.Play(v, Constant(-0.8f, 44100));
  out = Render(m, 400);
  EXPECT_NEAR(out[2 * 399], -0.8f * Mixer::kHeadroom, 1e-4);
}

TEST(Mixer, VolumeChangesAreSmoothed) {
  Mixer m;
  auto v = m.CreateVoice();
  m.Play(v, Constant(0.8f, 44100));
  Render(m, 10);
  m.SetVolume(v, 0.0f);
  auto out = Render(m, 2000);
  EXPECT_LT(MaxStep(out, 0.8f * Mixer::kHeadroom), 0.01f);
  EXPECT_LT(out[2 * 1999], 1e-3f);
}

TEST(Mixer, PausedVoiceHoldsItsPlace) {
  Mixer m;
  auto v = m.CreateVoice();
  m.Play(v, Constant(0.5f, 10000));
  m.Advance(1000);
  m.SetPaused(v, true);
  EXPECT_FALSE(m.IsPlaying(v));
  // Five times the clip's length, so a paused voice that still moved would have ended.
  m.Advance(50000);
  m.SetPaused(v, false);
  EXPECT_TRUE(m.IsPlaying(v));
  EXPECT_NEAR(m.Position(v), 1000 / 44100.0, 1e-9);
}

TEST(Mixer, DestroyedVoicesAreReusedAndStaleIdsDoNothing) {
  Mixer m;
  auto a = m.CreateVoice();
  m.DestroyVoice(a);
  m.Play(a, Constant(0.5f, 100));
  EXPECT_FALSE(m.IsPlaying(a));
  EXPECT_FALSE(m.IsPlaying(0));
  // The id is handed out again, so one kept after DestroyVoice may later name another owner's
  // voice.
  EXPECT_EQ(m.CreateVoice(), a);
}

TEST(AudioClip, FromInt16AndFormatErrors) {
  auto c = AudioClip::FromInt16("s", {0, 16384, -32768, 32767}, 2);
  // Four values in two channels are two samples per channel. Sample takes the frame, then the
  // channel, and values are divided by 32768: 16384 becomes 0.5 and -32768 exactly -1.
  EXPECT_EQ(c->samples(), 2);
  EXPECT_FLOAT_EQ(c->Sample(0, 1), 0.5f);
  EXPECT_FLOAT_EQ(c->Sample(1, 0), -1.0f);
  EXPECT_FLOAT_EQ(AudioClip::FromFloat("l", std::vector<float>(22050))->length(), 0.5f);
  // A value that isn't finite is stored as silence, as it would otherwise spoil every sum it is
  // mixed into.
  EXPECT_EQ(AudioClip::FromFloat("nan", {NAN, INFINITY})->Sample(1), 0.0f);
  // Rejected in turn: three values that don't fill whole stereo frames, a channel count of 3 and a
  // rate of 100 Hz.
  EXPECT_THROW(AudioClip::FromFloat("x", {0, 0, 0}, 2), std::invalid_argument);
  EXPECT_THROW(AudioClip::FromFloat("x", {0}, 3), std::invalid_argument);
  EXPECT_THROW(AudioClip::FromFloat("x", {0}, 1, 100), std::invalid_argument);
}

// A deferred clip knows its length before its samples exist; they are made once, on the first
// read (here the mixer's), and a maker that breaks its announced length is an error, not a
// clip that plays past its end.
TEST(AudioClip, DeferredClipMakesItsSamplesOnceWhenFirstRead) {
  int made = 0;
  auto c = AudioClip::Deferred("d", 4410, 1, 44100, [&] {
    ++made;
    return std::vector<float>(4410, 0.5f);
  });
  EXPECT_FALSE(c->ready());
  EXPECT_EQ(c->samples(), 4410);
  EXPECT_FLOAT_EQ(c->length(), 0.1f);
  Mixer m;
  auto v = m.CreateVoice();
  m.Play(v, c);
  m.Advance(2205);  // the silent path moves on by the length alone
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(m.IsPlaying(v));
  auto out = Render(m, 100);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(c->ready());
  EXPECT_NEAR(out[100], 0.5f * Mixer::kHeadroom, 1e-5);
  Render(m, 4000);
  EXPECT_FALSE(m.IsPlaying(v));
  EXPECT_EQ(c->data().size(), 4410u);
  EXPECT_EQ(made, 1);

  auto wrong = AudioClip::Deferred("w", 10, 2, 44100, [] { return std::vector<float>(19); });
  EXPECT_THROW(wrong->data(), std::logic_error);
  EXPECT_FALSE(wrong->ready());
  EXPECT_THROW(AudioClip::Deferred("x", -1, 1, 44100, [] { return std::vector<float>(); }), std::invalid_argument);
  EXPECT_THROW(AudioClip::Deferred("x", 1, 3, 44100, [] { return std::vector<float>(3); }), std::invalid_argument);
  EXPECT_THROW(AudioClip::Deferred("x", 1, 1, 44100, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace tr
