// The tutorial's waits drawn by the real renderer over the race: the dimming darkens the whole
// picture, the hint's white letters stand out in the upper half, and in front of a wall the
// finger is drawn below. Needs a display (run under Xvfb); skipped without one. TR_UI_DUMP=dir
// keeps the pictures.
#include "engine/ui/canvas.h"
#include "tests/game/tutorial/tutorial_world.h"
#include "tests/support/gl_window.h"

#include <cstdlib>

namespace tr::test {
namespace {

class GuideView : public GuidedRace {
 protected:
  struct Look {
    double brightness = 0;  // mean of r, g, b over the picture, 0..255
    int whiteTop = 0;       // near-white pixels in the upper half
    int skinBottom = 0;     // the finger's skin colour in the lower half
  };
  Look Draw(const char* dumpName) {
    const int w = window->width(), h = window->height();
    ui::UiSystem& ui = ui::UiSystem::Get(*SceneManager::current());
    ui.SetScreenSize(w, h);
    Frame();  // laid out for this window
    UiDrawList list;
    ui.BuildDrawList(list);
    renderer->Render(*SceneManager::current(), w, h);
    renderer->DrawUi(list, w, h);
    tr::Image pic = window->ReadPixels();
    if (const char* dir = std::getenv("TR_UI_DUMP")) WritePng(pic, std::string(dir) + "/" + dumpName);
    Look l;
    double sum = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &pic.pixels[(size_t(y) * w + x) * 4];
        sum += (p[0] + p[1] + p[2]) / 3.0;
        if (y < h / 2 && p[0] > 235 && p[1] > 235 && p[2] > 235) ++l.whiteTop;
        if (y > h / 2 && p[0] > 230 && p[1] > 160 && p[1] < 230 && p[2] > 110 && p[2] < 200 && p[0] > p[2] + 40)
          ++l.skinBottom;
      }
    l.brightness = sum / (double(w) * h);
    return l;
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(GuideView, TheWaitsDimTheRaceAndShowTheirHints) {
  TestWindow t = OpenTestWindow(540, 960);
  if (!t.window) GTEST_SKIP() << t.skipReason;
  window = std::move(t.window);
  renderer = std::make_unique<Renderer>();

  Hold();
  Seconds(1.5);  // driving, nothing waits
  ASSERT_FALSE(frozen());
  const Look running = Draw("guide_running.png");

  Release();
  Seconds(1.2);  // "Hold to move", dimmed all the way
  ASSERT_TRUE(frozen());
  const Look hold = Draw("guide_hold.png");
  EXPECT_LT(hold.brightness, running.brightness * 0.5);
  EXPECT_GT(hold.whiteTop, 400);

  SkipPhase();
  auto* side = dynamic_cast<GuidePhase_SideMoveGuide*>(phase());
  ASSERT_NE(side, nullptr);
  Place(Vec3(0, 1, side->zTip[0] + 5));
  Frames(40);  // dimmed, the finger half way along its slide
  ASSERT_EQ(Player::awaitedFinger, FingerWait::DragLeft);
  const Look dodge = Draw("guide_dodge.png");
  EXPECT_LT(dodge.brightness, running.brightness * 0.6);
  EXPECT_GT(dodge.whiteTop, 400);
  EXPECT_GT(dodge.skinBottom, 300);
  // Coin sparkles share the skin's colour, so the running race is the finger's baseline.
  EXPECT_GT(dodge.skinBottom, running.skinBottom + 300);

  Hold(-200);
  Frames(3);
  SkipPhase();
  Hold();
  Place(Vec3(0, 10, phase()->transform()->position().z - 40), Vec3(170, 0, 0), Vec3(0, 0, 20));
  Frames(70);  // upside down, held: "Release now"
  ASSERT_EQ(Player::awaitedFinger, FingerWait::Release);
  const Look release = Draw("guide_release.png");
  EXPECT_LT(release.brightness, running.brightness * 0.6);
  EXPECT_GT(release.whiteTop, 400);
}

}  // namespace
}  // namespace tr::test
