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

// The Huffman tables of a JPEG: stb_image writes one code length and one value per code counted,
// into room for 256, without checking the counts; a table that counts more would write past it.
// Such a table is no JPEG, so the file is refused before stb sees it. Every table marker in the
// file is read as stb would read it, wherever it lies: stb skips stray bytes to find the next
// marker, so a walk of the segments alone could miss one it reads. An empty text when all are sound.
std::string CheckJpegTables(const std::string& b) {
  auto byte = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };  // 0 past the end, as stb
  for (size_t m = 0; m + 1 < b.size(); ++m) {
    if (byte(m) != 0xFF || byte(m + 1) != 0xC4) continue;
    size_t t = m + 2;
    long left = long(byte(t) << 8 | byte(t + 1)) - 2;
    t += 2;
    while (left > 0 && t < b.size()) {
      long codes = 0;
      for (size_t k = 1; k <= 16; ++k) codes += byte(t + k);
      if (codes > 256) return "a Huffman table of " + std::to_string(codes) + " codes (at most 256)";
      t += 17 + size_t(codes);
      left -= 17 + codes;
    }
  }
  return "";
}

// A start marker as stb finds one: 0xFF, any number of fill bytes 0xFF, then 0xD8.
bool LooksLikeJpeg(const std::string& b) {
  size_t i = 0;
  if (b.empty() || static_cast<unsigned char>(b[0]) != 0xFF) return false;
  while (i < b.size() && static_cast<unsigned char>(b[i]) == 0xFF) ++i;
  return i < b.size() && static_cast<unsigned char>(b[i]) == 0xD8;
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
  if (LooksLikeJpeg(bytes))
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

std::string CheckPictureFile(const std::string& path) {
  std::string error;
  if (LoadPictureFile(path, &error)) return "";
  return "not a picture that can be shown (" + error + ")";
}

}  // namespace tr
