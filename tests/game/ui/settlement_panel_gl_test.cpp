// The end of a race in the real game scene drawn by the real renderer: nothing of the race HUD
// or of the cars' place labels under the revive offer and the result, the first place's crown,
// and the promotion video in its card with the promoted game's title.
// Needs a display (run under Xvfb); skipped without one. TR_UI_DUMP=dir keeps the pictures.
#include "engine/net/crypto.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/promo/cloud_helper.h"
#include "game/promo/native_video.h"
#include "tests/game/ui/result_world.h"
#include "tests/support/gl_window.h"
#include "tests/support_video/test_clip.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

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

// Each screen is drawn, then drawn again without the HUD and the labels at all: a pixel that
// changes is something of the race showing through the screen's shade.
TEST_F(ResultPicture, NothingOfTheHudNorThePlaceLabelsIsDrawnUnderTheReviveOfferAndTheResult) {
  for (bool revive : {true, false}) {
    SCOPED_TRACE(revive ? "revive offer" : "result");
    if (revive) LoadedRewardedVideo();
    result->exteraRewardWeight = {0, 0, 0};
    gm().OnGameStart();
    Frames(30);
    ASSERT_GT(PlaceLabelsShown(), 0);
    if (revive) car()->transform()->SetPosition(Vec3(0, 2, field().zReborn + 30));
    gm().OnGameEnd(false);
    ThroughEndDelay();
    if (revive) {
      ASSERT_TRUE(reborn->is_active);
      FramesUntil([this] { return reborn->startCountDown; }, 100);
    } else {
      UntilResult();
      UntilCollect();
    }
    tr::Image shown = Draw(revive ? "revive_offer" : "result_crash");
    GamingPanel::Get()->gameObject()->SetActive(false);
    for (Vehicles* v : SceneManager::current()->FindObjectsOfType<Vehicles>()) {
      if (v->ranking) v->ranking->gameObject()->SetActive(false);
      if (v->crown) v->crown->SetActive(false);
    }
    tr::Image bare = Draw(revive ? "revive_offer_bare" : "result_crash_bare");
    int changed = 0;
    for (size_t i = 0; i + 3 < shown.pixels.size(); i += 4)
      for (int k = 0; k < 3; ++k)
        if (std::abs(int(shown.pixels[i + k]) - int(bare.pixels[i + k])) > 6) {
          ++changed;
          break;
        }
    EXPECT_EQ(changed, 0);
    if (!revive) break;
    // The offer declined: the race ends as a crash and the next one is prepared.
    GamingPanel::Get()->gameObject()->SetActive(true);
    reborn->OnClosBtnClick();
    UntilResult();
    result->OnCollectBtnClick();
    FramesUntil([] { return GameManager::isOutOfGame; }, 600);
    Frames(2);
  }
}

// A first place shows a gold crown with three peaks beside the place: a plain dot has one
// blob and no gold.
TEST_F(ResultPicture, FirstPlaceWearsAGoldCrownWithThreePeaks) {
  RaceAndEnd(true, 0, /*pastReviveLine=*/false);
  EndInPlace(1);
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

// A promotion video comes in a card: the video, the game's title under it in white and a yellow
// "AD" tag, not a bare square in the corner.
TEST_F(ResultPicture, ThePromotionVideoComesInItsCardWithTheGamesTitle) {
  NativeVideoController* video = result->nativeVideo;
  ASSERT_TRUE(video && video->frame && video->title);
  const std::string folder = dir.File("Videos/Native");
  std::filesystem::create_directories(folder);
  TestClipSpec spec;
  spec.width = spec.height = 128;
  spec.frames = 60;
  spec.paint = [](int, YuvFrame& f) { f.FillRgb(40, 200, 90); };
  const std::string tmp = folder + "/clip.tmp";
  if (!WriteTestClip(tmp, spec)) GTEST_SKIP() << "no MPEG-4 encoder";
  const std::string key = *net::Md5HexOfFile(tmp);
  std::filesystem::rename(tmp, folder + "/" + key + ".mp4");
  const std::map<std::string, std::string> cloud = {
      {VideoCloudAttributeMessage::Key::Switch, "1"},
      {VideoCloudAttributeMessage::Key::Page, std::to_string(SettlementPanel::kNativeVideoPage)},
      {VideoCloudAttributeMessage::Key::VideoList, "https://example.com/a.mp4&" + key},
      {VideoCloudAttributeMessage::Key::Packages, "com.other.game"},
      {VideoCloudAttributeMessage::Key::Titles, "Sky Hopper"},
      {VideoCloudAttributeMessage::Key::LinkTemplate, "market://details?id=&referrer=utm_source%3D"}};
  CloudHelper::SetSource([cloud](const std::string& k, const std::string& def) {
    auto it = cloud.find(k);
    return it == cloud.end() ? def : it->second;
  });
  VideoCloudAttributeMessage::Reset();
  result->exteraRewardWeight = {0, 0, 0};
  RaceAndEnd(true, 0, /*pastReviveLine=*/false);
  EndInPlace(2);
  ThroughEndDelay();
  UntilResult();
  for (int i = 0; i < 300 && !Shown(video->videoCanvas); ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(Shown(video->videoCanvas));
  EXPECT_TRUE(Shown(video->frame));
  EXPECT_EQ(video->title->text, "Sky Hopper");
  UntilCollect();
  tr::Image pic = Draw("result_native_video");
  auto bounds = [](GameObject* g) { return g->GetComponent<ui::RectTransform>()->ScreenBounds(); };
  const ui::Rect card = bounds(video->frame), screen = bounds(video->videoCanvas->gameObject()),
                 name = bounds(video->title->gameObject());
  auto count = [&](const ui::Rect& r, auto pred) {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(pic.height, int(r.y + r.height)); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(pic.width, int(r.x + r.width)); ++x) n += pred(At(pic, x, y));
    return n;
  };
  // The card stands on the screen, the video inside it with the title below.
  EXPECT_GE(card.x, 0);
  EXPECT_LE(card.x + card.width, pic.width);
  EXPECT_LE(card.y + card.height, pic.height);
  EXPECT_GT(screen.x, card.x);
  EXPECT_LT(screen.x + screen.width, card.x + card.width);
  EXPECT_GE(name.y, screen.y + screen.height - 1);
  auto green = [](const uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 150; };
  EXPECT_GT(count(screen, green), int(screen.width * screen.height * 0.6f));
  auto white = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
  EXPECT_GT(count(name, white), 40) << "the title is written";
  Transform* tag = video->frame->transform()->Find("AdTag");
  ASSERT_NE(tag, nullptr);
  auto yellow = [](const uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[2] < 110; };
  EXPECT_GT(count(bounds(tag->gameObject()), yellow), 40);
  // The frame: between its edge and the video the card's own dark blue, not the race behind.
  auto panel = [](const uint8_t* p) { return p[2] > p[0] + 20 && p[2] < 170; };
  ui::Rect side{card.x + 2, screen.y + screen.height * 0.3f, screen.x - card.x - 4, screen.height * 0.4f};
  EXPECT_GT(count(side, panel), int(side.width * side.height * 0.8f));
  result->OnCollectBtnClick();
  FramesUntil([] { return GameManager::isOutOfGame; }, 600);
  EXPECT_FALSE(Shown(video->frame)) << "the card goes with the video";
  CloudHelper::SetSource(nullptr);
  VideoCloudAttributeMessage::Reset();
}

}  // namespace
}  // namespace tr::test
