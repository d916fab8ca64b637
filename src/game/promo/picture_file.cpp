#include "game/promo/picture_file.h"

// Pictures are downloaded: FFmpeg's decoders read them where it is built (the image library's
// read out of bounds on damaged JPEGs and passed null to memcpy on damaged PNGs). Without it, the
// image library reads PNG only.
#if TR_HAVE_VIDEO
#include "engine/video/still_picture.h"
#else
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// A header alone must not make the game allocate gigabytes: the splash and the cards are screen-sized.
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>

namespace tr {

namespace {

constexpr size_t kMaxPictureBytes = 32u << 20;

// A JPEG start marker: 0xFF, any number of fill bytes 0xFF, then 0xD8.
bool LooksLikeJpeg(const std::string& b) {
  size_t i = 0;
  if (b.empty() || static_cast<unsigned char>(b[0]) != 0xFF) return false;
  while (i < b.size() && static_cast<unsigned char>(b[i]) == 0xFF) ++i;
  return i < b.size() && static_cast<unsigned char>(b[i]) == 0xD8;
}

// A picture's path (a file:// address or a plain path) opened for reading, and its errors
// written with the path in front.
struct PictureReader {
  PictureReader(const std::string& path, std::string* error)
      : file(path.rfind("file://", 0) == 0 ? path.substr(7) : path), error_(error), in(file, std::ios::binary) {}
  std::nullptr_t fail(const std::string& why) const {
    if (error_) *error_ = file + ": " + why;
    return nullptr;
  }
  std::string file;
  std::string* error_;
  std::ifstream in;
};

}  // namespace

std::shared_ptr<Image> LoadPictureFile(const std::string& path, std::string* error) {
  PictureReader r(path, error);
  std::ifstream& in = r.in;
  if (!in) return r.fail("cannot be read");
  std::string bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, size_t(in.gcount()));
    if (bytes.size() > kMaxPictureBytes) return r.fail("larger than " + std::to_string(kMaxPictureBytes >> 20) + " MB");
  }
  const bool png = bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
#if TR_HAVE_VIDEO
  if (!png && !LooksLikeJpeg(bytes)) return r.fail("neither a PNG nor a JPEG");
  auto img = std::make_shared<Image>();
  std::string why;
  if (!DecodeStill(png ? StillFormat::Png : StillFormat::Jpeg, bytes, *img, why)) return r.fail(why);
  return img;
#else
  if (!png) return r.fail(LooksLikeJpeg(bytes) ? "a JPEG, and this build reads only PNG" : "not a PNG");
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w,
                                              &h, &n, 4);
  if (!data) return r.fail(stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
  auto img = std::make_shared<Image>();
  img->width = w;
  img->height = h;
  img->pixels.resize(size_t(w) * h * 4);
  std::memcpy(img->pixels.data(), data, img->pixels.size());
  stbi_image_free(data);
  return img;
#endif
}

std::shared_ptr<Image> ReadPictureSize(const std::string& path, std::string* error) {
  PictureReader r(path, error);
  std::ifstream& in = r.in;
  if (!in) return r.fail("cannot be read");
  // The signature, then the header chunk's length and type, then its width and height (big-endian).
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0)
    return r.fail("not a PNG");
  auto big = [&](int at) {
    return int(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3]);
  };
  const int w = big(16), h = big(20);
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
    return r.fail("a PNG of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
  auto img = std::make_shared<Image>();
  img->width = w;
  img->height = h;
  return img;
}

std::string CheckPictureFile(const std::string& path) {
  std::string error;
  if (LoadPictureFile(path, &error)) return "";
  return "not a picture that can be shown (" + error + ")";
}

}  // namespace tr
