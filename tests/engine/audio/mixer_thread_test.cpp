// The audio device's thread mixes while game-side threads start, stop and adjust voices: every
// call takes the mixer's one lock, and what comes out stays within full scale. Run under
// ThreadSanitizer (the thread build) for the locking.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace tr {
namespace {

TEST(MixerThreads, DeviceThreadMixesWhileEightThreadsChangeVoices) {
  constexpr int kThreads = 8, kEach = 300;
  Mixer mixer;
  auto clip = AudioClip::FromFloat("c", std::vector<float>(4410, 0.5f), 1, 44100);
  std::atomic<bool> stop{false};
  std::atomic<int> outOfRange{0};
  std::thread device([&] {
    std::vector<float> out(512 * 2);
    while (!stop) {
      mixer.Render(out.data(), 512);
      for (float s : out)
        if (!(std::fabs(s) <= 1.0f)) ++outOfRange;
    }
  });
  std::vector<std::thread> game;
  for (int t = 0; t < kThreads; ++t)
    game.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        Mixer::VoiceId v = mixer.CreateVoice();
        mixer.Play(v, clip);
        mixer.SetVolume(v, float(i % 10) / 10);
        mixer.SetPitch(v, 0.5f + float(t) / 4);
        mixer.SetLoop(v, i % 2 == 0);
        mixer.IsPlaying(v);
        mixer.Position(v);
        if (i % 3 == 0) mixer.Stop(v);
        mixer.DestroyVoice(v);
      }
    });
  for (auto& g : game) g.join();
  stop = true;
  device.join();
  EXPECT_EQ(outOfRange, 0);
}

}  // namespace
}  // namespace tr
