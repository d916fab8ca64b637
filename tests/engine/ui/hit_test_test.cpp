#include "ui_fixture.h"

#include <functional>

namespace tr::ui::test {
namespace {

// A panel with two overlapping buttons, the second with a label child and an icon child:
//   panel (600x600 at the centre)
//     a      (200x200 at -50,0)
//     b      (200x200 at +50,0), later sibling over a
//       icon (80x80 at b's centre)
//       label (a text, no raycast target by default)
class HitTest : public UiFixture {
 public:
  void SetUp() override {
    UiFixture::SetUp();
    panel = ImageNode("panel", nullptr, {{0, 0}, {600, 600}});
    a = ImageNode("a", panel->gameObject(), {{-50, 0}, {200, 200}});
    b = ImageNode("b", panel->gameObject(), {{50, 0}, {200, 200}});
    icon = ImageNode("icon", b->gameObject(), {{0, 0}, {80, 80}});
    label = Node("label", b->gameObject(), {{0, 0}, {200, 200}})->AddComponent<Text>();
  }
  Image *panel, *a, *b, *icon;
  Text* label;
};

struct HitCase {
  const char* what;
  std::function<void(HitTest&)> change;
  Vec2 at;  // canvas units
  const char* expected;
};

TEST_F(HitTest, PicksTheTopmostRaycastTarget) {
  const HitCase cases[] = {
      {"later sibling over earlier", [](HitTest&) {}, {-30, 0}, "b"},
      {"only the earlier sibling there", [](HitTest&) {}, {-120, 0}, "a"},
      {"child over its parent", [](HitTest&) {}, {50, 0}, "icon"},
      {"parent where no child is", [](HitTest&) {}, {0, 250}, "panel"},
      {"nothing outside every rect", [](HitTest&) {}, {400, 0}, ""},
      {"raycastTarget off passes through", [](HitTest& t) { t.icon->raycastTarget = false; }, {50, 0}, "b"},
      {"a text can be made a target", [](HitTest& t) { t.label->raycastTarget = true; }, {50, 0}, "label"},
      {"inactive object passes through", [](HitTest& t) { t.icon->gameObject()->SetActive(false); }, {50, 0}, "b"},
      {"inactive parent hides its children", [](HitTest& t) { t.b->gameObject()->SetActive(false); }, {50, 0}, "a"},
      {"disabled image passes through", [](HitTest& t) { t.icon->SetEnabled(false); }, {50, 0}, "b"},
      {"group that does not block passes through its subtree",
       [](HitTest& t) { t.b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {50, 0}, "a"},
      {"a blocking group is hit as usual",
       [](HitTest& t) { t.b->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; }, {50, 0}, "icon"},
      {"sibling order changed at run time", [](HitTest& t) { t.a->transform()->SetAsLastSibling(); }, {-30, 0}, "a"},
      {"scaled to nothing is not hit",
       [](HitTest& t) { t.b->transform()->SetLocalScale({0, 0, 0}); }, {-30, 0}, "a"},
      {"a mask hides the children outside it",
       [](HitTest& t) {
         t.b->gameObject()->AddComponent<Mask>();
         t.icon->rectTransform()->SetAnchoredPosition({80, 0});  // its right half sticks out of b
       },
       {160, 0}, "panel"},
      {"inside the mask the child is hit",
       [](HitTest& t) {
         t.b->gameObject()->AddComponent<Mask>();
         t.icon->rectTransform()->SetAnchoredPosition({80, 0});
       },
       {120, 0}, "icon"},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    scene.DestroyImmediate(canvas->gameObject());
    SetUp();
    c.change(*this);
    EXPECT_EQ(HitName(Screen(c.at)), c.expected);
  }
}

TEST_F(HitTest, HigherSortOrderCanvasIsHitFirstWhateverItsPlaceInTheScene) {
  GameObject* top = scene.CreateObject("Overlay");
  top->AddComponent<RectTransform>();
  auto* overlay = top->AddComponent<Canvas>();
  ImageNode("cover", top, {{0, 0}, {1080, 1920}});
  EXPECT_EQ(HitName(Screen({-120, 0})), "cover");  // same order: the later canvas is on top
  canvas->sortOrder = 5;
  EXPECT_EQ(HitName(Screen({-120, 0})), "a");
  overlay->sortOrder = 10;
  EXPECT_EQ(HitName(Screen({-120, 0})), "cover");
}

TEST_F(HitTest, RotatedNodesAreHitInsideTheirTurnedRect) {
  // A 300x40 bar turned a quarter: it now covers a tall thin strip.
  Image* bar = ImageNode("bar", nullptr, {{0, 600}, {300, 40}});
  bar->transform()->SetLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(HitName(Screen({0, 600 + 140})), "bar");
  EXPECT_EQ(HitName(Screen({140, 600})), "");
  // Turned edge-on about y it has no area left.
  bar->transform()->SetLocalEulerAngles({0, 90, 0});
  EXPECT_EQ(HitName(Screen({0, 600})), "");
}

}  // namespace
}  // namespace tr::ui::test
