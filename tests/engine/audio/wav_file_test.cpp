// WAV files of float samples: what is written reads back exactly, and a file that is not such a
// WAV is refused with its name and what is wrong.
#include "engine/audio/wav_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

namespace tr {
namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement, before
// ReadWav opens the same path. Binary mode keeps the damaged header bytes exactly as given.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(WavFile, WhatIsWrittenReadsBackExactly) {
  test::TempDir dir;
  struct Case {
    int channels, frequency;
    std::vector<float> samples;
  };
  const Case cases[] = {
      {1, 44100, {0.0f, 0.25f, -1.0f, 1e-30f, 0.999999f}},
      {2, 22050, {0.5f, -0.5f, 0.125f, -0.125f}},
      {1, 8000, {}},
  };
  for (const Case& c : cases) {
    // Folds both numbers into one label: 2 channels at 22050 Hz traces as 222050.
    SCOPED_TRACE(c.channels * 100000 + c.frequency);
    std::string error;
    ASSERT_TRUE(WriteWav(dir.File("a.wav"), c.samples, c.channels, c.frequency, &error)) << error;
    std::optional<WavData> back = ReadWav(dir.File("a.wav"), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->channels, c.channels);
    EXPECT_EQ(back->frequency, c.frequency);
    // Compared without a tolerance: a value such as 1e-30f survives only if the floats are stored
    // as they are.
    EXPECT_EQ(back->samples, c.samples);
  }
}

TEST(WavFile, ANonFloatOrBrokenFileIsRefusedWithItsNameAndTheCause) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteWav(dir.File("good.wav"), {0.1f, 0.2f, 0.3f, 0.4f}, 2, 44100, &error));
  const std::string good = test::ReadAll(dir.File("good.wav"));
  // Overwrites as many bytes as it is given, so the length and every other header field stay as in
  // the good file.
  auto with = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  struct Case {
    const char* name;
    std::string bytes;
    const char* cause;
  };
  // Offsets 20, 22 and 34 are the format, channel count and bits per sample of a WAV header. For
  // half-frame the data size becomes 12 bytes, three floats or one and a half stereo frames, and
  // the last float is cut so that the size still matches the file.
  const Case cases[] = {
      {"empty", "", "not a WAV file"},
      {"text", "hello there, not a sound", "not a WAV file"},
      {"pcm16", with(20, std::string("\x01\x00", 2)), "format 1"},
      {"24-bit", with(34, std::string("\x18\x00", 2)), "24 bits"},
      {"six-channels", with(22, std::string("\x06\x00", 2)), "6 channels"},
      {"cut-short", good.substr(0, good.size() - 3), "runs past the end"},
      {"half-frame", with(54, std::string("\x0c\x00\x00\x00", 4)).substr(0, good.size() - 4),
       "do not fill whole frames"},
      {"no-samples", good.substr(0, 50), "no samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".wav");
    Write(path, c.bytes);
    // Cleared so that a message left by the case before cannot satisfy the two searches below.
    error.clear();
    EXPECT_FALSE(ReadWav(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
  }
  EXPECT_FALSE(ReadWav(dir.File("missing.wav"), &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace tr
