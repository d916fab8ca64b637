// The follow camera: height by the vehicle's height, and the boost pull-back.
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "game/vehicles/camera_move.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

// Loads a scene with one car and a camera that follows it, steps it at 50 frames a second and
// checks where the camera ends up. The load callback fills the two raw pointers; the scene owns
// both objects, so the pointers hold only until TearDown unloads it.
class FollowCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register(5, {"camera", nullptr, [this](Scene& s) {
                                 target = s.CreateObject("Car");
                                 cam = s.CreateObject("Camera")->AddComponent<CameraMove>();
                                 cam->follow_pos_base = {0, 5, -10};
                                 cam->heightMax = 10;
                                 cam->up = 8;
                                 cam->far = -14;
                                 cam->follow = Weak<GameObject>(target);
                               }});
    SceneManager::LoadScene(5);
    cam->z = cam->follow_pos_base.z;
  }
  void TearDown() override {
    SceneManager::Unload();
    // The registered callback captures this fixture, so it must not outlive the test.
    SceneManager::ClearRegistry();
  }
  void Frame() { SceneManager::RunFrame(1.0f / 50.0f); }
  GameObject* target = nullptr;
  CameraMove* cam = nullptr;
};

TEST_F(FollowCamera, RisesWithTheVehicleUpToItsHeightLimit) {
  struct Case {
    float y, height;
  };
  // The height runs from 5 at y = 0 to 8 at heightMax: y = 5 is half of 10, so 5 + 0.5 * 3 = 6.5,
  // and y = 25 stays at 8.
  for (const Case c : {Case{0, 5}, Case{5, 6.5f}, Case{10, 8}, Case{25, 8}}) {
    target->transform()->SetPosition({2, c.y, 40});
    Frame();
    EXPECT_NEAR(cam->transform()->position().y - c.y, c.height, 1e-4f) << c.y;
    EXPECT_FLOAT_EQ(cam->transform()->position().z, 30);
    EXPECT_FLOAT_EQ(cam->transform()->position().x, 2);
  }
}

TEST_F(FollowCamera, APullBackFromHalfwayTakesHalfTheTime) {
  cam->z = -12;  // halfway between -10 and -14
  cam->FarOrNearCamera(true);
  Frame();
  // The timer starts at 0.5: the first frame already covers about half of the rest.
  EXPECT_NEAR(cam->z, -13, 0.1f);
  int frames = 1;
  // The cap makes a change that never ends fail the check below instead of hanging.
  while (cam->changing() && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * 0.02f, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(cam->z, -14);
}

TEST_F(FollowCamera, EndAndPrepareBringItBack) {
  cam->FarOrNearCamera(true);
  // 1.2 s outlasts a full change of about one second, so the pull-back and the later return both
  // finish.
  for (int i = 0; i < 60; ++i) Frame();
  cam->OnGameEnd();
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FLOAT_EQ(cam->z, -10);
  cam->FarOrNearCamera(true);
  Frame();
  cam->OnGamePrepare();  // stops the change at once
  Frame();
  EXPECT_FALSE(cam->changing());
  EXPECT_FLOAT_EQ(cam->z, -10);
}

}  // namespace
}  // namespace tr
