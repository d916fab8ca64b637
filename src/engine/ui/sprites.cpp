/*
 * Packs the pictures from DrawSpriteSet into one shared atlas and keeps a table from name to
 * sprite, which also takes whole pictures added at run time. Each public call takes the one mutex
 * and then makes sure the set is built, so the first call of any kind pays for the drawing and
 * packing. Sprites are handed out as shared pointers to const, so a caller can keep one after the
 * lock is released.
 */
#include "engine/ui/sprites.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace tr::ui {

namespace {

std::mutex g_mu;
// Callers hold g_mu while they use the returned reference.
std::map<std::string, std::shared_ptr<const Sprite>>& Table() {
  static std::map<std::string, std::shared_ptr<const Sprite>> t;
  return t;
}
std::shared_ptr<const tr::Image> g_atlas;

constexpr int kPad = 2;

// Packs the procedural set into one atlas (rows of sprites, tallest first) so a panel of
// sprites draws as one batch.
void BuildSetLocked() {
  // The atlas doubles as the "already built" flag, so the build runs once.
  if (g_atlas) return;
  std::vector<SpriteArt> art = DrawSpriteSet();
  std::vector<size_t> order(art.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indices leaves `art` in place, so at[i] still belongs to art[i] later. Similar heights
  // share a row, which wastes less space under the shorter pictures.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return art[a].picture.height > art[b].picture.height; });
  const int width = 1024;
  std::vector<std::pair<int, int>> at(art.size());
  int x = 0, y = 0, rowH = 0;
  for (size_t i : order) {
    const tr::Image& p = art[i].picture;
    int w = p.width + 2 * kPad, h = p.height + 2 * kPad;
    // A row is as tall as its tallest padded picture, so the next one starts rowH lower.
    if (x + w > width) {
      x = 0;
      y += rowH;
      rowH = 0;
    }
    at[i] = {x + kPad, y + kPad};
    x += w;
    rowH = std::max(rowH, h);
  }
  // Rounds the height up to a multiple of 4: 130 used rows become 133 / 4 * 4 = 132.
  int height = (y + rowH + 3) / 4 * 4;
  auto atlas = std::make_shared<tr::Image>();
  atlas->width = width;
  atlas->height = height;
  atlas->pixels.assign(size_t(width) * height * 4, 0);
  for (size_t i = 0; i < art.size(); ++i) {
    const tr::Image& p = art[i].picture;
    auto [ox, oy] = at[i];
    // The padding repeats the edge colour at zero alpha, so filtering never pulls in black.
    for (int py = -kPad; py < p.height + kPad; ++py)
      for (int px = -kPad; px < p.width + kPad; ++px) {
        // Clamping maps a padding pixel to the nearest edge pixel; px = -2 reads column 0. A pixel
        // is inside just when clamping changed neither coordinate.
        int sx = std::clamp(px, 0, p.width - 1), sy = std::clamp(py, 0, p.height - 1);
        const uint8_t* s = &p.pixels[(size_t(sy) * p.width + sx) * 4];
        uint8_t* d = &atlas->pixels[(size_t(oy + py) * width + (ox + px)) * 4];
        bool inside = px == sx && py == sy;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = inside ? s[3] : 0;
      }
  }
  atlas->version = 1;
  g_atlas = atlas;
  for (size_t i = 0; i < art.size(); ++i) {
    auto s = std::make_shared<Sprite>();
    const tr::Image& p = art[i].picture;
    auto [ox, oy] = at[i];
    s->name = art[i].name;
    s->texture = atlas;
    s->size = Vec2(float(p.width), float(p.height));
    s->border = art[i].border;
    // The inset is a quarter of the width, on both axes: a 16 pixel wide picture is sampled from 4
    // to 12 across.
    float inset = s->name == "white" ? float(p.width) * 0.25f : 0.0f;  // sample its middle only
    s->uv = Vec4((float(ox) + inset) / float(width), (float(oy) + inset) / float(height),
                 (float(ox + p.width) - inset) / float(width), (float(oy + p.height) - inset) / float(height));
    Table()[s->name] = s;
  }
}

}  // namespace

std::shared_ptr<const Sprite> Sprites::Get(const std::string& name) {
  std::lock_guard lock(g_mu);
  BuildSetLocked();
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second;
}

std::shared_ptr<const Sprite> Sprites::Add(const std::string& name, std::shared_ptr<const tr::Image> picture,
                                           Vec4 border) {
  std::lock_guard lock(g_mu);
  // Building first lets an added sprite replace a procedural one of the same name; a later build
  // would overwrite it instead.
  BuildSetLocked();
  auto s = std::make_shared<Sprite>();
  s->name = name;
  // The size must be read before `picture` is moved from below. A null picture gives size zero.
  s->size = picture ? Vec2(float(picture->width), float(picture->height)) : Vec2(0);
  s->texture = std::move(picture);
  s->border = border;
  // Holders of a replaced sprite keep the old one; the new one is seen from the next Get.
  Table()[name] = s;
  return s;
}

std::vector<std::string> Sprites::Names() {
  std::lock_guard lock(g_mu);
  BuildSetLocked();
  std::vector<std::string> out;
  for (auto& [n, s] : Table()) out.push_back(n);
  return out;
}

std::shared_ptr<const tr::Image> Sprites::Atlas() {
  std::lock_guard lock(g_mu);
  BuildSetLocked();
  return g_atlas;
}

}  // namespace tr::ui
