// The variants: a bounce car off the band flies back to the middle in 1 s and drops from rest (on
// the road behind when it fell into a gap), a bounce motorbike on its roof hops and turns upright,
// a motorbike spins backwards.
#include "game/vehicles/bounce_vehicles.h"
#include "game/vehicles/moto_vehicles.h"
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

TEST_F(VehicleWorld, ABounceCarOffTheBandFliesBackToTheMiddleInASecond) {
  MakeScene("offband", 2);
  auto* bounce = dynamic_cast<BounceCar*>(car);
  ASSERT_NE(bounce, nullptr);
  SimulateSeconds(0.2f);
  Place({12, -1.4f, 40}, {0, 0, 0}, Vec3(0), true);  // settling on the verge beside the road
  ASSERT_TRUE(SimulateUntil([&] { return bool(bounce->backToRace); }, 1));
  const Vec3 from = car->posistion();
  float top = from.y;
  int frames = 0;
  while (bounce->backToRace && frames < 120) {
    Frame();
    ++frames;
    top = std::max(top, car->posistion().y);
  }
  EXPECT_NEAR(frames, 60, 2);
  EXPECT_NEAR(car->posistion().x, 0, 0.01f);
  EXPECT_NEAR(car->posistion().y, 2, 0.01f);
  EXPECT_NEAR(car->posistion().z, from.z, 0.01f);
  EXPECT_GT(top, 3);  // over an arc, not straight across
  EXPECT_FALSE(car->cannotControl);
  EXPECT_FALSE(car->rb->isKinematic);
  EXPECT_LT(car->speed(), 1);  // from rest
  SimulateSeconds(1);
  EXPECT_TRUE(racing());
  EXPECT_LT(std::fabs(car->posistion().x), 10);
  EXPECT_NEAR(car->posistion().y, 0.5f, 0.2f);  // back on its wheels on the road
}

TEST_F(VehicleWorld, ABounceCarThatFellIntoAGapIsPutBackOnTheRoadBehindItNotOverTheGap) {
  // Put back over the gap at the same z, it dropped in again and again and the race never ended.
  MakeScene("gap", 2);
  auto* bounce = dynamic_cast<BounceCar*>(car);
  ASSERT_NE(bounce, nullptr);
  SimulateSeconds(0.2f);
  Place({0, -7.4f, 88}, {0, 0, 0}, Vec3(0), true);  // on the floor of the gap, below the road
  ASSERT_TRUE(SimulateUntil([&] { return bool(bounce->backToRace); }, 1));
  ASSERT_TRUE(SimulateUntil([&] { return !bounce->backToRace; }, 2));
  EXPECT_NEAR(car->posistion().x, 0, 0.01f);
  EXPECT_LT(car->posistion().z, 80);  // behind the gap's lip
  SimulateSeconds(2);
  EXPECT_TRUE(racing());
  EXPECT_FALSE(bounce->backToRace) << "dropped below the road again";
  EXPECT_GT(car->posistion().y, -1);
  EXPECT_FALSE(car->isFloating);
}

TEST_F(VehicleWorld, AnAirborneBounceCarNeverStartsARecovery) {
  MakeScene("offband", 2);
  auto* bounce = dynamic_cast<BounceCar*>(car);
  PhysicsWorld::Of(*SceneManager::current())->SetGravity({0, -1, 0});
  Place({25, 12, 40}, {0, 0, 0}, Vec3(0), true);
  SimulateSeconds(1);
  EXPECT_TRUE(car->isFloating);
  EXPECT_FALSE(bounce->backToRace);
  EXPECT_TRUE(racing());
}

TEST_F(VehicleWorld, ABounceMotorbikeOnItsRoofHopsOneUpAndTurnsUpright) {
  MakeScene("flat", 3);
  auto* bounce = dynamic_cast<BounceMoto*>(car);
  ASSERT_NE(bounce, nullptr);
  SimulateSeconds(0.2f);
  Place({0, 1.15f, 30}, {180, 0, 0}, Vec3(0), false);  // lying on its back
  ASSERT_TRUE(SimulateUntil([&] { return bool(bounce->turnBackUp); }, 2));
  const float y0 = car->posistion().y;
  float top = y0;
  int frames = 0;
  while (bounce->turnBackUp && frames < 120) {
    Frame();
    ++frames;
    top = std::max(top, car->posistion().y);
  }
  EXPECT_NEAR(frames, 60, 2);
  EXPECT_NEAR(top, y0 + 1, 0.05f);
  EXPECT_NEAR(car->posistion().y, y0, 0.1f);
  EXPECT_LT(v3::Angle(car->transform()->up(), vec3::up), 20);
  EXPECT_TRUE(racing());  // a bounce vehicle is never out
}

TEST_F(VehicleWorld, AMotorbikeSpinsBackwardsSlowingBy270TimesItsDecayRate) {
  MakeScene("flat", 1);
  ASSERT_NE(dynamic_cast<MotoVehicles*>(car), nullptr);
  PhysicsWorld::Of(*SceneManager::current())->SetGravity({0, -2, 0});
  Place({0, 20, 30}, {0, 0, 0}, {0, 0, 10}, false);
  finger.down = true;
  SimulateSeconds(0.5f);
  ASSERT_TRUE(car->isFloating);
  Vec3 up = car->transform()->up();
  // Nose up: the up direction has turned backwards about the right axis.
  EXPECT_LT(v3::SignedAngle(vec3::up, up, car->transform()->right()), -90);
  EXPECT_GE(car->afterStuntJump, 0);
  finger.down = false;
  Frame();
  float r0 = car->rotatingSpeed;
  SimulateSeconds(0.5f);
  EXPECT_NEAR(r0 - car->rotatingSpeed, 270 * car->jumpingRoateSpeelDownRate * 0.5f, 4);
}

}  // namespace
}  // namespace tr::test
