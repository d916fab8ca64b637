/*
 * Converts between interleaved float samples and 32-bit float WAV files. WriteWav builds the whole
 * file in memory and writes it in one go; ReadWav loads the whole file and walks its chunks until
 * the first data chunk, which must come after a format chunk. Failures are answered through the
 * return value, with a message in *error when error is not null.
 */
#include "engine/audio/wav_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tr {

static_assert(std::endian::native == std::endian::little, "WAV files are little-endian, as the samples are kept");

namespace {

constexpr uint16_t kFloatFormat = 3;  // WAVE_FORMAT_IEEE_FLOAT

void Put16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
// p may be unaligned inside the file's bytes, so the value is copied out; the caller checks that
// the bytes are there.
uint16_t Get16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t Get32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int frequency,
              std::string* error) {
  const uint32_t bytes = uint32_t(samples.size() * sizeof(float));
  std::string out;
  out.reserve(58 + bytes);
  out += "RIFF";
  // Counts what follows this field: 50 bytes of headers plus the samples. Two stereo frames are 16
  // bytes, so 66 here and a frame count of 2 in the fact chunk.
  Put32(out, 50 + bytes);
  out += "WAVE";
  // A format other than plain PCM: the longer format chunk and a count of frames.
  out += "fmt ";
  Put32(out, 18);
  Put16(out, kFloatFormat);
  Put16(out, uint16_t(channels));
  Put32(out, uint32_t(frequency));
  Put32(out, uint32_t(frequency * channels * 4));
  Put16(out, uint16_t(channels * 4));
  Put16(out, 32);
  Put16(out, 0);
  out += "fact";
  Put32(out, 4);
  Put32(out, uint32_t(samples.size() / size_t(channels)));
  out += "data";
  Put32(out, bytes);
  // A multiple of four, so no padding byte has to follow.
  if (bytes > 0) out.append(reinterpret_cast<const char*>(samples.data()), bytes);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), std::streamsize(out.size()));
  // Brings errors still held in the buffer to light before the answer; a file that could not be
  // opened fails here too.
  if (!f.flush()) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  return true;
}

std::optional<WavData> ReadWav(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<WavData> {
    if (error) *error = path + ": " + what;
    return std::nullopt;
  };
  std::ifstream f(path, std::ios::binary);
  if (!f) return fail("cannot be read");
  const std::string file{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
    return fail("not a WAV file");
  WavData out;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= file.size();) {
    const std::string id = file.substr(at, 4);
    const uint32_t size = Get32(&file[at + 4]);
    const char* body = &file[at + 8];
    // The loop condition keeps this subtraction from wrapping below zero.
    if (size > file.size() - at - 8) return fail("the '" + id + "' chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return fail("a format chunk of " + std::to_string(size) + " bytes");
      const uint16_t format = Get16(body), bits = Get16(body + 14);
      out.channels = Get16(body + 2);
      out.frequency = int(Get32(body + 4));
      if (format != kFloatFormat || bits != 32)
        return fail("samples of format " + std::to_string(format) + " with " + std::to_string(bits) +
                    " bits (32-bit floats expected)");
      if (out.channels != 1 && out.channels != 2) return fail(std::to_string(out.channels) + " channels");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return fail("samples before their format");
      // Needs the channel count: a stereo frame is 8 bytes, so 12 bytes are refused.
      if (size % (4 * uint32_t(out.channels)) != 0) return fail("samples that do not fill whole frames");
      out.samples.resize(size / 4);
      if (size > 0) std::memcpy(out.samples.data(), body, size);
      return out;
    }
    // A chunk of 5 bytes moves at on by 14.
    at += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  return fail("no samples");
}

}  // namespace tr
