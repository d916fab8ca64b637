/*
 * Checks the vertices the UI produces: alpha, order, position, texture coordinates, clipping and
 * tint. The tests build nodes on the fixture's canvas, then read a flat vertex list from Draw or
 * look at the batches of a UiDrawList. Where several images are drawn together, they are marked by
 * colour and their vertices picked out by it.
 */
#include "ui_fixture.h"

#include <algorithm>

namespace tr::ui::test {
namespace {

class DrawList : public UiFixture {};

// Alpha of every vertex drawn for one image, which must all agree.
float DrawnAlpha(UiFixture& f, Image* img) {
  // These values are exact in binary, so the vertices can be found with ==. It works as long as
  // nothing tints the image's red, green or blue.
  Color tag(0.25f, 0.5f, 0.75f, 0);
  Color keep = img->color;
  img->color = Color(tag.r, tag.g, tag.b, keep.a);
  // Stays -1 if no vertex matches, which tells an image that was not drawn from one drawn with
  // alpha 0.
  float alpha = -1;
  for (const UiVertex& v : f.Draw())
    if (v.color.r == tag.r && v.color.g == tag.g && v.color.b == tag.b) {
      if (alpha >= 0) {
        EXPECT_FLOAT_EQ(v.color.a, alpha);
      }
      alpha = v.color.a;
    }
  img->color = keep;
  return alpha;
}

TEST_F(DrawList, GroupAlphaMultipliesTheAlphaOfEverythingBelow) {
  GameObject* outer = Node("outer");
  auto* g1 = outer->AddComponent<CanvasGroup>();
  GameObject* inner = Node("inner", outer);
  auto* g2 = inner->AddComponent<CanvasGroup>();
  Image* img = ImageNode("img", inner);
  Image* beside = ImageNode("beside");
  img->SetAlpha(0.8f);
  g1->alpha = 0.5f;
  g2->alpha = 0.5f;
  // 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(DrawnAlpha(*this, img), 0.2f);
  EXPECT_FLOAT_EQ(DrawnAlpha(*this, beside), 1.0f);
  // The inner group now shuts out the outer one: 0.8 * 0.5 = 0.4.
  g2->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(DrawnAlpha(*this, img), 0.4f);
  g2->ignoreParentGroups = false;
  // A disabled group drops out of the product, so this 0.4 comes from the outer group, where the
  // one above came from the inner.
  g2->SetEnabled(false);
  EXPECT_FLOAT_EQ(DrawnAlpha(*this, img), 0.4f);
  g1->alpha = 0;
  EXPECT_FLOAT_EQ(DrawnAlpha(*this, img), 0.0f);  // still drawn (and still hit): only invisible
}

TEST_F(DrawList, ParentsComeBeforeChildrenAndEarlierSiblingsBeforeLater) {
  Image* back = ImageNode("back", nullptr, {{0, 0}, {400, 400}});
  Image* first = ImageNode("first", back->gameObject());
  Image* second = ImageNode("second", back->gameObject());
  Image* nested = ImageNode("nested", first->gameObject());
  Image* hidden = ImageNode("hidden", back->gameObject());
  hidden->gameObject()->SetActive(false);
  int order = 0;
  // Red numbers the images in the order they should be drawn, in eighths because those compare
  // exactly. nested comes before second although it was created later: a subtree is finished
  // before the next sibling starts.
  for (Image* i : {back, first, nested, second, hidden}) i->color = Color(float(++order) / 8, 0, 0, 1);
  std::vector<float> seen;
  for (const UiVertex& v : Draw())
    if (seen.empty() || seen.back() != v.color.r) seen.push_back(v.color.r);
  EXPECT_EQ(seen, (std::vector<float>{1 / 8.0f, 2 / 8.0f, 3 / 8.0f, 4 / 8.0f}));
}

TEST_F(DrawList, QuadLandsOnTheScreenRectWithTheSpriteCorners) {
  // On the canvas this spans x 0 to 200 and y 0 to 100. The canvas centre is at (540, 960) on the
  // screen, where y runs down, so the top-left corner lands on (540, 860) and the bottom-right on
  // (740, 960).
  Image* img = ImageNode("coin", nullptr, {{100, 50}, {200, 100}});
  img->SetSprite("coin");
  auto sprite = Sprites::Get("coin");
  ASSERT_TRUE(sprite);
  UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].image, sprite->texture);
  auto& v = list.batches()[0].vertices;
  ASSERT_EQ(v.size(), 6u);
  // First vertex: top-left on screen, the sprite's top-left texel.
  EXPECT_EQ(v[0].pos, Vec2(540, 860));
  EXPECT_EQ(v[0].uv, Vec2(sprite->uv.x, sprite->uv.y));
  EXPECT_EQ(v[2].pos, Vec2(740, 960));
  EXPECT_EQ(v[2].uv, Vec2(sprite->uv.z, sprite->uv.w));
}

