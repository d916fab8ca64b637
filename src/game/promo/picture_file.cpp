#include "game/promo/picture_file.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
// Pictures are downloaded: a header alone must not make the game allocate gigabytes. The splash
// and the cards are screen-sized.
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace tr {

namespace {

constexpr size_t kMaxPictureBytes = 32u << 20;

// The Huffman tables of a JPEG: stb_image writes one code length per value counted, into room for
// 256, without checking the counts; a table that counts more would write past it. Such a table is
// no JPEG, so the file is refused before stb sees it. Walks the segments, skipping the
// compressed data after each scan header. An empty text when the tables are sound.
std::string CheckJpegTables(const std::string& b) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  size_t i = 2;  // after the start marker
  while (i + 4 <= b.size()) {
    if (byte(i) != 0xFF) return "";  // stb reports the damage itself
    unsigned char marker = byte(i + 1);
    if (marker == 0xFF) {
      ++i;  // fill byte
      continue;
    }
    if (marker == 0xD9) return "";  // end of image
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    size_t length = size_t(byte(i + 2)) << 8 | byte(i + 3);
    size_t end = std::min(b.size(), i + 2 + length);
    if (marker == 0xC4) {
      for (size_t t = i + 4; t + 17 <= end;) {
        size_t values = 0;
        for (size_t k = 1; k <= 16; ++k) values += byte(t + k);
        if (values > 256) return "a Huffman table of " + std::to_string(values) + " codes (at most 256)";
        t += 17 + values;
      }
    }
    i = end;
    if (marker == 0xDA) {
      // Compressed data runs to the next marker that is neither a stuffed zero nor a restart.
      while (i + 1 < b.size() && !(byte(i) == 0xFF && byte(i + 1) != 0 && !(byte(i + 1) >= 0xD0 && byte(i + 1) <= 0xD7)))
        ++i;
    }
  }
  return "";
}

}  // namespace

std::shared_ptr<Image> LoadPictureFile(const std::string& path, std::string* error) {
  std::string file = path.rfind("file://", 0) == 0 ? path.substr(7) : path;
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ": " + why;
    return nullptr;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::string bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, size_t(in.gcount()));
    if (bytes.size() > kMaxPictureBytes) return fail("larger than " + std::to_string(kMaxPictureBytes >> 20) + " MB");
  }
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
    if (std::string why = CheckJpegTables(bytes); !why.empty()) return fail("not a sound JPEG: " + why);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w,
                                              &h, &n, 4);
  if (!data) return fail(stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
  auto img = std::make_shared<Image>();
  img->width = w;
  img->height = h;
  img->pixels.resize(size_t(w) * h * 4);
  std::memcpy(img->pixels.data(), data, img->pixels.size());
  stbi_image_free(data);
  return img;
}

}  // namespace tr
