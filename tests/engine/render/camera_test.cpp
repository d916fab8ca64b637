/*
 * Camera conversions between world and screen are checked against hand-worked numbers and then
 * against each other, so an error in one direction shows up as a failed round trip. The fixture
 * gives Camera a 200 by 100 screen, shared through static state, and builds cameras inside its own
 * scene. The last test follows which camera is picked as main while objects are switched off, on
 * and destroyed.
 */
#include "engine/render/camera.h"

#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

class CameraMath : public ::testing::Test {
 protected:
  void SetUp() override { Camera::SetScreenSize(200, 100); }
  // The size is static and outlives the fixture, so tests that run later in the process find 540
  // by 960 and not the small test screen.
  void TearDown() override { Camera::SetScreenSize(540, 960); }
  Camera* MakeCamera(Vec3 pos, Vec3 euler, float fov = 90) {
    GameObject* go = scene.CreateObject("cam");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* c = go->AddComponent<Camera>();
    c->fieldOfView = fov;
    c->nearClipPlane = 0.5f;
    return c;
  }
  Scene scene{1, "camera"};
};

void ExpectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// 90 degrees vertical on a 2:1 screen: at distance 10 the view spans x in [-20, 20], y in [-10, 10].
TEST_F(CameraMath, WorldToScreenPointMatchesWorkedValues) {
  // The screen value's z is depth along the view. In the pitched row the origin is sqrt(10² + 10²)
  // = 14.1421 ahead.
  struct Case {
    Vec3 camPos, camEuler, world, screen;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {100, 50, 10}},
      {{0, 0, 0}, {0, 0, 0}, {10, 0, 10}, {150, 50, 10}},   // right of centre
      {{0, 0, 0}, {0, 0, 0}, {0, 5, 10}, {100, 25, 10}},    // above centre is up the screen
      {{0, 0, 0}, {0, 90, 0}, {10, 0, -5}, {125, 50, 10}},  // yawed to +x: its right is -z
      {{0, 10, -10}, {45, 0, 0}, {0, 0, 0}, {100, 50, 14.1421f}},  // pitched down at the origin
      {{0, 0, 0}, {0, 0, 0}, {0, 0, -10}, {100, 50, -10}},  // behind: negative depth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
    Camera* cam = MakeCamera(c.camPos, c.camEuler);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
  }
}

TEST_F(CameraMath, ScreenPointToRayStartsOnNearPlaneAndHitsWhatItShows) {
  Camera* cam = MakeCamera({1, 2, 3}, {20, 30, 0}, 60);
  Ray centre = cam->ScreenPointToRay(Vec2(100, 50));
  ExpectNear(centre.direction, cam->transform()->forward());
  ExpectNear(centre.origin, Vec3(1, 2, 3) + cam->transform()->forward() * 0.5f);
  // Two opposite corners and a lopsided pixel: swapped or mirrored axes cannot cancel out at (37,
  // 81).
  for (Vec2 px : {Vec2(0, 0), Vec2(200, 100), Vec2(37, 81)}) {
    Ray r = cam->ScreenPointToRay(px);
    EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
    Vec3 back = cam->WorldToScreenPoint(r.GetPoint(25));
    EXPECT_NEAR(back.x, px.x, 1e-2f);
    EXPECT_NEAR(back.y, px.y, 1e-2f);
  }
}

TEST_F(CameraMath, ScreenToWorldPointInvertsWorldToScreenPoint) {
  Camera* cam = MakeCamera({0, 5, -20}, {10, -15, 0}, 50);
  Vec3 world(3, 1, 12);
  ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world);
}

TEST_F(CameraMath, TargetImageSetsTheConversionSize) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->targetImage = std::make_shared<Image>();
  cam->targetImage->width = 64;
  cam->targetImage->height = 64;
  // Half of 64 in both axes; the screen size would have given (100, 50).
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {32, 32, 10});
}

TEST_F(CameraMath, MainIsTheFirstActiveCameraTaggedMainCamera) {
  Camera* plain = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
  a->gameObject()->tag = b->gameObject()->tag = "MainCamera";
  EXPECT_NE(Camera::main(), plain);
  EXPECT_EQ(Camera::main(), a);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), a);
  // With a destroyed and b still disabled no candidate is left, and a must not be used from here
  // on.
  scene.DestroyImmediate(a->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace tr
