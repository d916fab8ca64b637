/*
 * Drives one label through drawing and judges its layout by the vertices that come out, so the
 * checks hold for what reaches the screen. SetUp builds the label in the middle of the fixture's
 * canvas; a test then changes the label's public fields and draws again, because fitting and
 * truncation show in the drawn result. WrapLines is the exception: it is asked directly, with a
 * width and a font size.
 */
#include "ui_fixture.h"

#include <algorithm>
#include <filesystem>

namespace tr::ui::test {
namespace {

class TextLayout : public UiFixture {
 public:
  void SetUp() override {
    // The check comes before the base SetUp. A skip returns from here and the test body does not
    // run, so the null text is not touched.
    if (!std::filesystem::exists(Font::kDefaultFile)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    UiFixture::SetUp();
    text = Node("label", nullptr, {{0, 0}, {400, 200}})->AddComponent<Text>();
    text->fontSize = 40;
  }
  // Screen bounds of the drawn glyphs.
  Rect Ink() {
    // The bounds start inverted, so the first vertex sets both. With nothing drawn, lo stays above
    // hi.
    Vec2 lo(1e9f), hi(-1e9f);
    for (auto& v : Draw()) {
      lo = glm::min(lo, v.pos);
      hi = glm::max(hi, v.pos);
    }
    return Rect::MinMax(lo, hi);
  }
  Text* text = nullptr;  // rect on screen: x 340..740, y 860..1060
};

TEST_F(TextLayout, AlignmentPlacesTheInkInsideTheRect) {
  text->text = "Hello";
  struct Case {
    TextAnchor a;
    int col, row;
  } cases[] = {{TextAnchor::UpperLeft, 0, 0},     {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2},
               {TextAnchor::UpperRight, 2, 0},    {TextAnchor::LowerLeft, 0, 2},    {TextAnchor::MiddleLeft, 0, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.a));
    text->alignment = c.a;
    Rect ink = Ink();
    ASSERT_GT(ink.width, 0);
    // The ink edge (or middle) that the alignment puts on the rect's edge (or middle).
    float x = c.col == 0 ? ink.x : c.col == 1 ? ink.center().x : ink.x + ink.width;
    float y = c.row == 0 ? ink.y : c.row == 1 ? ink.center().y : ink.y + ink.height;
    // LowerRight, for example, has col 2 and row 2 and expects 740 and 1060. The slack is there
    // because ink seldom fills the line box; it is wider in y.
    EXPECT_NEAR(x, 340 + 200 * c.col, c.col == 1 ? 4 : 6);
    EXPECT_NEAR(y, 860 + 100 * c.row, c.row == 1 ? 8 : 12);
  }
}

TEST_F(TextLayout, WrapsAtWordsAndHonoursNewLines) {
  text->text = "one two three four five six seven";
  auto lines = text->WrapLines(400, 40);
  EXPECT_GT(lines.size(), 1u);
  std::string joined;
  // One space between the lines gives back the source, so wrapping loses no word and leaves no
  // stray space at a break.
  for (auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, text->text);
  text->text = "a\nb";
  EXPECT_EQ(text->WrapLines(0, 40), (std::vector<std::string>{"a", "b"}));
  text->text = "unbreakableword";
  EXPECT_EQ(text->WrapLines(10, 40).size(), 1u);  // a long word keeps its own line
}

TEST_F(TextLayout, BestFitShrinksUntilTheTextFits) {
  text->text = "A rather long line of text that cannot fit at size one hundred";
  text->fontSize = 100;
  text->bestFit = true;
  text->minSize = 10;
  Draw();
  int fitted = text->shownFontSize();
  EXPECT_LT(fitted, 100);
  EXPECT_GE(fitted, 10);
  Rect ink = Ink();
  EXPECT_LE(ink.width, 400 + 2);
  EXPECT_LE(ink.height, 200 + 2);
  // The size is worked out afresh from fontSize, so the earlier shrinking does not stick.
  text->text = "Hi";
  Draw();
  EXPECT_EQ(text->shownFontSize(), 100);  // already fits at its own size
}

TEST_F(TextLayout, TruncateDropsLinesBelowTheRect) {
  // Eight lines at size 40 need at least 320 pixels where the rect has 200, and the upper
  // alignment sends the excess out at the bottom.
  text->text = "1\n2\n3\n4\n5\n6\n7\n8";
  text->alignment = TextAnchor::UpperCenter;
  text->verticalOverflow = VerticalWrap::Overflow;
  float tall = Ink().height;
  text->verticalOverflow = VerticalWrap::Truncate;
  Rect ink = Ink();
  EXPECT_LT(ink.height, tall);
  EXPECT_LE(ink.y + ink.height, 1060 + 1);
}

TEST_F(TextLayout, GlyphsComeFromTheFontAtlasAndTakeTheColour) {
  text->text = "42";
  text->color = Color(1, 0, 0, 0.5f);
  UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.batches().size(), 1u);
  ASSERT_NE(list.batches()[0].image, nullptr);
  EXPECT_EQ(list.batches()[0].vertices.size(), 12u);  // two glyph quads
  for (auto& v : list.batches()[0].vertices) EXPECT_EQ(v.color, Color(1, 0, 0, 0.5f));
  text->outlineWidth = 2;
  // The list is emptied first so the earlier 12 vertices are not counted again.
  ui->BuildDrawList(list = UiDrawList());
  EXPECT_EQ(list.batches()[0].vertices.size(), 12u * 9u);  // eight outline copies under the text
}

TEST_F(TextLayout, RasterSizeFollowsTheScreenScale) {
  text->text = "8";
  UiDrawList big;
  ui->BuildDrawList(big);
  ui->SetScreenSize(540, 960);
  UiDrawList small;
  ui->BuildDrawList(small);
  // Half the screen: half the glyph on screen, drawn from a smaller raster.
  EXPECT_NE(big.batches()[0].image, small.batches()[0].image);
  // Vertices 0 and 2 lie at opposite heights of the quad, so their difference is the glyph's
  // height.
  float hb = big.batches()[0].vertices[2].pos.y - big.batches()[0].vertices[0].pos.y;
  float hs = small.batches()[0].vertices[2].pos.y - small.batches()[0].vertices[0].pos.y;
  EXPECT_NEAR(hs, hb / 2, 1.0f);
}

}  // namespace
}  // namespace tr::ui::test
