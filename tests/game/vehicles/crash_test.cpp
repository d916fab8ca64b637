// Crashes and pickups: leaving the band or falling below the road ends the race at once, walls
// push back only when hit head-on, a coin pays once however many of the car's colliders touch it.
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

TEST_F(VehicleWorld, LeavingTheBandEndsTheRaceAsSoonAsTheVergeIsTouched) {
  MakeScene("offband");
  SimulateSeconds(0.2f);
  Place({8, 0.55f, 20}, {0, 20, 0}, {6, 0, 18}, false);
  finger.down = true;
  finger.slide = 400;  // hard right, off the edge
  int touching = 0;
  ASSERT_TRUE(SimulateUntil([&] {
    if (std::fabs(car->posistion().x) > 10 && ProbeTouches(1 << 15)) ++touching;
    return !racing();
  }, 4));
  EXPECT_EQ(car->telemetry.endReason, "off band");
  EXPECT_LE(touching, 2);  // no waiting on the verge: the frame that touches it ends the race
}

TEST_F(VehicleWorld, FallingIntoTheGapEndsTheRaceOnTheFloorBelow) {
  MakeScene("gap");
  SimulateSeconds(0.2f);
  Place({0, 2.2f, 80.5f}, {0, 0, 0}, {0, 0, 3}, true);  // rolled off the kicker, far too slow
  ASSERT_TRUE(SimulateUntil([&] { return !racing(); }, 6));
  EXPECT_EQ(car->telemetry.endReason, "fell");
  EXPECT_LT(car->posistion().y, -3);
}

TEST_F(VehicleWorld, AFrontalWallHitPushesBackAndBlocksTheDriveForATenth) {
  MakeScene("wall");
  SimulateSeconds(0.2f);
  Place({-5, 0.55f, 60}, {0, 0, 0}, {0, 0, 20}, false);
  finger.down = true;
  ASSERT_TRUE(SimulateUntil([&] { return car->telemetry.wallHits > 0; }, 3));
  EXPECT_LT(car->rb->velocity().z, -5);  // thrown back from the wall
  EXPECT_GT(car->afterCrashToWall, 0);
  EXPECT_LE(car->afterCrashToWall, 0.1f);
  // While blocked, holding gives no kick.
  float vz = car->rb->velocity().z;
  car->wheelColliders[0]->motorTorque = -1;
  car->OnCarRunning();
  EXPECT_FLOAT_EQ(car->rb->velocity().z, vz);
  EXPECT_FLOAT_EQ(car->wheelColliders[0]->motorTorque, -1);
  SimulateSeconds(0.15f);
  EXPECT_LE(car->afterCrashToWall, 0);
  EXPECT_TRUE(racing());  // a wall alone never ends the race
}

TEST_F(VehicleWorld, ASideHitOnAWallOnlyMakesTheSound) {
  MakeScene("wall");
  SimulateSeconds(0.2f);
  // Heading a little away from the wall while sliding into it: the rear quarter touches.
  Place({8.3f, 0.55f, 20}, {0, -8, 0}, {5, 0, 20}, false);
  car->toRotateAngle = -8;
  finger.down = true;
  float widest = 0;
  for (int i = 0; i < 90; ++i) {
    Frame();
    widest = std::max(widest, car->posistion().x);
  }
  EXPECT_GT(widest, 8.6f);  // at the wall (its face is at 10; the rear corner sticks out 1.15)
  EXPECT_LT(widest, 9.2f);  // and held by it
  EXPECT_EQ(car->telemetry.wallHits, 0);
  EXPECT_GT(car->rb->velocity().z, 10);
  EXPECT_LT(car->posistion().x, 10);
}

TEST_F(VehicleWorld, ACoinTouchedByEveryColliderOfTheCarInOneStepPaysOnce) {
  MakeScene("flat");
  const int coins = int(SceneManager::current()->FindGameObjectsWithTag("Gold").size());
  ASSERT_EQ(coins, 6);
  DriveUpTo(15);
  SimulateSeconds(5);
  EXPECT_EQ(car->telemetry.coinsPicked, coins);
  EXPECT_TRUE(SceneManager::current()->FindGameObjectsWithTag("Gold").empty());
}

TEST_F(VehicleWorld, CoinsAreNotTakenWhileTheRaceIsNotRunning) {
  MakeScene("flat");
  Place({0, 0.55f, 35}, {0, 0, 0}, {0, 0, 25}, false);
  GameManager::isGaming = false;
  SimulateSeconds(3);
  EXPECT_EQ(car->telemetry.coinsPicked, 0);
}

TEST_F(VehicleWorld, TheGoalEndsThePlayersRaceAsClearedAndTheCarOnlyCoastsOn) {
  MakeScene("flat");
  Place({0, 0.55f, 560}, {0, 0, 0}, {0, 0, 25}, false);
  finger.down = true;
  ASSERT_TRUE(SimulateUntil([&] { return !racing(); }, 3));
  EXPECT_TRUE(car->isClearGoal);
  EXPECT_EQ(car->telemetry.endReason, "goal");
}

}  // namespace
}  // namespace tr::test
