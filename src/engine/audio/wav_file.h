// Clips as WAV files of 32-bit float samples: the form the baked sounds are kept in, as it holds
// the samples they were made with exactly.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tr {

struct WavData {
  int channels = 1;
  int frequency = 44100;
  std::vector<float> samples;  // interleaved
};

// Writes `samples` (interleaved, `channels` of them a frame); false with *error on failure.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int frequency,
              std::string* error);
// The samples of a WAV file of 32-bit floats; nothing with *error naming the file and what is wrong
// with it (another sample format included).
std::optional<WavData> ReadWav(const std::string& path, std::string* error);

}  // namespace tr
