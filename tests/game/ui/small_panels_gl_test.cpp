// The mission, settings and lucky box award panels drawn by the real renderer over a sky colour.
// Needs a display (run under Xvfb); skipped without one. TR_UI_DUMP=dir keeps the pictures.
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/settings/setting_manager.h"
#include "tests/game/ui/small_panels_world.h"

#include <cstdlib>
#include <memory>

namespace tr::test {
namespace {

class SmallPanelsDrawn : public SmallPanelsWorld {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    try {
      WindowOptions wo;
      wo.hidden = true;
      wo.vsync = false;
      wo.width = 540;
      wo.height = 960;
      window = std::make_unique<Window>(wo);
    } catch (const std::exception& e) {
      GTEST_SKIP() << e.what();
    }
    SmallPanelsWorld::SetUp();
    renderer = std::make_unique<Renderer>();
    w = window->width();
    h = window->height();
    ui::UiSystem::Get(*SceneManager::current()).SetScreenSize(w, h);
    GameObject* sky = SceneManager::current()->CreateObject("Sky", canvas->transform());
    sky->AddComponent<ui::RectTransform>()->StretchToParent();
    sky->AddComponent<ui::Image>()->color = Color(0.31f, 0.64f, 0.88f, 1);
    sky->transform()->SetAsFirstSibling();
    CurrencyManager::SetCoinCount(12450);
    CurrencyManager::SetDiamondCount(85);
    UIManager::OpenPanel("CurrencyPanel");
  }
  // Draws the frame; the picture is kept under TR_UI_DUMP and its share of panel white returned.
  tr::Image Draw(const std::string& name) {
    UiDrawList list;
    ui::UiSystem::Get(*SceneManager::current()).BuildDrawList(list);
    renderer->Render(*SceneManager::current(), w, h);
    renderer->DrawUi(list, w, h);
    tr::Image pic = window->ReadPixels();
    if (const char* dir = std::getenv("TR_UI_DUMP")) WritePng(pic, std::string(dir) + "/" + name + ".png");
    return pic;
  }
  // Pixels that match `pred` in the rows [y0, y1) of the picture (fractions of its height).
  template <class P>
  int Count(const tr::Image& pic, float y0, float y1, P pred) {
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = 0; x < w; ++x) n += pred(&pic.pixels[(size_t(y) * w + x) * 4]);
    return n;
  }
  static bool Gold(const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; }
  static bool Green(const uint8_t* p) { return p[1] > 150 && p[0] < 140 && p[2] < 120; }
  static bool Purple(const uint8_t* p) { return p[0] > 100 && p[2] > 160 && p[1] < 110; }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  int w = 0, h = 0;
};

TEST_F(SmallPanelsDrawn, MissionPanelShowsRowsWithBarsAndTheDoneRowInGreen) {
  MissionCounter::SetJumpCount(3);
  Prefs::SetInt("missionStatus_2", 1);
  missionPanel->OpenAtTitle();
  Frames(40);
  tr::Image pic = Draw("mission_panel");
  // Rows fill the middle of the screen: the done row is green, the bars carry gold.
  EXPECT_GT(Count(pic, 0.3f, 0.75f, Green), w * 20);
  EXPECT_GT(Count(pic, 0.3f, 0.75f, Gold), 200);
}

// With all missions done and a video ready the rows move up for the refresh button: the
// countdown plate above them stays whole (its gold time shows, none of the rows' green covers it).
TEST_F(SmallPanelsDrawn, MissionRowsLeaveTheCountdownPlateWholeWithTheRefreshButton) {
  for (int s = 1; s <= 3; ++s) Prefs::SetInt("missionStatus_" + std::to_string(s), 1);
  LoadedRewardedVideo();
  missionPanel->OpenAtTitle();
  Frames(40);
  ASSERT_TRUE(missionPanel->ADToRefresh->gameObject()->activeInHierarchy());
  tr::Image pic = Draw("mission_panel_refresh");
  // The plate's rectangle in the picture (screen pixels, rows from the top as in the picture).
  ui::Rect plate =
      missionPanel->countTime->transform()->parent()->gameObject()->GetComponent<ui::RectTransform>()->ScreenBounds();
  int gold = 0, green = 0;
  for (int y = std::max(0, int(plate.y)); y < std::min(h, int(plate.y + plate.height)); ++y)
    for (int x = std::max(0, int(plate.x)); x < std::min(w, int(plate.x + plate.width)); ++x) {
      const uint8_t* p = &pic.pixels[(size_t(y) * w + x) * 4];
      gold += p[0] > 200 && p[1] > 180 && p[2] < 170 && p[0] - p[2] > 70;  // the time's pale gold
      green += Green(p);
    }
  EXPECT_GT(gold, 40) << "the time on the plate";
  EXPECT_EQ(green, 0) << "a done row over the plate";
}

// With no address set, the privacy button puts the shipped text on screen: lines of dark ink
// over the light board, all across the text's box.
TEST_F(SmallPanelsDrawn, ThePrivacyPolicyShowsAsText) {
  UIManager::OpenPanel("SettingPanel");
  Frames(40);
  ASSERT_TRUE(settings->PCPBtn->Click());
  Frames(40);
  ASSERT_TRUE(legal->is_active);
  tr::Image pic = Draw("privacy_policy");
  ui::Rect r = legal->body->rectTransform()->ScreenBounds();
  int ink = 0, light = 0, all = 0, inkRows = 0;
  for (int y = int(r.y); y < int(r.y + r.height); ++y) {
    int row = 0;
    for (int x = int(r.x); x < int(r.x + r.width); ++x, ++all) {
      const uint8_t* p = &pic.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const bool dark = p[0] < 110 && p[1] < 120 && p[2] < 150 && p[2] > p[0];
      ink += dark;
      row += dark;
      light += p[0] > 190 && p[1] > 190 && p[2] > 190;
    }
    inkRows += row > 3;
  }
  EXPECT_GT(light, all / 2) << "the board behind the text";
  EXPECT_GT(ink, all / 40) << "the letters";
  EXPECT_GT(inkRows, int(r.height) / 4) << "lines down the box";
}

TEST_F(SmallPanelsDrawn, SettingsShowTheSwitchesAsStored) {
  SettingManager::SetIsShake(false);
  SettingManager::SetIsHoldFree(true);
  UIManager::OpenPanel("SettingPanel");
  Frames(40);
  tr::Image pic = Draw("setting_panel");
  EXPECT_GT(Count(pic, 0.2f, 0.7f, Green), w * 3);
}

TEST_F(SmallPanelsDrawn, LuckyBoxClosedThenOpenWithItsCoins) {
  lucky->ADCoinMultiple = 3;
  lucky->gameBoxData.type = 1;
  lucky->gameBoxData.count = 150;
  lucky->hasPick = true;
  LoadedRewardedVideo();
  UIManager::OpenPanel("LuckyAwardPanel");
  Frames(10);
  tr::Image closed = Draw("lucky_box_closed");
  EXPECT_GT(Count(closed, 0.3f, 0.7f, Purple), w * 20);
  award->waitToTap->Click();
  ASSERT_TRUE(RunUntil([&] { return award->boxOpened(); }));
  Frames(100);
  tr::Image open = Draw("lucky_box_open");
  EXPECT_GT(Count(open, 0.2f, 0.4f, Gold), 500);  // the coin and its count above the box
  EXPECT_GT(Count(open, 0.65f, 0.85f, Green), w * 10);  // the video offer
}

}  // namespace
}  // namespace tr::test
