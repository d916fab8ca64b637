/*
 * Keeps the ordered list of enabled drawables and builds two shared images. Each drawable
 * remembers its own index in the list, so it can leave without a search. The images are made on
 * first use and the same ones are handed out afterwards.
 */
#include "engine/render/drawable.h"

namespace tr {

namespace {
std::vector<Drawable*>& List() {
  static std::vector<Drawable*> l;
  return l;
}

std::shared_ptr<const Image> MakeDisc(int size) {
  auto img = std::make_shared<Image>();
  img->width = img->height = size;
  img->pixels.resize(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples pixel centres mapped to -1..1, which keeps the disc symmetric: at size 64, pixel 0
      // gives -0.984 and pixel 63 gives 0.984.
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = mathf::Clamp01(1 - d);
      a = a * a * (3 - 2 * a);  // smooth edge, dense middle
      uint8_t* p = &img->pixels[(size_t(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(a * 255 + 0.5f);
    }
  img->version = 1;
  return img;
}
}  // namespace

Drawable::~Drawable() { Unlist(); }

const std::vector<Drawable*>& Drawable::Live() { return List(); }

void Drawable::OnEnable() {
  if (listIndex_ >= 0) return;
  listIndex_ = int(List().size());
  List().push_back(this);
}

void Drawable::OnDisable() { Unlist(); }

void Drawable::Unlist() {
  if (listIndex_ < 0) return;
  auto& l = List();
  // Keep the order (it is the drawing order of see-through things with equal distance).
  l.erase(l.begin() + listIndex_);
  // Everything after the gap moved down by one; a stale index would make a later Unlist erase the
  // wrong entry.
  for (size_t i = size_t(listIndex_); i < l.size(); ++i) l[i]->listIndex_ = int(i);
  listIndex_ = -1;
}

namespace builtin_images {
const std::shared_ptr<const Image>& White() {
  static std::shared_ptr<const Image> w = [] {
    auto img = std::make_shared<Image>();
    img->width = img->height = 1;
    img->pixels = {255, 255, 255, 255};
    img->version = 1;
    return std::shared_ptr<const Image>(img);
  }();
  return w;
}
const std::shared_ptr<const Image>& SoftDisc() {
  static std::shared_ptr<const Image> d = MakeDisc(64);
  return d;
}
}  // namespace builtin_images

}  // namespace tr
