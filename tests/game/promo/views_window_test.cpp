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

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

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
  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!enc) return false;
  AVFormatContext* fmt = nullptr;
  avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str());
  AVStream* st = avformat_new_stream(fmt, nullptr);
  AVCodecContext* c = avcodec_alloc_context3(enc);
  c->width = 128;
  c->height = 128;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = {1, 10};
  c->framerate = {10, 1};
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, enc, nullptr) < 0) return false;
  avcodec_parameters_from_context(st->codecpar, c);
  st->time_base = c->time_base;
  avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (avformat_write_header(fmt, nullptr) < 0) return false;
  AVFrame* f = av_frame_alloc();
  f->format = c->pix_fmt;
  f->width = c->width;
  f->height = c->height;
  av_frame_get_buffer(f, 0);
  AVPacket* p = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(c, p) == 0) {
      p->duration = 1;
      av_packet_rescale_ts(p, c->time_base, st->time_base);
      p->stream_index = st->index;
      av_interleaved_write_frame(fmt, p);
    }
  };
  for (int i = 0; i < 20; ++i) {
    av_frame_make_writable(f);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) f->data[0][y * f->linesize[0] + x] = uint8_t(abs(x - i * 6) < 12 ? 235 : 40 + y);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        f->data[1][y * f->linesize[1] + x] = uint8_t(90 + x);
        f->data[2][y * f->linesize[2] + x] = uint8_t(170 - y);
      }
    f->pts = i;
    avcodec_send_frame(c, f);
    drain();
  }
  avcodec_send_frame(c, nullptr);
  drain();
  av_write_trailer(fmt);
  avio_closep(&fmt->pb);
  av_packet_free(&p);
  av_frame_free(&f);
  avcodec_free_context(&c);
  avformat_free_context(fmt);
  return true;
}

class ViewsInWindow : public PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    try {
      WindowOptions wo;
      wo.hidden = true;
      wo.vsync = false;
      window = std::make_unique<Window>(wo);
    } catch (const std::exception& e) {
      GTEST_SKIP() << e.what();
    }
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterPromoComponents();
    SceneManager::AddSystemInstaller([](Scene& s) { ui::UiSystem::Install(s); });
    SceneManager::Register(1, {"game", nullptr, [](Scene& s) { s.CreateObject("GameRoot"); }});
    StartHost();
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
    PromoWorld::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      SceneManager::RunFrame(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Draws the current scene's UI and answers the picture (saved when asked to).
  tr::Image Draw(const std::string& name) {
    if (!renderer) renderer = std::make_unique<Renderer>();
    int w = window->width(), h = window->height();
    auto& ui = ui::UiSystem::Get(*SceneManager::current());
    ui.SetScreenSize(w, h);
    UiDrawList list;
    ui.BuildDrawList(list);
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
    int x = int(r.x + r.width * fx), y = int(r.y + r.height * fy);
    const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(ViewsInWindow, SplashWithItsCountdown) {
  std::vector<uint8_t> px(270 * 480 * 4);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 240, px[i + 1] = 120, px[i + 2] = 30, px[i + 3] = 255;
  std::string file = dir.File("splash.png");
  ASSERT_TRUE(stbi_write_png(file.c_str(), 270, 480, 4, px.data(), 270 * 4));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  cloud[CloudHelper::kSplashEnabled] = "1";
  for (const char* k : {CloudHelper::kSplashImageSmall, CloudHelper::kSplashImageMedium, CloudHelper::kSplashImageLarge})
    cloud[k] = "https://example.com/s.png&" + net::Md5Hex(bytes);
  SceneManager::LoadScene(SplashManager::kSceneIndex);
  Frames(2);
  ASSERT_TRUE(SplashManager::Instance && SplashManager::Instance->staying());
  tr::Image img = Draw("splash");
  auto c = At(img, SplashManager::Instance->splashImage->rectTransform(), 0.3f, 0.5f);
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
  fs::rename(tmp, dir.File("Videos/" + key + ".mp4"));
  nlohmann::json card{{"video_url", "https://example.com/a.mp4&" + key},
                      {"pkg_url", "market://details?id=com.other.game"},
                      {"text_title", "Other Game"},
                      {"package_name", "com.other.game"}};
  std::ofstream(dir.File("sqcard.json"))
      << nlohmann::json{{"enable", 1}, {"intervalTimes", 0}, {"label", "cards"}, {"cards", {card}}}.dump();
  Templates::Instantiate(*SceneManager::current(), "UI/VideoCards");
  Frames(1);
  auto* page = VideoCanvasController::Instance;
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
  Frames(12);
  auto* panel = SceneManager::current()->FindObjectOfType<RatePanelController>();
  ASSERT_NE(panel, nullptr);
  tr::Image first = Draw("rate_panel");
  auto like = At(first, panel->LikeButton->gameObject()->GetComponent<ui::RectTransform>(), 0.5f, 0.9f);
  EXPECT_GT(like[1], like[0]);  // the green like button
  panel->DisLikeButton->Click();
  Frames(16);
  StarsController::Instance->Click(2);
  panel->SuggestionText->SetText("More tracks with loops, please!");
  panel->EmailText->SetText("player@example.com");
  Frames(1);
  tr::Image second = Draw("rate_suggestion");
  auto star = At(second, StarsController::Instance->stars[2]->rectTransform());
  EXPECT_GT(star[0], 150);  // a lit star
}

}  // namespace
}  // namespace tr::test
