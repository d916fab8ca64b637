// Pictures of a few pixels a side: the pixel converter works in blocks of pixels and writes past a
// row that is shorter than its block. Run under the C library's heap check (see tests/CMakeLists),
// a write past the picture fails the run where the heap block is freed.
#include "engine/video/still_picture.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

namespace tr {
namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// Red on the left half, blue on the right, in `channels` (1: grey, 3: RGB, 4: RGBA).
std::vector<unsigned char> Halves(int w, int h, int channels) {
  std::vector<unsigned char> px(size_t(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &px[(size_t(y) * w + x) * channels];
      const bool left = x < (w + 1) / 2;
      if (channels == 1) {
        p[0] = left ? 200 : 40;
        continue;
      }
      p[0] = left ? 220 : 30;
      p[1] = 40;
      p[2] = left ? 30 : 210;
      if (channels == 4) p[3] = 255;
    }
  return px;
}

TEST(StillPicture, NarrowAndShortPicturesDecodeWithinTheirRows) {
  struct Size {
    int w, h;
  } sizes[] = {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {7, 3}, {17, 2}, {33, 1}, {1, 17}};
  for (const Size s : sizes)
    for (int channels : {1, 3, 4})
      for (StillFormat format : {StillFormat::Jpeg, StillFormat::Png}) {
        if (format == StillFormat::Jpeg && channels == 4) continue;  // JPEG has no alpha
        const std::string what = std::string(format == StillFormat::Png ? "PNG " : "JPEG ") + std::to_string(s.w) +
                                 "x" + std::to_string(s.h) + " channels " + std::to_string(channels);
        const auto px = Halves(s.w, s.h, channels);
        std::string bytes;
        // Quality 80 gives a JPEG with halved colour planes, the converter's narrowest case.
        const int written = format == StillFormat::Png
                                ? stbi_write_png_to_func(Append, &bytes, s.w, s.h, channels, px.data(), 0)
                                : stbi_write_jpg_to_func(Append, &bytes, s.w, s.h, channels, px.data(), 80);
        ASSERT_NE(written, 0) << what;
        Image img;
        std::string error;
        ASSERT_TRUE(DecodeStill(format, bytes, img, error)) << what << ": " << error;
        ASSERT_EQ(img.width, s.w) << what;
        ASSERT_EQ(img.height, s.h) << what;
        ASSERT_EQ(img.pixels.size(), size_t(s.w) * s.h * 4) << what;
        const uint8_t* first = img.pixels.data();
        EXPECT_EQ(first[3], 255) << what;
        if (format == StillFormat::Png) {  // lossless: the very colours
          EXPECT_EQ(first[0], channels == 1 ? 200 : 220) << what;
          EXPECT_EQ(first[2], channels == 1 ? 200 : 30) << what;
        }
      }
}

TEST(StillPicture, DamageIsRefusedWithItsKind) {
  Image img;
  std::string error;
  EXPECT_FALSE(DecodeStill(StillFormat::Png, "", img, error));
  EXPECT_EQ(error, "no PNG data");
  EXPECT_FALSE(DecodeStill(StillFormat::Jpeg, std::string("\xff\xd8\xff\xe0\x00\x10garbage", 10), img, error));
  EXPECT_EQ(error, "not a sound JPEG");
  EXPECT_EQ(img.width, 0);
}

}  // namespace
}  // namespace tr
