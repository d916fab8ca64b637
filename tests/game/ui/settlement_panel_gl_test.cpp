// The result panel of the real game scene drawn by the real renderer: the first place's crown.
// Needs a display (run under Xvfb); skipped without one. TR_UI_DUMP=dir keeps the pictures.
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/game/ui/result_world.h"
#include "tests/support/gl_window.h"

#include <cstdlib>

namespace tr::test {
namespace {

class ResultPicture : public ResultWorld {
 protected:
  void SetUp() override {
    TestWindow t = OpenTestWindow(540, 960);
    if (!t.window) GTEST_SKIP() << t.skipReason;
    window = std::move(t.window);
    ResultWorld::SetUp();
    renderer = std::make_unique<Renderer>();
    ui::UiSystem::Get(*SceneManager::current()).SetScreenSize(window->width(), window->height());
  }
  tr::Image Draw(const std::string& name) {
    Scene& s = *SceneManager::current();
    const int w = window->width(), h = window->height();
    UiDrawList list;
    ui::UiSystem::Get(s).BuildDrawList(list);
    renderer->Render(s, w, h);
    renderer->DrawUi(list, w, h);
    tr::Image pic = window->ReadPixels();
    if (const char* dir = std::getenv("TR_UI_DUMP")) WritePng(pic, std::string(dir) + "/" + name + ".png");
    return pic;
  }
  static const uint8_t* At(const tr::Image& pic, int x, int y) { return &pic.pixels[(size_t(y) * pic.width + x) * 4]; }
  static bool Gold(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 120; }
  // Separate runs of pixels satisfying `pred` along row y, from x0 to x1.
  template <class P>
  static int Runs(const tr::Image& pic, int y, int x0, int x1, P pred) {
    int runs = 0;
    bool in = false;
    for (int x = std::max(0, x0); x < std::min(pic.width, x1); ++x) {
      bool on = pred(At(pic, x, y));
      runs += on && !in;
      in = on;
    }
    return runs;
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

// A first place shows a gold crown with three peaks beside the place: a plain dot has one
// blob and no gold.
TEST_F(ResultPicture, FirstPlaceWearsAGoldCrownWithThreePeaks) {
  GameManager::playerRanking = [] { return 1; };
  RaceAndEnd(true, 0, /*pastReviveLine=*/false);
  ThroughEndDelay();
  UntilResult();
  ASSERT_TRUE(Shown(result->rankingWithIcon));
  FramesUntil([this] { return Shown(result->caidDai); }, 120);
  Transform* crown = result->rankingWithIcon->transform()->Find("Crown");
  ASSERT_NE(crown, nullptr);
  tr::Image pic = Draw("result_first_place");
  ui::Rect r = crown->gameObject()->GetComponent<ui::RectTransform>()->ScreenBounds();
  ASSERT_GT(r.width, 30);
  SCOPED_TRACE(testing::Message() << "crown at " << r.x << "," << r.y << " " << r.width << "x" << r.height);
  int gold = 0;
  for (int y = int(r.y); y < int(r.y + r.height); ++y)
    for (int x = int(r.x); x < int(r.x + r.width); ++x) gold += Gold(At(pic, x, y));
  EXPECT_GT(gold, int(r.width * r.height * 0.25f));
  // Across the peaks, above the valleys between them.
  EXPECT_EQ(Runs(pic, int(r.y + r.height * 0.36f), int(r.x), int(r.x + r.width), Gold), 3);
  // Below the valleys the crown is one piece.
  EXPECT_EQ(Runs(pic, int(r.y + r.height * 0.6f), int(r.x), int(r.x + r.width), Gold), 1);
}

}  // namespace
}  // namespace tr::test
