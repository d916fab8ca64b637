// The loading scene: the game scene loads in the background and is let in only once the logo's
// intro has played through; then the logo idles.
#include "engine/scene/scene_manager.h"
#include "engine/ui/register.h"
#include "engine/ui/canvas.h"
#include "engine/render/register.h"
#include "game/flow/loading_manager.h"
#include "game/sdk/kestrove_sdk.h"
#include "game/sdk/register.h"

#include <gtest/gtest.h>

#include <thread>

namespace tr {
namespace {

class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterSdkComponents();
    SceneManager::ClearRegistry();
    SceneManager::AddSystemInstaller([](Scene& s) { ui::UiSystem::Install(s); });
    RegisterLoadingScene();
    SceneManager::Register(1, {"game", nullptr, [](Scene& s) { s.CreateObject("GameRoot"); }});
  }
  void TearDown() override {
    SceneManager::Unload();
    SceneManager::ClearRegistry();
    KestroveSDK::Reset();
  }
};

TEST_F(Loading, GameSceneWaitsForTheIntroThenTheLogoIdles) {
  SceneManager::LoadScene(0);
  auto* lm = SceneManager::current()->FindObjectOfType<LoadingManager>();
  ASSERT_NE(lm, nullptr);
  ASSERT_NE(lm->animation, nullptr);
  float intro = 0;
  for (auto& c : lm->animation->clips)
    if (c.name == "idle1") intro = c.duration;
  ASSERT_GT(intro, 0.2f);
  int frames = 0;
  // Well before the intro is over the game scene is ready but held back.
  while (frames < int(intro * 60) - 10) {
    SceneManager::RunFrame(1 / 60.0f);
    ++frames;
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // lets the background load finish
  }
  ASSERT_EQ(SceneManager::current()->index(), 0);
  EXPECT_TRUE(lm->async && lm->async->prepared);
  EXPECT_EQ(lm->animation->animationName(), "idle1");
  for (int i = 0; i < 40 && SceneManager::current()->index() == 0; ++i) SceneManager::RunFrame(1 / 60.0f);
  EXPECT_EQ(SceneManager::current()->index(), 1);
  EXPECT_NE(SceneManager::current()->Find("GameRoot"), nullptr);
  EXPECT_TRUE(KestroveSDK::inited());
}

}  // namespace
}  // namespace tr
