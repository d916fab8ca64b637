// The promotion and rating views drawn by the real renderer: the splash picture under its
// countdown, a page of cards playing an encoded clip, and both pages of the rating panel. Needs
// a display (run under Xvfb), skipped without one; TR_VIEW_DUMP names a folder for the pictures.
#include "engine/net/crypto.h"
#include "engine/render/register.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"
#include "game/promo/register.h"
#include "game/promo/splash_manager.h"
#include "game/promo/video_cards.h"
#include "game/rating/rate_panel.h"
#include "tests/game/promo/promo_world.h"
#include "tests/support/gl_window.h"
#include "tests/support_video/test_clip.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tr::test {
namespace {

namespace fs = std::filesystem;

// A short MPEG-4 clip of a bar sweeping over a gradient; false without an encoder.
bool WriteClip(const std::string& path) {
  // Twenty frames of 128 by 128, painted one at a time by the callback below.
  TestClipSpec spec;
  spec.width = spec.height = 128;
  spec.frames = 20;
  spec.paint = [](int i, YuvFrame& f) {
    // Full-size brightness plane. The bar is centred on column i * 6 and covers the columns less
    // than 12 away: 0 to 11 in frame 0, 103 to 125 in frame 19. The background runs from 40 in the
    // top row to 167 in the last, which fits a byte and stays darker than the bar's 235.
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) f.y[y * f.yStride + x] = uint8_t(abs(x - i * 6) < 12 ? 235 : 40 + y);
    // The colour planes have half the width and height, here 64 by 64. Rows are stepped by each
    // plane's own stride, which may be larger than its width. The values stay within a byte: u
    // goes from 90 to 153, v from 170 down to 107.
    for (int y = 0; y < f.height / 2; ++y)
      for (int x = 0; x < f.width / 2; ++x) {
        f.u[y * f.uStride + x] = uint8_t(90 + x);
        f.v[y * f.vStride + x] = uint8_t(170 - y);
      }
  };
  return WriteTestClip(path, spec);
}

class ViewsInWindow : public PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    TestWindow t = OpenTestWindow();
    // Skipping here leaves SetUp at once and the test body does not run, but TearDown still does,
    // with both pointers null.
    if (!t.window) GTEST_SKIP() << t.skipReason;
    window = std::move(t.window);
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterPromoComponents();
    SceneManager::AddSystemInstaller([](Scene& s) { ui::UiSystem::Install(s); });
    // The scene that the splash goes on to has to exist under index 1.
    SceneManager::Register(1, {"game", nullptr, [](Scene& s) { s.CreateObject("GameRoot"); }});
    StartHost();
  }
  void TearDown() override {
    // The renderer goes before the window, as it draws with the window's graphics context.
    renderer.reset();
    window.reset();
    PromoWorld::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Each frame is 0.05 s of game time, so Frames(12) is 0.6 s. The short real sleep gives
      // background threads a chance to run between frames.
      SceneManager::RunFrame(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Draws the current scene's UI and answers the picture (saved when asked to).
  tr::Image Draw(const std::string& name) {
    // Made on the first drawing, when the window is sure to exist, and kept for the later ones of
    // the same test.
    if (!renderer) renderer = std::make_unique<Renderer>();
    int w = window->width(), h = window->height();
    auto& ui = ui::UiSystem::Get(*SceneManager::current());
    // The size must be set before the draw list is built, so that the interface is laid out for
    // this window. The boxes that At() reads afterwards then match the picture's pixels.
    ui.SetScreenSize(w, h);
    UiDrawList list;
    ui.BuildDrawList(list);
    // The scene is drawn first and the interface over it; the pixels are read only after both.
    renderer->Render(*SceneManager::current(), w, h);
    renderer->DrawUi(list, w, h);
    tr::Image img = window->ReadPixels();
    if (const char* dir = std::getenv("TR_VIEW_DUMP"))
      stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), img.width, img.height, 4, img.pixels.data(),
                     img.width * 4);
    return img;
  }
  // The colour at a point of a rect transform's screen box (fractions across it).
  static std::array<int, 3> At(const tr::Image& img, ui::RectTransform* rt, float fx = 0.5f, float fy = 0.5f) {
    ui::Rect r = rt->ScreenBounds();
    // The box is used directly as pixel coordinates, four bytes to a pixel. The point must lie
    // inside the picture, since the index is not checked; a fraction of 1 would already fall just
    // past the box.
    int x = int(r.x + r.width * fx), y = int(r.y + r.height * fy);
    const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
  }

  // Declared before the renderer so that it is also destroyed after it.
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(ViewsInWindow, SplashWithItsCountdown) {
  std::vector<uint8_t> px(270 * 480 * 4);
  // One flat opaque orange, so the later check does not depend on how the picture is scaled.
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 240, px[i + 1] = 120, px[i + 2] = 30, px[i + 3] = 255;
  std::string file = dir.File("splash.png");
  ASSERT_TRUE(stbi_write_png(file.c_str(), 270, 480, 4, px.data(), 270 * 4));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  cloud[CloudHelper::kSplashEnabled] = "1";
  // Which of the three values is used depends on the screen's width, so all of them name the same
  // picture.
  for (const char* k : {CloudHelper::kSplashImageSmall, CloudHelper::kSplashImageMedium, CloudHelper::kSplashImageLarge})
    cloud[k] = "https://example.com/s.png&" + net::Md5Hex(bytes);
  SceneManager::LoadScene(SplashManager::kSceneIndex);
  Frames(2);
  ASSERT_TRUE(SplashManager::Instance && SplashManager::Instance->staying());
  tr::Image img = Draw("splash");
  auto c = At(img, SplashManager::Instance->splashImage->rectTransform(), 0.3f, 0.5f);
  // A margin of 8 levels allows for small rounding on the way through scaling and drawing.
  EXPECT_NEAR(c[0], 240, 8);
  EXPECT_NEAR(c[1], 120, 8);
}

