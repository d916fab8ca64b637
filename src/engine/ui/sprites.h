// Sprites by name: the set packed into one atlas that is baked into the assets (drawn again by
// the artist the game registers only when that file is missing or damaged), plus any picture the
// game adds at run time. Where nothing is drawn (Drawable::drawing off when the set is first
// asked for) the set keeps the sprites' sizes and places but not their pixels.
#pragma once
#include "engine/core/math.h"
#include "engine/render/ui_draw.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tr::ui {

struct Sprite {
  std::string name;
  std::shared_ptr<const tr::Image> texture;
  Vec4 uv{0, 0, 1, 1};  // u0, v0 (top), u1, v1 (bottom) inside the texture
  Vec2 size{0, 0};      // pixels; one pixel is one canvas unit at scale 1
  Vec4 border{0, 0, 0, 0};  // 9-slice borders in pixels: left, bottom, right, top
};

// One sprite of a set, drawn on its own picture (the atlas packs them).
struct SpriteArt {
  std::string name;
  tr::Image picture;
  Vec4 border{0, 0, 0, 0};
};

class Sprites {
 public:
  // The sprite of that name, or null. The set is read (or drawn) on the first call.
  static std::shared_ptr<const Sprite> Get(const std::string& name);
  // Adds or replaces a sprite made of a whole picture (vehicle pictures, downloaded images).
  static std::shared_ptr<const Sprite> Add(const std::string& name, std::shared_ptr<const tr::Image> picture,
                                           Vec4 border = Vec4(0));
  static std::vector<std::string> Names();
  // The atlas of the set.
  static std::shared_ptr<const tr::Image> Atlas();
  // What draws the set when the baked atlas cannot be read (the game's art); without one such a
  // set is empty. Registered before the first call, as the set is made once.
  static void SetArtist(std::function<std::vector<SpriteArt>()> artist);
};

// The set packed into one atlas, and where each sprite sits in it (pixels, top-left origin).
struct SpriteAtlas {
  struct Entry {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    Vec4 border{0, 0, 0, 0};
  };
  tr::Image picture;
  std::vector<Entry> entries;
};
SpriteAtlas PackSpriteSet(const std::vector<SpriteArt>& art);
// The baked atlas: <folder>/sprites.png and <folder>/sprites.json. Writing answers false with
// *error on failure; reading answers nothing with *error naming the file and what was wrong.
// Without `picture` only the index is read: the atlas has its size and no pixels.
bool WriteSpriteAtlas(const SpriteAtlas& atlas, const std::string& folder, std::string* error);
std::optional<SpriteAtlas> ReadSpriteAtlas(const std::string& folder, std::string* error, bool picture = true);
// Where the game reads the baked atlas from: assets/ui/Sprites.
std::string BakedSpriteFolder();

}  // namespace tr::ui
