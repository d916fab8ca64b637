// Audio clips: PCM samples (mono or stereo) with a name, kept as floats, shared read-only with
// the mixer thread; and the library that finds clips by name for templates.
#pragma once
#include "engine/scene/prefab.h"

#include <cstdint>
#include <memory>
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

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Frames (samples per channel).
  int64_t samples() const { return int64_t(data_.size()) / channels_; }
  float length() const { return float(double(samples()) / frequency_); }
  const std::vector<float>& data() const { return data_; }
  float Sample(int64_t frame, int channel = 0) const { return data_[size_t(frame * channels_ + channel)]; }

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1, frequency_ = kFrequency;
  std::vector<float> data_;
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
