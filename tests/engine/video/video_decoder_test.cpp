// Decoding a clip the test encodes itself (MPEG-4 in an .mp4, five flat colours): every frame
// comes out scaled with the right colour, the clip loops after a rewind, and files that are
// missing or not video fail with the file named.
#include "engine/video/video_decoder.h"
#include "tests/support/temp_dir.h"
#include "tests/support_video/test_clip.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tr {
namespace {

struct Rgb {
  int r, g, b;
};
const std::vector<Rgb> kColours{{230, 30, 30}, {30, 230, 30}, {30, 30, 230}, {230, 230, 30}, {240, 240, 240}};

// Writes the colours as one frame each, every frame a key frame in fine quality, so each comes
// out in its own colour; false when this FFmpeg has no MPEG-4 encoder.
bool WriteClip(const std::string& path) {
  test::TestClipSpec spec;
  spec.frames = int(kColours.size());
  spec.gopSize = 1;
  spec.qmax = 3;
  spec.paint = [](int i, test::YuvFrame& f) {
    const Rgb& c = kColours[size_t(i)];
    f.FillRgb(c.r, c.g, c.b);
  };
  return test::WriteTestClip(path, spec);
}

Rgb Centre(const Image& img) {
  const uint8_t* p = &img.pixels[(size_t(img.height / 2) * size_t(img.width) + size_t(img.width / 2)) * 4];
  return {p[0], p[1], p[2]};
}

void ExpectColour(Rgb got, Rgb want, size_t frame) {
  EXPECT_NEAR(got.r, want.r, 12) << "frame " << frame;
  EXPECT_NEAR(got.g, want.g, 12) << "frame " << frame;
  EXPECT_NEAR(got.b, want.b, 12) << "frame " << frame;
}

TEST(VideoDecoder, FramesInOrderScaledAndLooping) {
  test::TempDir dir;
  std::string clip = dir.File("clip.mp4");
  if (!WriteClip(clip)) GTEST_SKIP() << "no MPEG-4 encoder in this FFmpeg";
  VideoDecoder d;
  ASSERT_TRUE(d.Open(clip, 32, 32)) << d.error();
  EXPECT_EQ(d.width(), 64);
  EXPECT_EQ(d.height(), 48);
  EXPECT_NEAR(d.frameRate(), 10, 0.01);
  Image img;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < kColours.size(); ++i) {
      ASSERT_TRUE(d.ReadFrame(img)) << "pass " << pass << " frame " << i << " " << d.error();
      EXPECT_EQ(img.width, 32);
      EXPECT_EQ(img.height, 32);
      EXPECT_EQ(img.pixels.size(), 32u * 32u * 4u);
      EXPECT_EQ(img.pixels[3], 255);
      ExpectColour(Centre(img), kColours[i], i);
      EXPECT_NEAR(d.frameTime(), 0.1 * double(i), 1e-6);
    }
    EXPECT_FALSE(d.ReadFrame(img));  // the end
    EXPECT_TRUE(d.error().empty()) << d.error();
    ASSERT_TRUE(d.Rewind()) << d.error();
  }
  EXPECT_EQ(img.version, 10u);
}

// Clips shown at their own size go through the converter's fast path, which writes whole blocks
// of pixels past a row that is not a multiple of its block; run under the C library's heap check
// too (tests/CMakeLists), where a write past the picture fails the run. Scaled ones are checked
// beside them.
TEST(VideoDecoder, OddWidthsStayWithinThePicture) {
  test::TempDir dir;
  struct Case {
    int clipW, clipH, outW, outH;
  } cases[] = {{24, 16, 0, 0}, {40, 2, 0, 0}, {26, 8, 0, 0}, {64, 48, 1, 2}, {64, 48, 17, 2}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.clipW) + "x" + std::to_string(c.clipH) + " shown at " +
                             std::to_string(c.outW) + "x" + std::to_string(c.outH);
    std::string clip = dir.File("clip" + std::to_string(c.clipW) + "x" + std::to_string(c.clipH) + ".mp4");
    test::TestClipSpec spec;
    spec.width = c.clipW;
    spec.height = c.clipH;
    spec.frames = int(kColours.size());
    spec.gopSize = 1;
    spec.qmax = 3;
    spec.paint = [](int i, test::YuvFrame& f) { f.FillRgb(kColours[size_t(i)].r, kColours[size_t(i)].g, kColours[size_t(i)].b); };
    if (!test::WriteTestClip(clip, spec)) GTEST_SKIP() << "no MPEG-4 encoder in this FFmpeg";
    VideoDecoder d;
    ASSERT_TRUE(d.Open(clip, c.outW, c.outH)) << what << ": " << d.error();
    const int w = c.outW ? c.outW : c.clipW, h = c.outH ? c.outH : c.clipH;
    Image img;
    for (size_t i = 0; i < kColours.size(); ++i) {
      ASSERT_TRUE(d.ReadFrame(img)) << what << " frame " << i << " " << d.error();
      ASSERT_EQ(img.pixels.size(), size_t(w) * size_t(h) * 4u) << what;
      ExpectColour(Centre(img), kColours[i], i);
    }
  }
}

TEST(VideoDecoder, MissingAndNonVideoFilesFailNamingTheFile) {
  test::TempDir dir;
  std::ofstream(dir.File("junk.mp4"), std::ios::binary) << std::string(4096, 'j');
  std::ofstream(dir.File("empty.mp4"), std::ios::binary);
  for (std::string name : {"missing.mp4", "junk.mp4", "empty.mp4"}) {
    VideoDecoder d;
    EXPECT_FALSE(d.Open(dir.File(name))) << name;
    EXPECT_NE(d.error().find(dir.File(name)), std::string::npos) << d.error();
    EXPECT_FALSE(d.isOpen());
    Image img;
    EXPECT_FALSE(d.ReadFrame(img));
  }
}

}  // namespace
}  // namespace tr
