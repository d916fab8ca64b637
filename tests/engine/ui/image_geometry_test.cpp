#include "ui_fixture.h"

#include <algorithm>

namespace tr::ui::test {
namespace {

// A 400 x 200 filled image at the centre of a 1080 x 1920 screen: x 340..740, y 860..1060.
class Fill : public UiFixture {
 public:
  void SetUp() override {
    UiFixture::SetUp();
    img = ImageNode("bar", nullptr, {{0, 0}, {400, 200}});
    img->type = ImageType::Filled;
  }
  Rect Bounds(const std::vector<UiVertex>& v) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (auto& x : v) {
      lo = glm::min(lo, x.pos);
      hi = glm::max(hi, x.pos);
    }
    return Rect::MinMax(lo, hi);
  }
  Image* img = nullptr;
};

struct FillCase {
  const char* what;
  FillMethod method;
  int origin;
  float amount;
  Rect bounds;  // screen pixels
};

TEST_F(Fill, LinearFillsCutTheRectFromTheirOrigin) {
  const FillCase cases[] = {
      {"horizontal half from the left", FillMethod::Horizontal, 0, 0.5f, {340, 860, 200, 200}},
      {"horizontal quarter from the right", FillMethod::Horizontal, 1, 0.25f, {640, 860, 100, 200}},
      {"vertical half from the bottom", FillMethod::Vertical, 0, 0.5f, {340, 960, 400, 100}},
      {"vertical 0.3 from the top", FillMethod::Vertical, 1, 0.3f, {340, 860, 400, 60}},
      {"whole", FillMethod::Horizontal, 0, 1.0f, {340, 860, 400, 200}},
      {"amounts above one are whole", FillMethod::Horizontal, 0, 3.0f, {340, 860, 400, 200}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    auto v = Draw();
    Rect r = Bounds(v);
    EXPECT_NEAR(r.x, c.bounds.x, 1e-3f);
    EXPECT_NEAR(r.y, c.bounds.y, 1e-3f);
    EXPECT_NEAR(r.width, c.bounds.width, 1e-3f);
    EXPECT_NEAR(r.height, c.bounds.height, 1e-3f);
    EXPECT_NEAR(TriangleArea(v), c.bounds.width * c.bounds.height, 0.01f);
  }
  // The texture is cut with the rect: half the width samples half the picture.
  img->fillMethod = FillMethod::Horizontal;
  img->fillOrigin = 0;
  img->fillAmount = 0.5f;
  float maxU = 0;
  for (auto& v : Draw()) maxU = std::max(maxU, v.uv.x);
  EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST_F(Fill, NothingIsDrawnAtZero) {
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    img->fillMethod = m;
    img->fillAmount = 0;
    EXPECT_TRUE(Draw().empty());
  }
}

struct RadialCase {
  const char* what;
  int origin;
  bool clockwise;
  float amount;
  Rect quadrant;  // screen pixels the fill must stay inside
};
// Sweeps are measured on the rect as if it were square, so at every eighth of a turn the
// covered area is exactly that share of the rect (in between it follows the tangent).

TEST_F(Fill, RadialCoversTheSweptShareOfTheRect) {
  // Screen quadrants of the rect (y down): top-left, top-right, bottom-left, bottom-right.
  const Rect tl{340, 860, 200, 100}, tr{540, 860, 200, 100}, bl{340, 960, 200, 100}, br{540, 960, 200, 100};
  const Rect whole{340, 860, 400, 200};
  const RadialCase cases[] = {
      {"quarter from the bottom, clockwise", 0, true, 0.25f, bl},
      {"quarter from the bottom, anticlockwise", 0, false, 0.25f, br},
      {"quarter from the top, clockwise", 2, true, 0.25f, tr},
      {"quarter from the right, clockwise", 1, true, 0.25f, br},
      {"quarter from the left, anticlockwise", 3, false, 0.25f, bl},
      {"an eighth stays in its quadrant", 0, true, 0.125f, bl},
      {"three quarters", 0, true, 0.75f, whole},
      {"quarter from the top, anticlockwise", 2, false, 0.25f, tl},
      {"seven eighths", 2, false, 0.875f, whole},
  };
  for (const RadialCase& c : cases) {
    SCOPED_TRACE(c.what);
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    auto v = Draw();
    EXPECT_NEAR(TriangleArea(v), c.amount * 400 * 200, 1.0f);
    for (auto& x : v) {
      EXPECT_GE(x.pos.x, c.quadrant.x - 1e-3f);
      EXPECT_LE(x.pos.x, c.quadrant.x + c.quadrant.width + 1e-3f);
      EXPECT_GE(x.pos.y, c.quadrant.y - 1e-3f);
      EXPECT_LE(x.pos.y, c.quadrant.y + c.quadrant.height + 1e-3f);
    }
  }
}

TEST_F(Fill, RadialUvFollowsThePositions) {
  img->fillMethod = FillMethod::Radial360;
  img->fillAmount = 0.4f;
  for (auto& v : Draw()) {
    EXPECT_NEAR(v.uv.x, (v.pos.x - 340) / 400, 1e-4f);
    EXPECT_NEAR(v.uv.y, (v.pos.y - 860) / 200, 1e-4f);
  }
}

TEST_F(Fill, BorderedSpriteKeepsItsEndWhenFilled) {
  auto sprite = Sprites::Get("bar_fill");
  img->SetSprite("bar_fill");
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0.5f;
  auto v = Draw();
  EXPECT_NEAR(TriangleArea(v), 200 * 200, 0.5f);
  EXPECT_GT(v.size(), 6u);  // sliced, not one stretched quad
  // The left border is drawn at its own size: the vertex one border in samples the border's edge.
  float borderU = sprite->uv.x + (sprite->uv.z - sprite->uv.x) * sprite->border.x / sprite->size.x;
  bool found = false;
  for (auto& x : v)
    if (std::fabs(x.pos.x - (340 + sprite->border.x)) < 1e-3f) {
      EXPECT_NEAR(x.uv.x, borderU, 1e-5f);
      found = true;
    }
  EXPECT_TRUE(found);
  Rect r = Bounds(v);
  EXPECT_NEAR(r.x + r.width, 540, 1e-3f);
}

class Sliced : public UiFixture {};

TEST_F(Sliced, CornersKeepTheirSizeAndTheMiddleStretches) {
  auto sprite = Sprites::Get("panel");
  ASSERT_TRUE(sprite);
  Vec4 b = sprite->border;  // left, bottom, right, top
  Image* img = ImageNode("panel", nullptr, {{0, 0}, {600, 300}});
  img->SetSprite("panel");
  img->type = ImageType::Sliced;
  auto v = Draw();
  EXPECT_EQ(v.size(), 9u * 6u);
  std::vector<float> xs, ys;
  for (auto& x : v) {
    xs.push_back(x.pos.x);
    ys.push_back(x.pos.y);
  }
  auto uniq = [](std::vector<float> a) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end(), [](float p, float q) { return std::fabs(p - q) < 1e-3f; }), a.end());
    return a;
  };
  EXPECT_EQ(uniq(xs).size(), 4u);
  EXPECT_NEAR(uniq(xs)[1] - uniq(xs)[0], b.x, 1e-3f);
  EXPECT_NEAR(uniq(xs)[3] - uniq(xs)[2], b.z, 1e-3f);
  EXPECT_NEAR(uniq(ys)[1] - uniq(ys)[0], b.w, 1e-3f);  // screen y down: the top border first
  EXPECT_NEAR(TriangleArea(v), 600 * 300, 0.5f);

  // Smaller than its borders: the borders shrink together and nothing folds over.
  img->rectTransform()->sizeDelta = {40, 40};
  v = Draw();
  EXPECT_NEAR(TriangleArea(v), 40 * 40, 0.1f);
  img->fillCenter = false;
  img->rectTransform()->sizeDelta = {600, 300};
  EXPECT_EQ(Draw().size(), 8u * 6u);
}

