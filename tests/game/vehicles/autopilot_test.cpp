// The built-in driver, through the player's own input: it flips off ramps and lands on its
// wheels for the boost, steers around walls to the goal, and reports every jump.
#include "game/vehicles/autopilot.h"
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

class AutopilotRun : public VehicleWorld {
 protected:
  Autopilot* Drive(const std::string& scene, int id) {
    MakeScene(scene, id, true);
    auto* a = car->gameObject()->AddComponent<Autopilot>();
    Frame();
    EXPECT_EQ(player->fingerSource(), a);
    return a;
  }
};

class RampJumps : public AutopilotRun, public ::testing::WithParamInterface<int> {};

TEST_P(RampJumps, FlipsAndLandsOnItsWheelsForTheBoost) {
  Drive("ramp", GetParam());
  ASSERT_TRUE(SimulateUntil([&] { return !racing(); }, 40));
  EXPECT_EQ(car->telemetry.endReason, "goal");
  const auto& jumps = car->telemetry.jumps;
  int given = 0;
  for (const JumpRecord& j : jumps) {
    if (j.airTime < 0.5f) continue;  // bumps, not ramp jumps
    EXPECT_TRUE(j.landed);
    EXPECT_GE(j.flips, 1);
    EXPECT_LT(j.landingTilt, 90);  // on its wheels
    given += j.boost == BoostOutcome::Given;
  }
  EXPECT_GE(given, 2);  // both ramps
}

INSTANTIATE_TEST_SUITE_P(Vehicles, RampJumps, ::testing::Values(0, 1));

TEST_F(AutopilotRun, SteersAroundWallsToTheGoal) {
  Drive("wall", 0);
  ASSERT_TRUE(SimulateUntil([&] { return !racing(); }, 40));
  EXPECT_EQ(car->telemetry.endReason, "goal");
  EXPECT_EQ(car->telemetry.wallHits, 0);
}

TEST_F(AutopilotRun, ItsReleaseIsAFingerLiftTheCarHearsAsSlowingDown) {
  auto* a = Drive("flat", 0);
  SimulateSeconds(1);
  EXPECT_TRUE(a->holding);
  a->doFlips = false;
  a->SetEnabled(false);  // back to the real pointer: nothing is pressed
  EXPECT_EQ(player->fingerSource(), nullptr);
  NextStep();
  EXPECT_EQ(car->wheelColliders[0]->motorTorque, 0);
}

}  // namespace
}  // namespace tr::test
