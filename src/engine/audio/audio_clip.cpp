/*
 * Builds audio clips of float samples and keeps them in a table by name. A clip either gets its
 * samples at once or announces its length and has a function make them later, in Make. Both ways
 * check the format first and turn non-finite samples into silence. One mutex guards the table, and
 * clip references in JSON are resolved through it.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tr {

namespace {
// The count is in samples, not frames: 5 samples in stereo leave 5 % 2 = 1 over and are refused.
// The channel test must come first, as it keeps zero out of that division.
void CheckFormat(const std::string& name, size_t count, int channels, int frequency) {
  if (channels != 1 && channels != 2)
    throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(channels) + " channels (1 or 2 allowed)");
  if (frequency < 8000 || frequency > 192000)
    throw std::invalid_argument("audio clip '" + name + "': frequency " + std::to_string(frequency) +
                                " Hz outside 8000..192000");
  if (count % size_t(channels) != 0)
    throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(count) +
                                " samples do not fill whole stereo frames");
}

struct Library {
  std::mutex m;
  std::map<std::string, AudioClipRef> clips;
};
// Built on the first call, so clips can be added even while other statics are being initialised.
Library& Lib() {
  static Library l;
  return l;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> samples, int channels,
                                                      int frequency) {
  CheckFormat(name, samples.size(), channels, frequency);
  for (float& s : samples)
    if (!std::isfinite(s)) s = 0;
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->channels_ = channels;
  c->frequency_ = frequency;
  c->data_ = std::move(samples);
  c->frames_ = int64_t(c->data_.size()) / channels;
  // Set last, with release order, so a thread that reads true with acquire order also sees the
  // samples.
  c->ready_.store(true, std::memory_order_release);
  return c;
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int64_t frames, int channels, int frequency,
                                                     std::function<std::vector<float>()> make) {
  // Tested before the cast to size_t below, which would turn a negative length into a huge count.
  if (frames < 0) throw std::invalid_argument("audio clip '" + name + "': negative length");
  if (!make) throw std::invalid_argument("audio clip '" + name + "': nothing to make its samples");
  CheckFormat(name, size_t(frames) * size_t(channels), channels, frequency);
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->channels_ = channels;
  c->frequency_ = frequency;
  c->frames_ = frames;
  c->make_ = std::move(make);
  return c;
}

void AudioClip::Make() const {
  // A clip that announced a length it then does not have would play past its samples, so the
  // mismatch is an error; call_once lets the next reader try again after a throw.
  std::call_once(once_, [this] {
    std::vector<float> s = make_();
    // 100 stereo frames need 200 samples. A throw here leaves data_ and make_ as they were, which
    // is what makes another try possible.
    if (s.size() != size_t(frames_) * size_t(channels_))
      throw std::logic_error("audio clip '" + name_ + "': made " + std::to_string(s.size() / size_t(channels_)) +
                             " frames, announced " + std::to_string(frames_));
    for (float& v : s)
      if (!std::isfinite(v)) v = 0;
    data_ = std::move(s);
    // Frees whatever the function captured; it is not needed again once the samples are stored.
    make_ = nullptr;
    ready_.store(true, std::memory_order_release);
  });
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, const std::vector<int16_t>& samples,
                                                      int channels, int frequency) {
  std::vector<float> f(samples.size());
  // Maps -32768 to -1.0, 16384 to 0.5 and 32767 to just under 1.0.
  for (size_t i = 0; i < samples.size(); ++i) f[i] = float(samples[i]) / 32768.0f;
  return FromFloat(std::move(name), std::move(f), channels, frequency);
}

void AudioClips::Add(AudioClipRef clip) {
  if (!clip) return;
  std::lock_guard l(Lib().m);
  // A clip with the same name is replaced. The move is only a cast until the assignment, so clip
  // can still supply its key.
  Lib().clips[clip->name()] = std::move(clip);
}

AudioClipRef AudioClips::Find(const std::string& nameOrPath) {
  std::lock_guard l(Lib().m);
  auto& c = Lib().clips;
  auto it = c.find(nameOrPath);
  if (it != c.end()) return it->second;
  // The full text is tried first, then the part after the last slash: "Audio/Race/Horn" falls back
  // to "Horn".
  size_t slash = nameOrPath.rfind('/');
  if (slash != std::string::npos) {
    it = c.find(nameOrPath.substr(slash + 1));
    if (it != c.end()) return it->second;
  }
  return nullptr;
}

std::vector<std::string> AudioClips::Names() {
  std::lock_guard l(Lib().m);
  std::vector<std::string> out;
  for (auto& [k, v] : Lib().clips) out.push_back(k);
  return out;
}

void AudioClips::Clear() {
  std::lock_guard l(Lib().m);
  Lib().clips.clear();
}

void FieldIO<AudioClipRef>::Read(const Json& j, AudioClipRef& v, LoadContext& c, const std::string& p) {
  // Null is a valid way to say "no clip", unlike an unknown name, which fails. Clips must
  // therefore be added before data that names them is read.
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail(p, "expected the name of an audio clip");
  std::string name = j.get<std::string>();
  v = AudioClips::Find(name);
  if (!v) c.Fail(p, "no audio clip named '" + name + "'");
}

}  // namespace tr
