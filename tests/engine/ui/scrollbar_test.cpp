#include "ui_fixture.h"

#include <limits>

namespace tr::ui::test {
namespace {

class ScrollbarDisplay : public UiFixture {};

TEST_F(ScrollbarDisplay, HandleShowsValueAndSizeAlongItsDirection) {
  GameObject* track = Node("track", nullptr, {{0, 0}, {1000, 40}});
  GameObject* handle = Node("handle", track, {{0, 0}, {0, 0}});
  auto* bar = track->AddComponent<Scrollbar>();
  bar->handleRect = handle->GetComponent<RectTransform>();
  auto* h = bar->handleRect;
  struct Case {
    ScrollDirection dir;
    float value, size;
    Vec2 min, max;
  } cases[] = {
      {ScrollDirection::LeftToRight, 0.5f, 0.2f, {0.4f, 0}, {0.6f, 1}},
      {ScrollDirection::LeftToRight, 0, 0.25f, {0, 0}, {0.25f, 1}},
      {ScrollDirection::LeftToRight, 1, 0.25f, {0.75f, 0}, {1, 1}},
      {ScrollDirection::RightToLeft, 0, 0.25f, {0.75f, 0}, {1, 1}},
      {ScrollDirection::BottomToTop, 1, 0.5f, {0, 0.5f}, {1, 1}},
      {ScrollDirection::TopToBottom, 1, 0.5f, {0, 0}, {1, 0.5f}},
      {ScrollDirection::LeftToRight, 7, -3, {1, 0}, {1, 1}},  // clamped: value 1, size 0
  };
  for (auto& c : cases) {
    bar->direction = c.dir;
    bar->SetSize(c.size);
    bar->SetValue(c.value);
    EXPECT_NEAR(h->anchorMin.x, c.min.x, 1e-6f);
    EXPECT_NEAR(h->anchorMin.y, c.min.y, 1e-6f);
    EXPECT_NEAR(h->anchorMax.x, c.max.x, 1e-6f);
    EXPECT_NEAR(h->anchorMax.y, c.max.y, 1e-6f);
  }
  // The garage divides by the item count less one; a lone item gives NaN and shows at 0.
  bar->direction = ScrollDirection::LeftToRight;
  bar->SetSize(0.2f);
  bar->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(bar->value(), 0);
  // On screen: value 0.5, size 0.2 of a 1000-wide track is the 200 in its middle.
  bar->SetValue(0.5f);
  Rect r = h->ScreenBounds();
  EXPECT_NEAR(r.x, 540 - 100, 0.01f);
  EXPECT_NEAR(r.width, 200, 0.01f);
}

}  // namespace
}  // namespace tr::ui::test