TEST_F(Sliced, PreserveAspectFitsTheSpriteInsideTheRect) {
  Image* img = ImageNode("coin", nullptr, {{0, 0}, {400, 200}});
  img->SetSprite("coin");  // square
  img->preserveAspect = true;
  auto v = Draw();
  Vec2 lo(1e9f), hi(-1e9f);
  for (auto& x : v) {
    lo = glm::min(lo, x.pos);
    hi = glm::max(hi, x.pos);
  }
  EXPECT_NEAR(hi.x - lo.x, 200, 1e-3f);
  EXPECT_NEAR(hi.y - lo.y, 200, 1e-3f);
  EXPECT_NEAR((lo.x + hi.x) / 2, 540, 1e-3f);  // around the centre pivot
}

TEST_F(Sliced, MissingSpriteDrawsPlainColour) {
  Image* img = ImageNode("ghost");
  img->SetSprite("no_such_sprite");
  UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].image, nullptr);
  EXPECT_EQ(list.batches()[0].vertices.size(), 6u);
  // A picture the game adds later under that name is picked up.
  auto pic = std::make_shared<tr::Image>();
  pic->width = pic->height = 2;
  pic->pixels.assign(16, 255);
  img->SetSprite("late_picture");
  Draw();
  Sprites::Add("late_picture", pic);
  UiDrawList later;
  ui->BuildDrawList(later);
  EXPECT_EQ(later.batches()[0].image, pic);
}

TEST_F(Sliced, RawImageSamplesItsUvRect) {
  auto pic = std::make_shared<tr::Image>();
  pic->width = pic->height = 4;
  pic->pixels.assign(64, 255);
  auto* raw = Node("raw", nullptr, {{0, 0}, {100, 100}})->AddComponent<RawImage>();
  raw->picture = pic;
  raw->uvRect = {0.5f, 0.25f, 0.5f, 0.5f};
  UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].image, pic);
  auto& v = list.batches()[0].vertices;
  EXPECT_EQ(v[0].uv, Vec2(0.5f, 0.25f));  // top-left on screen
  EXPECT_EQ(v[2].uv, Vec2(1.0f, 0.75f));  // bottom-right
}

}  // namespace
}  // namespace tr::ui::test
