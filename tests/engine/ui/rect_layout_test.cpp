/*
 * Nodes are placed by anchors, pivot, offset and size on a 1080 x 1920 reference canvas, and their
 * screen rectangles are compared with values worked by hand. Canvas units have y up and, for a
 * centred node, start at the centre, while screen pixels have y down from the top-left, so most
 * expected values flip y. The tests also cover how the canvas picks its scale, and what must hold
 * when the screen, the parent or the local position changes after a layout.
 */
#include "ui_fixture.h"

namespace tr::ui::test {
namespace {

class RectLayout : public UiFixture {};

// The spec lists offset, size, lower anchor, upper anchor and pivot; whatever is left out stays
// centred. Take the bottom-left case at 540 x 960, where the scale is 0.5: the offset 40, 60
// becomes 20, 30 pixels and the size 100 x 50, so the left is 20 and the top is 960 - 30 - 50 =
// 880.
struct LayoutCase {
  const char* what;
  int screenW, screenH;
  // With stretched anchors the size is added to the anchored span instead of being the size
  // itself: -40 on a span of 1080 gives 1040, a margin of 20 on each side.
  NodeSpec spec;
  Rect expected;  // screen pixels: top-left corner and size
};

// Worked by hand: scale = screen width / 1080; canvas height = screen height / scale.
const LayoutCase kCases[] = {
    {"centred 200x100 at +100,+50 (y up)", 1080, 1920, {{100, 50}, {200, 100}}, {540, 860, 200, 100}},
    {"same node, half-size screen", 540, 960, {{100, 50}, {200, 100}}, {270, 430, 100, 50}},
    {"top-right corner, pivot at its corner", 1080, 1920,
     {{-20, -30}, {300, 120}, {1, 1}, {1, 1}, {1, 1}}, {760, 30, 300, 120}},
    {"top-right corner on a taller screen", 1080, 2340,
     {{-20, -30}, {300, 120}, {1, 1}, {1, 1}, {1, 1}}, {760, 30, 300, 120}},
    {"bottom-left corner, half-size screen", 540, 960,
     {{40, 60}, {200, 100}, {0, 0}, {0, 0}, {0, 0}}, {20, 880, 100, 50}},
    {"stretched with 20-unit margins", 1080, 1920, {{0, 0}, {-40, -40}, {0, 0}, {1, 1}}, {20, 20, 1040, 1880}},
    {"stretched with margins, half-size screen", 540, 960, {{0, 0}, {-40, -40}, {0, 0}, {1, 1}}, {10, 10, 520, 940}},
    {"bottom band 200 high", 1080, 2340, {{0, 0}, {0, 200}, {0, 0}, {1, 0}, {0.5f, 0}}, {0, 2140, 1080, 200}},
    {"top band, pivot off-centre", 540, 960, {{0, 0}, {0, 200}, {0, 1}, {1, 1}, {0.25f, 1}}, {0, 0, 540, 100}},
};

TEST_F(RectLayout, ScreenRectsMatchWorkedValues) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // The screen is set for every case, since the canvas is shared and would keep the size of the
    // case before.
    ui->SetScreenSize(c.screenW, c.screenH);
    GameObject* go = Node(c.what, nullptr, c.spec);
    ui->UpdateLayout();
    Rect r = go->GetComponent<RectTransform>()->ScreenBounds();
    EXPECT_NEAR(r.x, c.expected.x, 0.01f);
    EXPECT_NEAR(r.y, c.expected.y, 0.01f);
    EXPECT_NEAR(r.width, c.expected.width, 0.01f);
    EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    // Removed at once so that nodes of finished cases do not pile up under the shared canvas.
    scene.DestroyImmediate(go);
  }
}

// Matching width gives 720 / 1080 = 0.667 and a canvas 1600 / 0.667 = 2400 units high. Matching
// height gives 1600 / 1920 = 0.833. The new scale must show as soon as the field changes, with no
// layout in between.
TEST_F(RectLayout, ScaleFollowsWidthOrHeight) {
  ui->SetScreenSize(720, 1600);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 720.0f / 1080.0f);
  EXPECT_NEAR(canvas->size().y, 1600.0f * 1080.0f / 720.0f, 0.01f);
  canvas->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1600.0f / 1920.0f);
  // Canvas 0, 0 is the middle of the 720 x 1600 screen.
  EXPECT_EQ(canvas->CanvasToScreen({0, 0}), Vec2(360, 800));
  EXPECT_NEAR(canvas->ScreenToCanvas(canvas->CanvasToScreen({123, -45})).x, 123, 1e-3f);
}

