// The built-in driver, through the player's own input: it flips off ramps and lands on its
// wheels for the boost, steers around walls to the goal, and reports every jump.
#include "game/harness/autopilot.h"
#include "game/flow/game_scene.h"
#include "engine/scene/prefab.h"
#include "tests/game/vehicles/vehicle_world.h"

#include <algorithm>
#include <cmath>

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

// The slalom's barriers stand 40 m apart in the middle and at the sides in turn: at speed the
// look-ahead sees every lane closed and must take the one clear longest, and the lane change has
// to be done before the barrier, not only started.
class SlalomRun : public AutopilotRun, public ::testing::WithParamInterface<float> {};

TEST_P(SlalomRun, WeavesThroughTheBarriersWithoutTouchingOne) {
  constexpr float kPieceZ = 700;  // beyond the sandbox road's end: only the piece is under the car
  MakeScene("flat", 0, true);
  RegisterRaceComponents();
  GameObject* piece = Templates::Instantiate(*SceneManager::current(), "Prefabs/Field/RacePart/Wall_Slalom",
                                             Vec3(0, 0, kPieceZ), quat::Identity());
  Transform* end = piece->transform()->Find("EndPoint");
  ASSERT_NE(end, nullptr);
  auto* director = root->GetComponent<PlaygroundDirector>();
  director->startPosition = {0, 0.55f, kPieceZ + 1};
  director->Respawn();
  car = director->vehicle;
  car->gameObject()->AddComponent<Autopilot>();
  Frame();
  car->rb->SetVelocity({0, 0, GetParam()});
  const float endZ = end->position().z;
  SimulateUntil([&] { return !racing() || car->posistion().z > endZ; }, 10);
  EXPECT_TRUE(racing()) << car->telemetry.endReason;
  EXPECT_GT(car->posistion().z, endZ);
  EXPECT_EQ(car->telemetry.wallHits, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SlalomRun, ::testing::Values(25.0f, 32.0f, 40.0f, 50.0f));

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

// The finger's choice in the air, played against the spin rules alone (held: the steady hold
// rate; let go: the spin dies away) for flights whose length is known: wherever a whole number
// of turns can be reached from take-off, it comes down on it.
TEST(SpinReachChoice, ComesDownOnAnyReachableTurnFromAnyTakeOffSpin) {
  constexpr float kHold = 360, kDecay = 360 * 0.55f, kDt = 0.02f;
  int flights = 0;
  for (float rate0 : {200.0f, 300.0f, 420.0f, 540.0f, 680.0f, 810.0f})
    for (float flight = 0.5f; flight <= 2.5f; flight += 0.1f) {
      const SpinReach start = SpinReach::From(0, rate0, flight, kHold, kDecay);
      float target = -1;
      for (int n = 3; n >= 0 && target < 0; --n)
        if (360.0f * float(n) >= start.least() + 15 && 360.0f * float(n) <= start.most() - 15) target = 360.0f * float(n);
      if (target < 0) continue;
      ++flights;
      float angle = 0, rate = rate0;
      for (float t = flight; t > kDt / 2; t -= kDt) {
        if (SpinReach::From(angle, rate, t, kHold, kDecay).HoldNow(rate, kHold, target)) rate = kHold;
        angle += rate * kDt;
        rate = std::max(0.0f, rate - kDecay * kDt);
      }
      EXPECT_NEAR(angle, target, 12) << "take-off spin " << rate0 << ", flight " << flight << " s";
    }
  EXPECT_GT(flights, 60);  // the table reaches every kind of flight, short fast ones too
}

// Which whole turns the driver aims for, from what letting go and holding can still give.
struct ChoiceCase {
  const char* what;
  SpinReach reach;
  int current, expected;
};
class SpinReachChoose : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(SpinReachChoose, AimsForTheTurnThatComesDownSafest) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(c.reach.Choose(c.current, 25, 30), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpinReachChoose,
    ::testing::Values(ChoiceCase{"letting go meets one turn", {350, 380, 700}, -1, 1},
                      ChoiceCase{"holding meets two with room", {500, 520, 800}, -1, 2},
                      // 720 would need more than holding to the very end; overshooting 360 a
                      // little while the spin slows down is the safer landing.
                      ChoiceCase{"short of two only by the whole hold", {400, 400, 700}, -1, 1},
                      ChoiceCase{"nothing meets a turn, the nearer wins", {420, 420, 470}, 2, 1},
                      ChoiceCase{"equally near, the chosen one stays", {540, 540, 560}, 1, 1},
                      ChoiceCase{"equally near, none chosen: the most", {540, 540, 560}, -1, 2}));

}  // namespace
}  // namespace tr::test
