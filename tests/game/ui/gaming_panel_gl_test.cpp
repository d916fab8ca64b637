// The race HUD drawn by the real renderer over a sky colour: FLIP BOOST at its brightest with the
// place and the progress, then the revive prompt over the dimmed race. Needs a display (run
// under Xvfb); skipped without one. TR_UI_DUMP=dir keeps the pictures.
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/ui/home_world.h"
#include "tests/support/gl_window.h"

#include <cstdlib>

namespace tr::test {
namespace {

class HudPicture : public HomeWorld {
 protected:
  tr::Image Draw(Window& window, Renderer& renderer, const char* dumpName) {
    int w = window.width(), h = window.height();
    UiDrawList list;
    ui::UiSystem::Get(scene()).BuildDrawList(list);
    renderer.Render(scene(), w, h);
    renderer.DrawUi(list, w, h);
    tr::Image pic = window.ReadPixels();
    if (const char* dir = std::getenv("TR_UI_DUMP")) WritePng(pic, std::string(dir) + "/" + dumpName);
    return pic;
  }
  // Pixels of a band of rows (fractions of the height from the top) that satisfy `pred`.
  template <class P> static int Count(const tr::Image& pic, float top, float bottom, P pred) {
    int n = 0;
    for (int y = int(pic.height * top); y < int(pic.height * bottom); ++y)
      for (int x = 0; x < pic.width; ++x) n += pred(&pic.pixels[(size_t(y) * pic.width + x) * 4]);
    return n;
  }
};

TEST_F(HudPicture, BoostTextPlaceAndProgressThenTheRevivePrompt) {
  TestWindow t = OpenTestWindow();
  if (!t.window) GTEST_SKIP() << t.skipReason;
  std::unique_ptr<Window> window = std::move(t.window);
  Renderer renderer;
  const int w = window->width(), h = window->height();
  ui::UiSystem::Get(scene()).SetScreenSize(w, h);
  GameObject* sky = Node("Sky", nullptr);
  sky->GetComponent<ui::RectTransform>()->StretchToParent();
  sky->AddComponent<ui::Image>()->color = Color(0.31f, 0.64f, 0.88f, 1);
  ASSERT_TRUE(home->startBtn->Click());
  Seconds(1.1f);  // the home panel has slid away
  hud->SetProcessBar(0.6f);
  hud->SetRanking(2);
  hud->ShowBoostText(3);
  float best = 0;
  for (int i = 0; i < 25 && hud->boostText->alpha() < 0.95f; ++i) {
    Frame();
    best = hud->boostText->alpha();
  }
  ASSERT_GE(best, 0.95f);
  tr::Image boost = Draw(*window, renderer, "hud_boost.png");
  // The boost text's band (the upper third) holds its yellow letters and dark red outline; the
  // sky alone has neither.
  auto yellow = [](const uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[2] < 110; };
  auto outline = [](const uint8_t* p) { return p[0] > 100 && p[1] < 60 && p[2] < 40; };
  EXPECT_GT(Count(boost, 0.22f, 0.36f, yellow), w * 4);
  EXPECT_GT(Count(boost, 0.22f, 0.36f, outline), w * 2);
  // The progress bar's green along the top.
  auto green = [](const uint8_t* p) { return p[1] > 180 && p[0] < 160 && p[2] < 120; };
  EXPECT_GT(Count(boost, 0.08f, 0.16f, green), w);

  hud->ShowRebornTipText();
  Frame();
  tr::Image prompt = Draw(*window, renderer, "hud_revive.png");
  Time::SetTimeScale(1);
  // Dimmed: the sky in the lower half is darker than before; the hint's white letters show.
  auto bright = [](const uint8_t* p) { return p[2] > 200; };
  EXPECT_LT(Count(prompt, 0.6f, 0.9f, bright), Count(boost, 0.6f, 0.9f, bright) / 2);
  auto white = [](const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
  EXPECT_GT(Count(prompt, 0.36f, 0.46f, white), w * 2);
}

}  // namespace
}  // namespace tr::test
