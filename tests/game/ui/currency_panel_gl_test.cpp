// The currency bar drawn by the real renderer over a sky colour, mid-gain with its icons in the
// air. Needs a display (run under Xvfb); skipped without one. TR_UI_DUMP=dir keeps the picture.
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/prefab.h"
#include "engine/ui/image.h"
#include "game/shared/global_util.h"
#include "game/ui/currency_panel.h"
#include "game/ui/register.h"
#include "tests/game/ui/panel_world.h"
#include "tests/support/gl_window.h"

#include <cstdlib>

namespace tr::test {
namespace {

TEST_F(PanelWorld, CurrencyBarDrawsItsCountsAndFlyingIcons) {
  TestWindow t = OpenTestWindow();
  if (!t.window) GTEST_SKIP() << t.skipReason;
  std::unique_ptr<Window> window = std::move(t.window);
  Renderer renderer;
  int w = window->width(), h = window->height();
  ui::UiSystem& ui = ui::UiSystem::Get(scene());
  ui.SetScreenSize(w, h);
  GlobalUtil::SetDevRun(false);
  RegisterUiPanelComponents();
  CurrencyManager::SetCoinCount(12450);
  CurrencyManager::SetDiamondCount(85);
  GameObject* sky = Node("Sky", nullptr);
  sky->GetComponent<ui::RectTransform>()->StretchToParent();
  sky->AddComponent<ui::Image>()->color = Color(0.31f, 0.64f, 0.88f, 1);
  GameObject* go = Templates::Instantiate(scene(), "UI/CurrencyPanel", canvas->transform());
  auto* bar = go->GetComponent<CurrencyPanel>();
  Manager({bar});
  UIManager::OpenPanel("CurrencyPanel");
  Frame();
  CurrencyManager::SetCoinCount(13250);
  bar->SetCoinWithEffect(12450, 13250);
  Frames(20);  // icons scattered, resting before they fly in
  ASSERT_TRUE(bar->isFlyingCoin());

  UiDrawList list;
  ui.BuildDrawList(list);
  renderer.Render(scene(), w, h);
  renderer.DrawUi(list, w, h);
  tr::Image pic = window->ReadPixels();
  if (const char* dir = std::getenv("TR_UI_DUMP")) WritePng(pic, std::string(dir) + "/currency_bar.png");

  // The bar's dark plates cover the top strip; the middle shows the yellow of coins in the air.
  auto px = [&](int x, int y) { return &pic.pixels[(size_t(y) * w + x) * 4]; };
  auto strip = [&](int y0, int y1, auto pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) n += pred(px(x, y));
    return n;
  };
  int dark = strip(int(h * 0.03f), int(h * 0.07f), [](const uint8_t* p) { return p[2] < 170; });
  int gold = strip(int(h * 0.35f), int(h * 0.65f), [](const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; });
  EXPECT_GT(dark, w * 6);  // the sky alone has none
  EXPECT_GT(gold, 200);
}

}  // namespace
}  // namespace tr::test