TEST_F(DrawList, CanvasKeptAcrossASceneChangeDrawsInTheNextScene) {
  ImageNode("loading");
  scene.DontDestroyOnLoad(canvas->gameObject());
  Scene next(2, "next");
  // After the hand-over the old scene must draw nothing, and the UiSystem of the next scene has to
  // find the canvas.
  scene.HandOverSurvivors(next);
  EXPECT_TRUE(Draw().empty());
  UiDrawList list;
  UiSystem::Get(next).BuildDrawList(list);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].vertices.size(), 6u);
}

TEST_F(DrawList, MaskClipsChildrenToItsRect) {
  Image* window = ImageNode("window", nullptr, {{0, 0}, {200, 200}});
  window->gameObject()->AddComponent<Mask>();
  window->color = Color(0, 0, 1, 1);
  // Spans x -100 to 300, of which the window shows -100 to 100; its y from -50 to 50 fits whole.
  Image* wide = ImageNode("wide", window->gameObject(), {{100, 0}, {400, 100}});  // runs out to the right
  wide->color = Color(1, 0, 0, 1);
  std::vector<UiVertex> red;
  for (const UiVertex& v : Draw())
    if (v.color.r == 1) red.push_back(v);
  ASSERT_FALSE(red.empty());
  for (const UiVertex& v : red) {
    EXPECT_GE(v.pos.x, 540 - 100 - 1e-3f);
    EXPECT_LE(v.pos.x, 540 + 100 + 1e-3f);
  }
  // Left part of the wide image: from x = -100 to +100 of the window, 100 high.
  EXPECT_NEAR(TriangleArea(red), 200 * 100, 0.5f);
  // The uv is cut with it: the right edge now samples the middle of the picture.
  float maxU = 0;
  // 200 of 400 units stay visible, so u ends at 200 / 400 = 0.5.
  for (const UiVertex& v : red) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.5f, 1e-4f);
}

TEST_F(DrawList, ButtonTintShowsWhilePressedWithoutChangingTheColour) {
  Image* img = ImageNode("btn");
  auto* b = img->gameObject()->AddComponent<Button>();
  img->color = Color(0.5f, 1, 1, 1);
  b->OnPointerDown({});
  auto v = Draw();
  ASSERT_FALSE(v.empty());
  // The tint is multiplied in while drawing, so releasing the button brings back 0.5 without a
  // stored copy of the colour.
  EXPECT_FLOAT_EQ(v[0].color.r, 0.5f * b->pressedColor.r);
  EXPECT_EQ(img->color, Color(0.5f, 1, 1, 1));
  b->OnPointerUp({});
  EXPECT_FLOAT_EQ(Draw()[0].color.r, 0.5f);
  b->interactable = false;
  b->RefreshLook();
  // The image's own alpha is 1, so the drawn alpha equals that of the disabled tint.
  EXPECT_FLOAT_EQ(Draw()[0].color.a, b->disabledColor.a);
}

}  // namespace
}  // namespace tr::ui::test
