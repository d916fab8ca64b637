// Sprites by name: the project's procedural set (buttons, panels, coin, diamond, stars, icons),
// drawn into one atlas when first asked for, plus any picture the game adds at run time.
#pragma once
#include "engine/core/math.h"
#include "engine/render/ui_draw.h"

#include <memory>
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

class Sprites {
 public:
  // The sprite of that name, or null. The procedural set is made on the first call.
  static std::shared_ptr<const Sprite> Get(const std::string& name);
  // Adds or replaces a sprite made of a whole picture (vehicle pictures, downloaded images).
  static std::shared_ptr<const Sprite> Add(const std::string& name, std::shared_ptr<const tr::Image> picture,
                                           Vec4 border = Vec4(0));
  static std::vector<std::string> Names();
  // The atlas of the procedural set.
  static std::shared_ptr<const tr::Image> Atlas();
};

// The procedural set, each drawn on its own picture (the atlas packs them).
struct SpriteArt {
  std::string name;
  tr::Image picture;
  Vec4 border{0, 0, 0, 0};
};
std::vector<SpriteArt> DrawSpriteSet();

}  // namespace tr::ui
