/*
 * Checks the built-in sprite atlas pixel by pixel, then sprites added at run time, then the atlas
 * files on disk. The pixel checks go through each promised name, read coverage straight from the
 * shared texture with the sprite's uv rectangle, and compare that rectangle with those already
 * seen. The disk checks write a small atlas to a temporary folder and read it back, first whole
 * and then with one part spoiled, where the error text must tell what was wrong.
 */
#include "engine/ui/sprites.h"

#include "soft_raster.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tr::ui::test {
namespace {

const char* kPromised[] = {"white",        "button_green", "button_blue", "button_orange", "button_red",
                           "button_yellow", "button_purple", "button_grey", "button_white",  "panel",
                           "panel_dark",   "circle",       "ring",        "soft_circle",   "coin",
                           "diamond",      "star",         "star_empty",  "badge",         "dot",
                           "check",        "cross",        "close",       "arrow",         "play",
                           "video",        "gear",         "lock",        "gift",          "hand",
                           "bar_back",     "bar_fill",     "crown"};

// Alpha of a sprite's pixel, x and y in 0..1 across it.
float AlphaAt(const Sprite& s, float fx, float fy) {
  // uv holds the left and top edge in x and y and the right and bottom edge in z and w, as
  // fractions of the atlas. With uv.x 0.25, uv.z 0.5, a width of 256 and fx 0.5, x is 64 + 32 =
  // 96.
  const tr::Image& a = *s.texture;
  int x = int(s.uv.x * a.width + fx * (s.uv.z - s.uv.x) * a.width);
  int y = int(s.uv.y * a.height + fy * (s.uv.w - s.uv.y) * a.height);
  // A sprite that ends at uv 1 sampled at fx 1 would give x = width, one pixel past the row, so
  // both coordinates are held inside the picture.
  x = std::clamp(x, 0, a.width - 1);
  y = std::clamp(y, 0, a.height - 1);
  return a.pixels[(size_t(y) * a.width + x) * 4 + 3] / 255.0f;
}

TEST(SpriteSet, EverySpriteIsInTheAtlasWithSoftEdgesAndNoOverlap) {
  auto atlas = Sprites::Atlas();
  ASSERT_TRUE(atlas);
  std::vector<std::shared_ptr<const Sprite>> all;
  for (const char* name : kPromised) {
    SCOPED_TRACE(name);
    auto s = Sprites::Get(name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->texture, atlas);
    EXPECT_GT(s->size.x, 0);
    EXPECT_LE(s->uv.z, 1.0f);
    EXPECT_LE(s->uv.w, 1.0f);
    // Something is drawn, the corners are see-through (white fills its square), and edges are
    // anti-aliased: some pixels are partly covered.
    const tr::Image& a = *atlas;
    int x0 = int(s->uv.x * a.width), y0 = int(s->uv.y * a.height);
    int partial = 0, solid = 0;
    for (int y = y0; y < y0 + int(s->size.y); ++y)
      for (int x = x0; x < x0 + int(s->size.x); ++x) {
        uint8_t al = a.pixels[(size_t(y) * a.width + x) * 4 + 3];
        // Alpha 9 to 246 counts as partly covered and 247 up as solid; 8 and below counts as
        // empty, so faint traces do not pass for a drawn shape.
        partial += al > 8 && al < 247;
        solid += al >= 247;
      }
    // The white sprite has no soft edge or clear corner to find. It also leaves before the push
    // below, so it takes no part in the overlap check.
    if (std::string(name) == "white") {
      EXPECT_EQ(AlphaAt(*s, 0.5f, 0.5f), 1.0f);
      continue;
    }
    // At least a twentieth must be covered: a 64 x 64 sprite needs more than 204.8 pixels.
    EXPECT_GT(solid + partial, s->size.x * s->size.y * 0.05f);
    EXPECT_GT(partial, 20);
    EXPECT_LT(AlphaAt(*s, 0.01f, 0.01f), 0.1f);
    // Nine-slice borders leave a middle to stretch.
    EXPECT_LT(s->border.x + s->border.z, s->size.x);
    EXPECT_LT(s->border.y + s->border.w, s->size.y);
    for (auto& o : all) {
      // Two rectangles are apart when one ends at or before the start of the other on either axis,
      // so shared edges are fine. Comparing only with sprites already in the list tests each pair
      // once.
      bool apart = s->uv.z <= o->uv.x || o->uv.z <= s->uv.x || s->uv.w <= o->uv.y || o->uv.w <= s->uv.y;
      EXPECT_TRUE(apart) << "overlaps " << o->name;
    }
    all.push_back(s);
  }
  // For a person: TR_UI_DUMP=dir writes the atlas as a picture.
  if (const char* dir = std::getenv("TR_UI_DUMP")) {
    UiDrawList list;
    Vec2 p[4] = {{0, 0}, {float(atlas->width), 0}, {float(atlas->width), float(atlas->height)}, {0, float(atlas->height)}};
    Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    list.AddQuad(atlas, p, uv, Color(1));
    SavePng(Rasterize(list, atlas->width, atlas->height, Color(0.2f, 0.22f, 0.26f, 1)), std::string(dir) + "/sprite_atlas.png");
  }
}

TEST(SpriteSet, PicturesAddedAtRunTimeAreFoundByName) {
  auto pic = std::make_shared<tr::Image>();
  pic->width = 20;
  pic->height = 10;
  // 20 x 10 pixels of four bytes each make 800.
  pic->pixels.assign(800, 255);
  auto s = Sprites::Add("car_icon_3", pic, {2, 2, 2, 2});
  EXPECT_EQ(Sprites::Get("car_icon_3"), s);
  EXPECT_EQ(s->size, Vec2(20, 10));
  // The picture is its own texture here, so its uv spans the whole of it and not a part of the
  // atlas.
  EXPECT_EQ(s->uv, Vec4(0, 0, 1, 1));
  EXPECT_EQ(Sprites::Get("no_such_sprite"), nullptr);
}

TEST(SpriteSet, AnAtlasWrittenIsReadBack) {
  tr::test::TempDir dir;
  SpriteAtlas a;
  a.picture.width = 8;
  a.picture.height = 4;
  // The value wraps at 256 (i = 37 gives 259, stored as 3), but the 128 bytes still all differ, so
  // a swapped row or channel would show.
  for (int i = 0; i < 8 * 4 * 4; ++i) a.picture.pixels.push_back(uint8_t(i * 7));
  // The second entry ends exactly on the picture's right and bottom edges (4 + 4 = 8, 1 + 3 = 4),
  // which must still count as inside.
  a.entries = {{"one", 0, 0, 4, 4, {1, 2, 3, 4}}, {"two", 4, 1, 4, 3, {0, 0, 0, 0}}};
  std::string error;
  ASSERT_TRUE(WriteSpriteAtlas(a, dir.path(), &error)) << error;
  std::optional<SpriteAtlas> b = ReadSpriteAtlas(dir.path(), &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->picture.pixels, a.picture.pixels);
  ASSERT_EQ(b->entries.size(), 2u);
  EXPECT_EQ(b->entries[1].name, "two");
  EXPECT_EQ(b->entries[1].y, 1);
  EXPECT_EQ(b->entries[0].border, Vec4(1, 2, 3, 4));
}

// A damaged atlas is refused with the file and what is wrong, never read half.
TEST(SpriteSet, ADamagedAtlasIsRefusedNamingTheFile) {
  struct Case {
    const char* what;
    const char* json;  // null: no index file
    bool png;
    const char* says;
  };
  const char* good = R"({"format":1,"width":8,"height":4,"sprites":[{"name":"a","rect":[0,0,4,4],"border":[0,0,0,0]}]})";
  // The picture on disk is 8 x 4 in each case that keeps it. "Other size" claims a height of 5,
  // and "outside" reaches x 6 + 4 = 10, past the width of 8.
  const Case cases[] = {
      {"no index", nullptr, true, "sprites.json: cannot be read"},
      {"not JSON", "{\"format\":", true, "sprites.json: not valid JSON"},
      {"other format", R"({"format":2,"width":8,"height":4,"sprites":[]})", true, "sprites.json: format 2"},
      {"no picture", good, false, "sprites.png"},
      {"other size", R"({"format":1,"width":8,"height":5,"sprites":[]})", true, "8 x 4 pixels"},
      {"outside", R"({"format":1,"width":8,"height":4,"sprites":[{"name":"a","rect":[6,0,4,4],"border":[0,0,0,0]}]})",
       true, "sprites[0] ('a') lies outside"},
      {"missing key", R"({"format":1,"width":8,"height":4,"sprites":[{"name":"a","border":[0,0,0,0]}]})", true,
       "rect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tr::test::TempDir dir;
    SpriteAtlas a;
    a.picture.width = 8;
    a.picture.height = 4;
    a.picture.pixels.assign(8 * 4 * 4, 255);
    std::string error;
    ASSERT_TRUE(WriteSpriteAtlas(a, dir.path(), &error)) << error;
    // The sound index goes in every case, so a null json leaves none. The replacement stream is a
    // temporary that closes at the end of its statement, so the text is on disk before the read.
    std::filesystem::remove(dir.File("sprites.json"));
    if (!c.png) std::filesystem::remove(dir.File("sprites.png"));
    if (c.json) std::ofstream(dir.File("sprites.json")) << c.json;
    EXPECT_FALSE(ReadSpriteAtlas(dir.path(), &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tr::ui::test
