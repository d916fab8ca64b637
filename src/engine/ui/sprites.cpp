/*
 * Keeps one process-wide table of sprites by name. The first Get, Add, Names or Atlas call fills
 * it from the baked atlas or, when that cannot be read, from pictures the registered artist draws;
 * Add then puts single pictures beside them. These calls share the table, the atlas and the artist
 * under one mutex. Packing, writing and reading an atlas work only on their arguments and files:
 * PackSpriteSet makes the SpriteAtlas that WriteSpriteAtlas stores and ReadSpriteAtlas gives back.
 */
#include "engine/ui/sprites.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/drawable.h"
#include "engine/render/window.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace tr::ui {

namespace {

using Json = nlohmann::json;

// Guards the table, g_atlas and g_artist. It is not recursive and is held while the artist draws,
// so an artist must not call back into Sprites.
std::mutex g_mu;
std::map<std::string, std::shared_ptr<const Sprite>>& Table() {
  static std::map<std::string, std::shared_ptr<const Sprite>> t;
  return t;
}
std::shared_ptr<const tr::Image> g_atlas;
std::function<std::vector<SpriteArt>()> g_artist;

constexpr int kPad = 2;
// ReadSpriteAtlas refuses an index with any other number, so raising this makes older baked files
// fall back to the artist until they are baked again.
constexpr int kAtlasFormat = 1;  // of sprites.json

// The sprites come from the baked atlas; drawing the set again costs a frame's worth of time at
// start, so it is done only when the baked files cannot be read.
void BuildSetLocked() {
  // The atlas doubles as the "already built" mark. It is set even for an empty set, so a failed
  // read is not repeated on each lookup.
  if (g_atlas) return;
  std::string error;
  // Where nothing is drawn (headless) only the sprites' sizes count: the picture is not decoded.
  std::optional<SpriteAtlas> baked = ReadSpriteAtlas(BakedSpriteFolder(), &error, Drawable::drawing);
  if (!baked && g_artist) {
    log::Warn("sprites: {}; drawing the set instead", error);
    baked = PackSpriteSet(g_artist());
  } else if (!baked) {
    log::Warn("sprites: {}; no artist is registered, so the set is empty", error);
    // An empty set still gets a small transparent picture, so Atlas() has something to return.
    baked = SpriteAtlas{};
    baked->picture.width = baked->picture.height = 4;
    baked->picture.pixels.assign(4 * 4 * 4, 0);
  }
  auto atlas = std::make_shared<tr::Image>(std::move(baked->picture));
  atlas->version = 1;
  g_atlas = atlas;
  const float width = float(atlas->width), height = float(atlas->height);
  for (const SpriteAtlas::Entry& e : baked->entries) {
    auto s = std::make_shared<Sprite>();
    s->name = e.name;
    s->texture = atlas;
    s->size = Vec2(float(e.width), float(e.height));
    s->border = e.border;
    // An 8 x 8 "white" at (2, 2) gets an inset of 2 and is sampled from pixel 4 to pixel 8 both
    // ways, which keeps filtering away from its transparent padding.
    float inset = s->name == "white" ? float(e.width) * 0.25f : 0.0f;  // sample its middle only
    s->uv = Vec4((float(e.x) + inset) / width, (float(e.y) + inset) / height, (float(e.x + e.width) - inset) / width,
                 (float(e.y + e.height) - inset) / height);
    // Add builds the set before it inserts, so a picture added at run time can replace a sprite of
    // the set but is never overwritten by it.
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

// Replacing a name changes only the table: whoever holds the earlier sprite keeps it and must call
// Get again to see the new one. The uv stays at its default, the whole picture.
std::shared_ptr<const Sprite> Sprites::Add(const std::string& name, std::shared_ptr<const tr::Image> picture,
                                           Vec4 border) {
  std::lock_guard lock(g_mu);
  BuildSetLocked();
  auto s = std::make_shared<Sprite>();
  s->name = name;
  // The size has to be read before the picture is moved away below. A null picture gives a sprite
  // of size 0 without a texture.
  s->size = picture ? Vec2(float(picture->width), float(picture->height)) : Vec2(0);
  s->texture = std::move(picture);
  s->border = border;
  Table()[name] = s;
  return s;
}

// Names come out in sorted order, as the map keeps them, and include those put in by Add.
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

void Sprites::SetArtist(std::function<std::vector<SpriteArt>()> artist) {
  std::lock_guard lock(g_mu);
  g_artist = std::move(artist);
}

// Packs the set into one atlas (rows of sprites, tallest first) so a panel of sprites draws as
// one batch.
SpriteAtlas PackSpriteSet(const std::vector<SpriteArt>& art) {
  // Indices are sorted instead of the art, so the entries can be written in the caller's order.
  // The stable sort keeps equal heights in that order too, so the same art gives the same atlas.
  std::vector<size_t> order(art.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return art[a].picture.height > art[b].picture.height; });
  // The width is fixed and only the height grows. A picture may be at most 1020 pixels wide to fit
  // with its padding, and needs at least one pixel each way for the edge clamping below.
  const int width = 1024;
  std::vector<std::pair<int, int>> at(art.size());
  int x = 0, y = 0, rowH = 0;
  for (size_t i : order) {
    const tr::Image& p = art[i].picture;
    int w = p.width + 2 * kPad, h = p.height + 2 * kPad;
    // Pictures 100 wide take cells of 104: nine fill 936 pixels, and the tenth would end at 1040,
    // so it starts a new row below the tallest cell of this one.
    if (x + w > width) {
      x = 0;
      y += rowH;
      rowH = 0;
    }
    at[i] = {x + kPad, y + kPad};
    x += w;
    rowH = std::max(rowH, h);
  }
  // Rounds up to a multiple of 4: 37 becomes 40, and 40 stays 40.
  int height = (y + rowH + 3) / 4 * 4;
  SpriteAtlas out;
  tr::Image& atlas = out.picture;
  atlas.width = width;
  atlas.height = height;
  atlas.pixels.assign(size_t(width) * height * 4, 0);
  for (size_t i = 0; i < art.size(); ++i) {
    const tr::Image& p = art[i].picture;
    auto [ox, oy] = at[i];
    // The padding repeats the edge colour at zero alpha, so filtering never pulls in black.
    for (int py = -kPad; py < p.height + kPad; ++py)
      for (int px = -kPad; px < p.width + kPad; ++px) {
        // Padding positions clamp to the nearest edge pixel (px -2 reads column 0). A position the
        // clamp leaves unchanged lies inside the picture and keeps its alpha.
        int sx = std::clamp(px, 0, p.width - 1), sy = std::clamp(py, 0, p.height - 1);
        const uint8_t* s = &p.pixels[(size_t(sy) * p.width + sx) * 4];
        uint8_t* d = &atlas.pixels[(size_t(oy + py) * width + (ox + px)) * 4];
        bool inside = px == sx && py == sy;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = inside ? s[3] : 0;
      }
    // The entry is the picture's own rectangle, without the padding.
    out.entries.push_back({art[i].name, ox, oy, p.width, p.height, art[i].border});
  }
  return out;
}

std::string BakedSpriteFolder() { return paths::Assets() + "/ui/Sprites"; }

bool WriteSpriteAtlas(const SpriteAtlas& atlas, const std::string& folder, std::string* error) {
  std::error_code ec;
  // The error code is not looked at here: if the folder could not be made, writing the PNG into it
  // fails and is reported.
  std::filesystem::create_directories(folder, ec);
  const std::string png = folder + "/sprites.png", index = folder + "/sprites.json";
  const tr::Image& p = atlas.picture;
  if (!WritePng(p, png)) {
    if (error) *error = png + ": cannot be written";
    return false;
  }
  Json j = {{"format", kAtlasFormat}, {"width", p.width}, {"height", p.height}, {"sprites", Json::array()}};
  for (const SpriteAtlas::Entry& e : atlas.entries)
    j["sprites"].push_back({{"name", e.name},
                            {"rect", {e.x, e.y, e.width, e.height}},
                            {"border", {e.border.x, e.border.y, e.border.z, e.border.w}}});
  std::ofstream out(index, std::ios::binary | std::ios::trunc);
  out << j.dump(1) << "\n";
  // One check covers opening, writing and flushing, since a stream that failed earlier stays
  // failed.
  if (!out.flush()) {
    if (error) *error = index + ": cannot be written";
    return false;
  }
  return true;
}

std::optional<SpriteAtlas> ReadSpriteAtlas(const std::string& folder, std::string* error, bool picture) {
  const std::string png = folder + "/sprites.png", index = folder + "/sprites.json";
  auto fail = [&](const std::string& what) -> std::optional<SpriteAtlas> {
    if (error) *error = what;
    return std::nullopt;
  };
  std::ifstream in(index, std::ios::binary);
  if (!in) return fail(index + ": cannot be read");
  // Parsing reports bad syntax by a discarded value instead of throwing. Missing keys and wrong
  // types in valid JSON do throw, and the catch below turns them into an error text.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) return fail(index + ": not valid JSON");
  SpriteAtlas out;
  try {
    if (j.at("format").get<int>() != kAtlasFormat) return fail(index + ": format " + j.at("format").dump());
    const int w = j.at("width").get<int>(), h = j.at("height").get<int>();
    int pw = w, ph = h, n = 0;
    if (picture) {
      // The last argument asks for four channels whatever the PNG holds, which the pixel count
      // below relies on.
      unsigned char* data = stbi_load(png.c_str(), &pw, &ph, &n, 4);
      if (!data) return fail(png + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read"));
      out.picture.pixels.assign(data, data + size_t(pw) * size_t(ph) * 4);
      stbi_image_free(data);
    } else if (w <= 0 || h <= 0) {
      // No decoder has vouched for the size in this mode, and BuildSetLocked divides by it, so an
      // empty atlas is refused here.
      return fail(index + ": an atlas of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    }
    out.picture.width = pw;
    out.picture.height = ph;
    // Catches a picture and an index from different bakes. Without the picture both sizes come
    // from the index and always match.
    if (pw != w || ph != h)
      return fail(png + ": " + std::to_string(pw) + " x " + std::to_string(ph) + " pixels, " + index + " says " +
                  std::to_string(w) + " x " + std::to_string(h));
    const Json& list = j.at("sprites");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& s = list.at(i);
      SpriteAtlas::Entry e;
      e.name = s.at("name").get<std::string>();
      const Json& r = s.at("rect");
      e.x = r.at(0).get<int>();
      e.y = r.at(1).get<int>();
      e.width = r.at(2).get<int>();
      e.height = r.at(3).get<int>();
      const Json& b = s.at("border");
      e.border = Vec4(b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>());
      // In an atlas 1024 wide, a sprite at x 1000 may be 24 wide but not 25. One bad entry rejects
      // the whole atlas, so the caller never gets a partial set.
      if (e.name.empty() || e.x < 0 || e.y < 0 || e.width <= 0 || e.height <= 0 || e.x + e.width > w ||
          e.y + e.height > h)
        return fail(index + ": sprites[" + std::to_string(i) + "] ('" + e.name + "') lies outside the atlas");
      out.entries.push_back(std::move(e));
    }
  } catch (const Json::exception& e) {
    return fail(index + ": " + e.what());
  }
  return out;
}

}  // namespace tr::ui
