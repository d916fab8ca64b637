// The splash scene: with a ready picture it stays with the sponsored line and the countdown,
// counts the show and lets the game scene in when the countdown ends or on a tap; a damaged
// picture or a switched-off splash goes straight on; which scene the loading flow opens.
#include "engine/net/crypto.h"
#include "engine/render/register.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"
#include "game/promo/register.h"
#include "game/promo/splash_manager.h"
#include "tests/game/promo/promo_world.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gmock/gmock.h>

#include <fstream>
#include <thread>

namespace tr::test {
namespace {

using ::testing::Contains;

class SplashView : public PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterPromoComponents();
    SceneManager::AddSystemInstaller([](Scene& s) { ui::UiSystem::Install(s); });
    SceneManager::Register(1, {"game", nullptr, [](Scene& s) { s.CreateObject("GameRoot"); }});
    StartHost();
    cloud[CloudHelper::kSplashEnabled] = "1";
    cloud[CloudHelper::kStaySeconds] = "3";
    cloud[CloudHelper::kPromotedPackage] = "com.other.game";
    cloud[CloudHelper::kGameLabel] = "Other";
    cloud[CloudHelper::kSplashLink] = "https://example.com/other";
  }
  // A real picture on disk and the remote value that names it.
  void PictureOnDisk(bool damaged = false) {
    std::string file = dir.File("splash.png");
    if (damaged) {
      std::ofstream(file, std::ios::binary) << "not a picture";
    } else {
      std::vector<uint8_t> px(8 * 12 * 4, 200);
      ASSERT_TRUE(stbi_write_png(file.c_str(), 8, 12, 4, px.data(), 8 * 4));
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The test screen is 1080 wide: the large picture's value.
    cloud[CloudHelper::kSplashImageLarge] = "https://example.com/s.png&" + net::Md5Hex(bytes);
  }
  void Open() {
    SceneManager::LoadScene(SplashManager::kSceneIndex);
    SceneManager::RunFrame(0.02f);
  }
  // Frames until the game scene is in, at most `seconds`.
  // True when the game scene is in within `seconds` of game time. The background load runs on
  // real time, so once the game-time budget is spent, frames of no game time go on (up to a
  // generous wall-clock cap) until the load is ready; nothing here depends on machine speed.
  bool UntilGame(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) {
      if (SceneManager::current()->index() == 1) return true;
      SceneManager::RunFrame(0.05f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (SceneManager::current()->index() != 1 && std::chrono::steady_clock::now() < deadline) {
      SceneManager::RunFrame(0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return SceneManager::current()->index() == 1;
  }
  int SceneIndex() { return SceneManager::current()->index(); }
};

TEST_F(SplashView, StaysWithTheCountdownThenLetsTheGameIn) {
  PictureOnDisk();
  Open();
  ASSERT_EQ(SceneIndex(), SplashManager::kSceneIndex);
  auto* sm = SplashManager::Instance;
  ASSERT_NE(sm, nullptr);
  EXPECT_TRUE(sm->staying());
  ASSERT_NE(sm->splashImage->picture, nullptr);
  EXPECT_EQ(sm->splashImage->picture->width, 8);
  EXPECT_EQ(sm->splashImage->picture->height, 12);
  EXPECT_EQ(sm->sponsoredText->text, "Tumble Rally Family");
  EXPECT_EQ(sm->countdownText->text, "3");
  EXPECT_FALSE(sm->buttonImage->gameObject()->activeSelf());  // no button picture
  EXPECT_EQ(Prefs::GetInt(SplashLogic::kShowTimesKey), 1);
  EXPECT_THAT(EventNames(), Contains("gc_30002"));

  for (int i = 0; i < 22; ++i) SceneManager::RunFrame(0.05f);
  EXPECT_EQ(SceneIndex(), SplashManager::kSceneIndex);
  EXPECT_EQ(SplashManager::Instance->countdownText->text, "2");
  EXPECT_TRUE(UntilGame(3.0f));
  EXPECT_NE(SceneManager::current()->Find("GameRoot"), nullptr);
}

TEST_F(SplashView, TapsLetTheGameInAtOnce) {
  struct Case {
    const char* name;
    bool onPicture;
    const char* event;
  };
  for (Case c : {Case{"countdown", false, "gc_30004"}, Case{"picture", true, "gc_30003"}}) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteKey(SplashLogic::kLastShowTimeKey);
    PictureOnDisk();
    Open();
    ASSERT_EQ(SceneIndex(), SplashManager::kSceneIndex);
    auto* sm = SplashManager::Instance;
    ui::Button* b = c.onPicture ? sm->splashImage->gameObject()->GetComponent<ui::Button>()
                                : sm->countdownText->transform()->parent()->gameObject()->GetComponent<ui::Button>();
    ASSERT_TRUE(b && b->Click());
    EXPECT_THAT(EventNames(), Contains(c.event));
    EXPECT_TRUE(UntilGame(0.5f));
  }
  EXPECT_THAT(platform::Host::openedLinks(), Contains("https://example.com/other"));
}

TEST_F(SplashView, GoesStraightOnWithoutAUsablePicture) {
  struct Case {
    const char* name;
    bool damaged;
    const char* enabled;
  };
  for (Case c : {Case{"damaged picture", true, "1"}, Case{"switched off", false, "0"}}) {
    SCOPED_TRACE(c.name);
    PictureOnDisk(c.damaged);
    cloud[CloudHelper::kSplashEnabled] = c.enabled;
    Open();
    EXPECT_TRUE(UntilGame(0.2f));
    EXPECT_FALSE(Prefs::HasKey(SplashLogic::kShowTimesKey));
  }
}

TEST_F(SplashView, TheLoadingFlowOpensTheSplashOnlyWhenSwitchedOn) {
  EXPECT_EQ(SplashManager::NextSceneIndex(), SplashManager::kSceneIndex);
  cloud[CloudHelper::kSplashEnabled] = "0";
  EXPECT_EQ(SplashManager::NextSceneIndex(), SplashManager::kMainSceneIndex);
}

}  // namespace
}  // namespace tr::test