// Expand keeps the whole 1080 x 1920 reference on screen at any shape; Shrink fills the screen.
TEST_F(RectLayout, ExpandAndShrinkPickTheSmallerOrLargerScale) {
  // Expand takes the smaller of width / 1080 and height / 1920, Shrink the larger. At 720 x 1600
  // these are 0.667 and 0.833, so the canvas is 1080 x 2400 under Expand and 864 x 1920 under
  // Shrink.
  struct Case {
    int w, h;
    ScreenMatchMode mode;
    float scale;
  };
  const Case cases[] = {
      {540, 960, ScreenMatchMode::Expand, 0.5f},       {720, 1600, ScreenMatchMode::Expand, 720.0f / 1080},
      {1920, 1080, ScreenMatchMode::Expand, 1080.0f / 1920}, {540, 960, ScreenMatchMode::Shrink, 0.5f},
      {720, 1600, ScreenMatchMode::Shrink, 1600.0f / 1920},  {1920, 1080, ScreenMatchMode::Shrink, 1920.0f / 1080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mode " << int(c.mode));
    ui->SetScreenSize(c.w, c.h);
    canvas->screenMatchMode = c.mode;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    Vec2 size = canvas->size();
    // The slack of 0.1 absorbs float rounding on the side that should equal the reference exactly.
    if (c.mode == ScreenMatchMode::Expand) EXPECT_TRUE(size.x >= 1079.9f && size.y >= 1919.9f);
    else EXPECT_TRUE(size.x <= 1080.1f && size.y <= 1920.1f);
  }
}

// The width stays 1080, so the scale stays 1 and only the height grows. The node hangs from the
// top anchor by its centre, hence half its height of 80 is taken off the 100.
TEST_F(RectLayout, ScreenResizeKeepsAnchoredPosition) {
  GameObject* top = Node("top", nullptr, {{0, -100}, {200, 80}, {0.5f, 1}, {0.5f, 1}});
  auto* rt = top->GetComponent<RectTransform>();
  ui->UpdateLayout();
  ui->SetScreenSize(1080, 2340);
  ui->UpdateLayout();
  EXPECT_EQ(rt->anchoredPosition(), Vec2(0, -100));
  EXPECT_NEAR(rt->ScreenBounds().y, 100 - 40, 0.01f);  // still 100 below the top edge
}

// The panel is laid out once before it is moved, so the second layout has to take the new local
// position over instead of putting the panel back. With full-stretch anchors and a centred pivot,
// local and anchored position are the same number.
TEST_F(RectLayout, LocalPositionSetByATweenMovesTheAnchoredPosition) {
  GameObject* panel = Node("panel", nullptr, {{0, 0}, {0, 0}, {0, 0}, {1, 1}});
  ui->UpdateLayout();
  panel->transform()->SetLocalPosition({1080, 0, 0});  // a panel slid out to the right
  ui->UpdateLayout();
  auto* rt = panel->GetComponent<RectTransform>();
  EXPECT_EQ(rt->anchoredPosition(), Vec2(1080, 0));
  EXPECT_NEAR(rt->ScreenBounds().x, 1080, 0.01f);
}

TEST_F(RectLayout, ChildrenFollowParentSizeAnchorsRotationAndScale) {
  GameObject* parent = Node("parent", nullptr, {{0, 0}, {400, 200}});
  GameObject* child = Node("child", parent, {{0, 0}, {-100, 0}, {0, 0}, {1, 1}});  // 300 x 200
  auto* crt = child->GetComponent<RectTransform>();
  // The child spans its parent's width less 100: 400 - 100 = 300 here, and 600 - 100 = 500 once
  // the parent is widened. The size must follow without a layout call.
  EXPECT_EQ(crt->size(), Vec2(300, 200));
  parent->GetComponent<RectTransform>()->sizeDelta = {600, 200};
  EXPECT_EQ(crt->size(), Vec2(500, 200));

  parent->transform()->SetLocalScale({2, 2, 1});
  ui->UpdateLayout();
  // Scale changes the bounds on screen but not the size: 500 units doubled are 1000 pixels.
  EXPECT_NEAR(crt->ScreenBounds().width, 1000, 0.01f);

  // A quarter turn about z (anticlockwise seen on screen): the wide rect stands up.
  parent->transform()->SetLocalScale({1, 1, 1});
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  Rect r = crt->ScreenBounds();
  EXPECT_NEAR(r.width, 200, 0.01f);
  EXPECT_NEAR(r.height, 500, 0.01f);
  auto corners = crt->ScreenCorners();  // the rect's own top-left corner is now bottom-left on screen
  // From the centre, y up, the top-left corner is at -250, 100. A quarter turn maps x, y to -y, x,
  // giving -100, -250, and flipping y puts it at 440, 1210 on screen.
  EXPECT_NEAR(corners[0].x, 540 - 100, 0.01f);
  EXPECT_NEAR(corners[0].y, 960 + 250, 0.01f);
}

// The holder fills the canvas, so its bottom-right corner is at 1080, 1920. The tag's pivot is its
// own bottom-right corner, set 10 units in and 10 up, which puts its left at 1020 and its top at
// 1860. An offset resolved before the parent was known would miss this.
TEST_F(RectLayout, TemplateAnchoredPositionAppliesUnderTheFinalParent) {
  GameObject* holder = Node("holder", nullptr, {{0, 0}, {0, 0}, {0, 0}, {1, 1}});
  auto file = std::make_shared<TemplateFile>();
  file->file = "inline.json";
  file->root = Json::parse(R"({"name": "tag", "components": [{"type": "RectTransform",
      "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [50, 50],
      "anchoredPosition": [-10, 10]}]})");
  GameObject* go = Templates::Build(scene, file, file->root, "", holder->transform());
  ui->UpdateLayout();
  Rect r = go->GetComponent<RectTransform>()->ScreenBounds();
  EXPECT_NEAR(r.x, 1080 - 10 - 50, 0.01f);
  EXPECT_NEAR(r.y, 1920 - 10 - 50, 0.01f);
}

}  // namespace
}  // namespace tr::ui::test
