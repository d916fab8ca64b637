// The game's sprite set and the atlas baked from it.
#include "engine/ui/sprites.h"
#include "game/ui/sprite_art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace tr::test {
namespace {

using ui::BakedSpriteFolder;
using ui::PackSpriteSet;
using ui::ReadSpriteAtlas;
using ui::SpriteAtlas;
using ui::Sprites;

// The game reads the committed atlas instead of drawing the set at start, so the committed files
// must be what the drawing code makes today (build/tools/content/bake_content --sprite-atlas
// assets/ui/Sprites writes them again).
TEST(GameSprites, TheCommittedAtlasIsTheDrawnSet) {
  std::string error;
  std::optional<SpriteAtlas> baked = ReadSpriteAtlas(BakedSpriteFolder(), &error);
  ASSERT_TRUE(baked) << error;
  SpriteAtlas drawn = PackSpriteSet(DrawSpriteSet());
  ASSERT_EQ(baked->entries.size(), drawn.entries.size());
  for (size_t i = 0; i < drawn.entries.size(); ++i) {
    const auto &b = baked->entries[i], &d = drawn.entries[i];
    SCOPED_TRACE(d.name);
    EXPECT_EQ(b.name, d.name);
    EXPECT_EQ(std::vector<int>({b.x, b.y, b.width, b.height}), std::vector<int>({d.x, d.y, d.width, d.height}));
    EXPECT_EQ(b.border, d.border);
  }
  ASSERT_EQ(baked->picture.width, drawn.picture.width);
  ASSERT_EQ(baked->picture.height, drawn.picture.height);
  // Another compiler may round a few edge pixels the other way; a changed drawing moves far more.
  int off = 0;
  for (size_t i = 0; i < drawn.picture.pixels.size(); ++i)
    if (std::abs(int(baked->picture.pixels[i]) - int(drawn.picture.pixels[i])) > 2) ++off;
  EXPECT_LE(off, 16);
  // And the game draws from it.
  EXPECT_EQ(Sprites::Atlas()->pixels, baked->picture.pixels);
}

}  // namespace
}  // namespace tr::test
