#include "game/promo/picture_file.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <cstring>

namespace tr {

std::shared_ptr<Image> LoadPictureFile(const std::string& path, std::string* error) {
  std::string file = path.rfind("file://", 0) == 0 ? path.substr(7) : path;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
    return nullptr;
  }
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
