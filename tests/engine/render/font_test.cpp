/*
 * Text measuring, line layout, the glyph atlas and UTF-8 decoding are tested on a 32 pixel default
 * font. Expected widths come from other measurements of the same font, not from fixed numbers, so
 * the tests hold for whatever typeface is loaded. Layout quads are the link between the parts:
 * their positions are compared with Measure and their texture coordinates are used to look into
 * the atlas.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

class FontTest : public ::testing::Test {
 protected:
  std::shared_ptr<Font> font = Font::Default(32);
};

TEST_F(FontTest, MeasureAddsAdvancesAndGrowsWithTheText) {
  EXPECT_EQ(font->Measure(""), 0);
  float w = font->Measure("W"), i = font->Measure("i");
  EXPECT_GT(w, i);
  EXPECT_GT(i, 0);
  EXPECT_NEAR(font->Measure("iii"), 3 * i, 0.01f);
  float one = font->Measure("1ST"), two = font->Measure("1ST 1ST");
  EXPECT_NEAR(two, 2 * one + font->Measure(" "), 1.0f);  // kerning may nudge it
  // Scales with the pixel size.
  EXPECT_NEAR(Font::Default(64)->Measure("Rally"), 2 * font->Measure("Rally"), 1.0f);
}

TEST_F(FontTest, LayoutMatchesMeasureAndSitsOnTheBaseline) {
  auto quads = font->LayoutLine("2ND place", {10, 100});
  ASSERT_EQ(quads.size(), 8u);  // the space has no quad
  // Two pixels of slack on both sides, as a glyph's ink may reach slightly past its advance box.
  EXPECT_GE(quads.front().p0.x, 10 - 2);
  EXPECT_LE(quads.back().p1.x, 10 + font->Measure("2ND place") + 2);
  for (const auto& q : quads) {
    EXPECT_LT(q.p0.y, 100.5f);             // glyph tops above the baseline (y down)
    EXPECT_LE(q.p1.y, 100 + font->descent() + 1);
    EXPECT_LT(q.uv0.x, q.uv1.x);
  }
  // Starting at x = 0 leaves no offset in the result, so the right edge of the D has to double
  // exactly with the scale.
  auto twice = font->LayoutLine("2ND", {0, 0}, 2);
  auto once = font->LayoutLine("2ND", {0, 0}, 1);
  EXPECT_NEAR(twice[2].p1.x, 2 * once[2].p1.x, 1e-3f);
}

TEST_F(FontTest, AtlasHoldsGlyphCoverageAndGrowsOnDemand) {
  const Image& a = *font->atlas();
  ASSERT_EQ(a.pixels.size(), size_t(a.width) * a.height * 4);
  auto q = font->LayoutLine("I")[0];
  // The middle of the quad's texture coordinates, turned into a pixel: u from 0.25 to 0.5 in an
  // atlas 512 wide gives column 192.
  int x = int((q.uv0.x + q.uv1.x) * 0.5f * a.width), y = int((q.uv0.y + q.uv1.y) * 0.5f * a.height);
  EXPECT_GT(a.pixels[(size_t(y) * a.width + x) * 4 + 3], 128);  // the middle of an I is inked
  // Copied out before the next layout, since the atlas may be changed in place behind the
  // reference.
  uint64_t v = a.version;
  font->LayoutLine("é");
  EXPECT_GT(font->atlas()->version, v);
  uint64_t v2 = font->atlas()->version;
  font->LayoutLine("éé");
  EXPECT_EQ(font->atlas()->version, v2);  // already there
}

TEST_F(FontTest, BadUtf8AndMissingGlyphsDrawAsQuestionMarks) {
  EXPECT_EQ(Font::DecodeUtf8("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
  // One replacement comes out per bad byte: the cut-off E2 82 gives two. The literal is split
  // because \xFF would otherwise swallow the b as another hex digit.
  EXPECT_EQ(Font::DecodeUtf8("\xFF" "b\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 'b', 0xFFFD, 0xFFFD}));
  // Four bytes but one code point, U+1F40D, so the width is that of a single question mark.
  EXPECT_NEAR(font->Measure("\xF0\x9F\x90\x8D"), font->Measure("?"), 1e-4f);  // no such glyph in the font
}

TEST(FontLoad, MissingOrBrokenFileNamesTheFile) {
  try {
    Font::Load("/nonexistent/font.ttf", 20);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
  }
  // A file that can be read but is no font has to throw the same type as a missing one.
  EXPECT_THROW(Font::Load("/etc/hostname", 20), std::runtime_error);
}

}  // namespace
}  // namespace tr
