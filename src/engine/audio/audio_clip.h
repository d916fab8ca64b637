// Audio clips: PCM samples (mono or stereo) with a name, kept as floats, shared read-only with
// the mixer thread; and the library that finds clips by name for templates.
#pragma once
#include "engine/scene/prefab.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tr {

class AudioClip {
 public:
  static constexpr int kFrequency = 44100;

  // From interleaved samples in -1..1 (non-finite samples become silence). Throws
  // std::invalid_argument for a channel count other than 1 or 2, a frequency outside
  // 8000..192000 Hz or a sample count that does not fill whole frames.
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, std::vector<float> samples, int channels = 1,
                                                    int frequency = kFrequency);
  static std::shared_ptr<const AudioClip> FromInt16(std::string name, const std::vector<int16_t>& samples,
                                                    int channels = 1, int frequency = kFrequency);

  // A clip whose length is known now and whose samples are made by `make` the first time they
  // are asked for (on any thread, once), so a run that plays nothing aloud never makes them.
  // Throws std::invalid_argument for a bad format or a negative frame count; `make` answering
  // another number of samples than `frames` x `channels` is reported as std::logic_error by data().
  static std::shared_ptr<const AudioClip> Deferred(std::string name, int64_t frames, int channels, int frequency,
                                                   std::function<std::vector<float>()> make);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Frames (samples per channel).
  int64_t samples() const { return frames_; }
  float length() const { return float(double(samples()) / frequency_); }
  // The samples; a deferred clip makes them here, the first time.
  const std::vector<float>& data() const {
    if (!ready_.load(std::memory_order_acquire)) Make();
    return data_;
  }
  // Whether the samples are made (always for a clip made from samples).
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  float Sample(int64_t frame, int channel = 0) const { return data()[size_t(frame * channels_ + channel)]; }

 private:
  AudioClip() = default;
  void Make() const;
  std::string name_;
  int channels_ = 1, frequency_ = kFrequency;
  int64_t frames_ = 0;
  mutable std::vector<float> data_;
  mutable std::function<std::vector<float>()> make_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> ready_{false};
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Clips by name, so templates can name them ("clip": "Crash"). A resource path such as
// "Audio/Crash" finds the clip named after its last part.
class AudioClips {
 public:
  // Adds or replaces the clip under its name.
  static void Add(AudioClipRef clip);
  static AudioClipRef Find(const std::string& nameOrPath);
  static std::vector<std::string> Names();
  static void Clear();
};

// Template fields holding a clip: its name as text, null for none.
template <> struct FieldIO<AudioClipRef> {
  static void Read(const Json& j, AudioClipRef& v, LoadContext& c, const std::string& p);
};

}  // namespace tr
