// Distance hiding: what is drawn around the player's vehicle.
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/track/render_hide_manager.h"
#include "game/vehicles/player.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

// A scene holding just a hide manager, with a default distance of 100 and height counted. Each
// test adds its own parts and player.
class RenderHiding : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register(5, {"hide", nullptr, [this](Scene& s) {
                                 hide = s.CreateObject("Hide")->AddComponent<RenderHideManager>();
                                 hide->defaultDistance = 100;
                                 hide->ignoreYDefault = false;
                               }});
    // Loading runs the builder above, which sets hide, so the tests can use it right after SetUp.
    SceneManager::LoadScene(5);
  }
  void TearDown() override {
    // The current player is static and outlives the scene, so it is cleared before its object goes
    // away.
    Player::SetPlayer(nullptr);
    SceneManager::Unload();
    SceneManager::ClearRegistry();
  }
  MeshRenderer* Part(Vec3 at) {
    GameObject* go = SceneManager::current()->CreateObject("Part");
    go->transform()->SetPosition(at);
    return go->AddComponent<MeshRenderer>();
  }
  Player* PlayerAt(Vec3 at) {
    GameObject* go = SceneManager::current()->CreateObject("Car");
    go->transform()->SetPosition(at);
    auto* p = go->AddComponent<Player>();
    Player::SetPlayer(p);
    return p;
  }
  RenderHideManager* hide = nullptr;
};

TEST_F(RenderHiding, PartsAreDrawnWithinTheirDistanceOfThePlayer) {
  MeshRenderer* near = Part({0, 0, 60});
  MeshRenderer* far = Part({0, 0, 160});
  MeshRenderer* own = Part({0, 0, 140});
  hide->AddRenderHideCompTo(near->gameObject());
  hide->AddRenderHideCompTo(far->gameObject());
  // A distance given here replaces the default: at 140 this part is inside its own 150, though it
  // would be hidden at 100.
  hide->AddRenderHideCompTo(own->gameObject(), 150);
  PlayerAt({0, 0, 0});
  hide->CheckAll();
  EXPECT_TRUE(near->rendererEnabled);
  EXPECT_FALSE(far->rendererEnabled);
  EXPECT_TRUE(own->rendererEnabled);
  // The check runs by itself on game time.
  Player::GetPlayer()->transform()->SetPosition({0, 0, 120});
  // The player is now 40 from the far part. Six frames are 0.1 s of game time, and CheckAll is not
  // called, so only the manager's own timer can turn the part back on.
  for (int i = 0; i < 6; ++i) SceneManager::RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(far->rendererEnabled);
}

TEST_F(RenderHiding, ADistanceOfZeroIsNeverDrawnWhileAPlayerExists) {
  MeshRenderer* r = Part({0, 0, 0});
  // The part stands exactly on the player, so even a distance of 0 does not count as within 0.
  hide->AddRenderHideCompTo(r->gameObject(), 0);
  PlayerAt({0, 0, 0});
  hide->CheckAll();
  EXPECT_FALSE(r->rendererEnabled);
}

TEST_F(RenderHiding, IgnoringHeightCountsAPartHighAboveAsNear) {
  // The part is about 500 away with height counted, but only 10 away without it.
  MeshRenderer* r = Part({0, 500, 10});
  hide->AddRenderHideCompTo(r->gameObject());
  PlayerAt({0, 0, 0});
  hide->CheckAll();
  EXPECT_FALSE(r->rendererEnabled);
  // Changed after the part was added, so the default has to be read at each check and not stored
  // with the part.
  hide->ignoreYDefault = true;
  hide->CheckAll();
  EXPECT_TRUE(r->rendererEnabled);
}

TEST_F(RenderHiding, WithoutALivePlayerEverythingIsDrawn) {
  MeshRenderer* r = Part({0, 0, 900});
  hide->AddRenderHideCompTo(r->gameObject());
  hide->CheckAll();
  EXPECT_TRUE(r->rendererEnabled);  // before the first player
  Player* p = PlayerAt({0, 0, 0});
  hide->CheckAll();
  // Hidden first, so that the last check proves the part is switched back on and not merely left
  // alone.
  EXPECT_FALSE(r->rendererEnabled);
  SceneManager::current()->Destroy(p->gameObject());
  SceneManager::RunFrame(1.0f / 60.0f);  // gone at the end of the frame
  // The test does not clear the current player, so the manager itself has to treat a destroyed one
  // as no player.
  hide->CheckAll();
  EXPECT_TRUE(r->rendererEnabled);
}

TEST_F(RenderHiding, OnlyActivePartsAreTakenAndDestroyedOnesAreSkipped) {
  MeshRenderer* off = Part({0, 0, 900});
  off->gameObject()->SetActive(false);
  MeshRenderer* gone = Part({0, 0, 900});
  hide->AddRenderHideCompTo(off->gameObject());
  hide->AddRenderHideCompTo(gone->gameObject());
  // The inactive part is refused when it is added, which leaves one entry of the two.
  EXPECT_EQ(hide->components.size(), 1u);
  // Destroyed after being added, so the next check runs with a part that no longer exists.
  SceneManager::current()->Destroy(gone->gameObject());
  SceneManager::RunFrame(1.0f / 60.0f);
  PlayerAt({0, 0, 0});
  hide->CheckAll();  // no crash on the destroyed part
  // The end of a race drops the whole list, so no part is carried into the next track.
  hide->OnGameOver();
  EXPECT_TRUE(hide->components.empty());
}

}  // namespace
}  // namespace tr
