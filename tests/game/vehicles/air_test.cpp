// In the air: the take-off spin from speed, the steady spin while held, where flips are counted,
// the landing boost and its protection, and the landings that get none.
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

class TakeOffSpin : public VehicleWorld, public ::testing::WithParamInterface<float> {};

TEST_P(TakeOffSpin, StartsAtSpeedOverTopSpeedClampedTo1Point5Times540) {
  MakeScene("flat");
  const float share = GetParam();
  // On the ground a moment ago, now well above the road.
  Place({0, 8, 20}, {0, 0, 0}, {0, 0, share * car->normalMaxSpeed}, false);
  Frame();
  ASSERT_NE(car->telemetry.last(), nullptr);
  const JumpRecord& j = *car->telemetry.last();
  EXPECT_NEAR(j.takeOffSpin, std::clamp(j.takeOffSpeed / car->normalMaxSpeed, 0.0f, 1.5f) * 540, 0.01f);
  EXPECT_NEAR(j.takeOffSpin, std::min(share, 1.5f) * 540, 10 + 0.03f * share * 540);  // a step of gravity or coasting
}

INSTANTIATE_TEST_SUITE_P(Shares, TakeOffSpin, ::testing::Values(0.0f, 0.5f, 1.0f, 1.5f, 2.0f));

TEST_F(VehicleWorld, HoldingSpinsAtAStead360AndCountsFlipsAt180ThenEvery360) {
  MakeScene("flat");
  PhysicsWorld::Of(*SceneManager::current())->SetGravity({0, -2, 0});  // a long flight
  Place({0, 25, 20}, {0, 0, 0}, {0, 0, 10}, false);
  finger.down = true;
  Frame();
  ASSERT_TRUE(car->isFloating);
  SimulateSeconds(3.7f);
  ASSERT_TRUE(car->isFloating);
  const JumpRecord& j = *car->telemetry.last();
  float rate = j.spinTotal / float(Time::time() - j.takeOffTime);
  EXPECT_GT(rate, 340);
  EXPECT_LE(rate, 362);
  ASSERT_GE(j.flips, 4);
  const float perFrame = 360.0f / 60 + 0.5f;
  EXPECT_NEAR(j.flipAt[0], 180, perFrame);
  for (size_t i = 1; i < j.flipAt.size(); ++i) {
    float gap = j.flipAt[i] - j.flipAt[i - 1];
    EXPECT_GE(gap, 360);
    EXPECT_LE(gap, 360 + perFrame);
  }
  // Four flips counted, three raise the top speed.
  EXPECT_EQ(car->afterStuntJump, 3);
  EXPECT_FLOAT_EQ(car->maxSpeed(), std::min(car->normalMaxSpeed * (1 + 3 * car->stuntJumpRate), car->stuntJumpAccelMax));
}

TEST_F(VehicleWorld, ReleasedTheSpinDiesAwayAtTheDecayRate) {
  MakeScene("flat");
  PhysicsWorld::Of(*SceneManager::current())->SetGravity({0, -2.5f, 0});
  Place({0, 25, 20}, {0, 0, 0}, {0, 0, car->normalMaxSpeed}, false);
  Frame();
  float r0 = car->rotatingSpeed;
  SimulateSeconds(0.5f);
  EXPECT_NEAR(r0 - car->rotatingSpeed, 360 * car->jumpingRoateSpeelDownRate * 0.5f, 4);
}

// Dropped upright onto the flat road with flips counted, at a pose, and with the finger up.
class Landing : public VehicleWorld {
 protected:
  void Drop(const Vec3& euler, int flips, float speed = 20) {
    MakeScene("flat");
    SimulateSeconds(0.2f);
    Place({0, 3, 30}, euler, {0, 0, speed}, true);
    car->afterStuntJump = flips;
    car->telemetry.TakeOff(Time::time(), speed, 0);
    ASSERT_TRUE(SimulateUntil([&] { return !car->isFloating; }, 2));
  }
};

TEST_F(Landing, ACleanLandingAfterFlipsThrowsTheCarForwardAtTheRaisedTopSpeed) {
  Drop({0, 0, 0}, 2);
  const JumpRecord& j = *car->telemetry.last();
  EXPECT_EQ(j.boost, BoostOutcome::Given);
  const float top = std::min(car->normalMaxSpeed * (1 + 2 * car->stuntJumpRate), car->stuntJumpAccelMax);
  EXPECT_NEAR(j.speedAfterBoost, top, 0.01f);
  EXPECT_NEAR(car->rb->velocity().z, top, 1);
  EXPECT_NEAR(car->rb->velocity().x, 0, 0.1f);
  EXPECT_GT(car->jumpDownAccelTime, 0.2f);
  EXPECT_TRUE(car->accelEffect->activeSelf());
  EXPECT_FALSE(car->waitTojumpDownAccel);
  // The finger is up, but for 0.3 s that does not slow the car.
  SimulateSeconds(0.2f);
  EXPECT_GT(car->speed(), top * 0.95f);
  SimulateSeconds(0.5f);
  EXPECT_LT(car->speed(), top * 0.85f);
  // The effect goes after a second.
  SimulateSeconds(0.5f);
  EXPECT_FALSE(car->accelEffect->activeSelf());
}

struct RefusedCase {
  const char* name;
  Vec3 euler;
  int flips;
  BoostOutcome outcome;
};
class RefusedLanding : public Landing, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLanding, GivesNoBoostButKeepsTheFlipsForTheTopSpeed) {
  const RefusedCase& c = GetParam();
  Drop(c.euler, c.flips);
  const JumpRecord& j = *car->telemetry.last();
  EXPECT_EQ(j.boost, c.outcome) << ToString(j.boost);
  EXPECT_LT(car->speed(), 22);
  EXPECT_FALSE(car->waitTojumpDownAccel);
  EXPECT_EQ(car->afterStuntJump, c.flips);
  EXPECT_FLOAT_EQ(car->maxSpeed(),
                  std::min(car->normalMaxSpeed * (1 + float(c.flips) * car->stuntJumpRate), car->stuntJumpAccelMax));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedLanding,
                         ::testing::Values(RefusedCase{"Sideways50", {0, 50, 0}, 1, BoostOutcome::Crooked},
                                           RefusedCase{"NoFlips", {0, 0, 0}, 0, BoostOutcome::NoFlips}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Landing, UpsideDownCancelsTheBoostAndTheRoofOnTheRoadEndsTheRaceAfterATenthOfASecond) {
  Drop({0, 0, 180}, 2);
  EXPECT_EQ(car->telemetry.last()->boost, BoostOutcome::UpsideDown);
  ASSERT_TRUE(racing());
  int frames = 0;
  while (racing() && frames < 60) {
    Frame();
    ++frames;
  }
  EXPECT_FALSE(racing());
  EXPECT_GE(frames, 5);   // more than 0.1 s lying on the roof
  EXPECT_LE(frames, 30);
  EXPECT_EQ(car->telemetry.endReason, "turned over");
  EXPECT_GT(car->rb->velocity().y, 10);  // the wreck hops
}

}  // namespace
}  // namespace tr::test