TEST_F(ViewsInWindow, APageOfPlayingCards) {
  fs::create_directories(dir.File("Videos"));
  std::string tmp = dir.File("clip.mp4");
  if (!WriteClip(tmp)) GTEST_SKIP() << "no MPEG-4 encoder";
  std::ifstream in(tmp, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string key = net::Md5Hex(bytes);
  // The clip can get its final name only now, because the name is the digest of the encoded bytes.
  fs::rename(tmp, dir.File("Videos/" + key + ".mp4"));
  nlohmann::json card{{"video_url", "https://example.com/a.mp4&" + key},
                      {"pkg_url", "market://details?id=com.other.game"},
                      {"text_title", "Other Game"},
                      {"package_name", "com.other.game"}};
  std::ofstream(dir.File("sqcard.json"))
      << nlohmann::json{{"enable", 1}, {"intervalTimes", 0}, {"label", "cards"}, {"cards", {card}}}.dump();
  GameObject* cards = Templates::Instantiate(*SceneManager::current(), "UI/VideoCards");
  // One frame lets the page start before it is told to play; the six after PlayVideo give the
  // players 0.3 s to get going.
  Frames(1);
  auto* page = cards ? cards->GetComponentInChildren<VideoCanvasController>(true) : nullptr;
  ASSERT_NE(page, nullptr);
  page->PlayVideo(1);
  Frames(6);
  for (auto* c : page->VideoPlayers[1]) {
    EXPECT_TRUE(c->VideoContent->activeSelf());
    EXPECT_TRUE(c->player->isPlaying());
  }
  Draw("cards");
}

TEST_F(ViewsInWindow, RatingPanelBothPages) {
  ASSERT_TRUE(RatePanelController::ShowPanel(nullptr, nullptr, nullptr, nullptr));
  // 0.6 s of game time passes before the panel's pixels are looked at.
  Frames(12);
  auto* panel = SceneManager::current()->FindObjectOfType<RatePanelController>();
  ASSERT_NE(panel, nullptr);
  tr::Image first = Draw("rate_panel");
  auto like = At(first, panel->LikeButton->gameObject()->GetComponent<ui::RectTransform>(), 0.5f, 0.9f);
  EXPECT_GT(like[1], like[0]);  // the green like button
  panel->DisLikeButton->Click();
  Frames(16);
  // The index counts from zero, and the same index is used below to find the star that must be
  // lit.
  StarsController::Instance->Click(2);
  panel->SuggestionText->SetText("More tracks with loops, please!");
  panel->EmailText->SetText("player@example.com");
  Frames(1);
  tr::Image second = Draw("rate_suggestion");
  auto star = At(second, StarsController::Instance->stars[2]->rectTransform());
  EXPECT_GT(star[0], 150);  // a lit star

  // No service address is set here: sending puts the note where the button was.
  panel->SendButton->Click();
  // The note may appear some frames after the click, so this waits for it, up to 200 frames or 10
  // s of game time, and stops as soon as it shows.
  for (int i = 0; i < 200 && !panel->noticeShown(); ++i) Frames(1);
  ASSERT_TRUE(panel->noticeShown());
  Frames(1);
  tr::Image third = Draw("rate_not_sent");
  ui::Rect r = panel->Notice->rectTransform()->ScreenBounds();
  // Counts over the note's whole box. Letters have soft edges, so pixels are sorted by loose
  // colour limits and compared with a count rather than matched exactly; a pixel that fits neither
  // limit is left out.
  int yellow = 0, blue = 0;
  for (int y = int(r.y); y < int(r.y + r.height); ++y)
    for (int x = int(r.x); x < int(r.x + r.width); ++x) {
      const uint8_t* p = &third.pixels[(size_t(y) * third.width + x) * 4];
      yellow += p[0] > 200 && p[1] > 170 && p[2] < 170;
      blue += p[2] > 180 && p[0] < 120;
    }
  EXPECT_GT(yellow, 150) << "the note's letters";
  EXPECT_LT(blue, 50) << "the send button is gone";
}

}  // namespace
}  // namespace tr::test
