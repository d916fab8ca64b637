// On the ground: the velocity kick below 60 % of the top speed, the top speed raised by flips,
// coasting, steering towards the drag's yaw, and the templates' feel (60 % comes quickly).
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

struct KickCase {
  const char* name;
  float speedShare;  // of normalMaxSpeed
  Vec3 euler;
  bool kicked;
};

class VelocityKick : public VehicleWorld, public ::testing::WithParamInterface<KickCase> {};

TEST_P(VelocityKick, OnlyBelowSixtyPercentAndOnlyUpright) {
  const KickCase& k = GetParam();
  MakeScene("flat");
  SimulateSeconds(0.5f);  // settle on the wheels
  Vec3 fwd = quat::Euler(k.euler) * vec3::forward;
  fwd.y = 0;
  Vec3 v = v3::Normalized(fwd) * (k.speedShare * car->normalMaxSpeed);
  Place(car->posistion(), k.euler, v, false);
  car->OnCarRunning();
  float gained = car->speed() - glm::length(v);
  if (k.kicked)
    EXPECT_NEAR(gained, 0.1f * car->normalMaxSpeed, 0.05f);
  else
    EXPECT_NEAR(gained, 0, 0.05f);
  // The wheels pull either way.
  EXPECT_FLOAT_EQ(car->wheelColliders[0]->motorTorque, 0.5f * car->motorTorque);
  EXPECT_FLOAT_EQ(car->wheelColliders[3]->motorTorque, 0);  // rear wheels are never driven
}

INSTANTIATE_TEST_SUITE_P(Cases, VelocityKick,
                         ::testing::Values(KickCase{"Upright", 0.59f, {0, 0, 0}, true},
                                           KickCase{"AtSixtyPercent", 0.61f, {0, 0, 0}, false},
                                           KickCase{"RolledOver40", 0.59f, {0, 0, 42}, false},
                                           KickCase{"PitchedOver40", 0.59f, {-42, 0, 0}, false},
                                           KickCase{"TurnedOver45", 0.59f, {0, 47, 0}, false},
                                           KickCase{"TurnedWithin45", 0.3f, {0, 40, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaxSpeedCase {
  int flips;
  float rate, normal, cap, expected;
};
class MaxSpeed : public ::testing::TestWithParam<MaxSpeedCase> {};

TEST_P(MaxSpeed, RisesWithFlipsUpToTheCap) {
  const MaxSpeedCase& c = GetParam();
  Vehicles v;
  v.afterStuntJump = c.flips;
  v.stuntJumpRate = c.rate;
  v.normalMaxSpeed = c.normal;
  v.stuntJumpAccelMax = c.cap;
  EXPECT_FLOAT_EQ(v.maxSpeed(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaxSpeed,
                         ::testing::Values(MaxSpeedCase{0, 0.25f, 40, 100, 40}, MaxSpeedCase{2, 0.25f, 40, 100, 60},
                                           MaxSpeedCase{2, 0.25f, 40, 55, 55}, MaxSpeedCase{3, 0.25f, 40, 100, 70},
                                           MaxSpeedCase{0, 0.25f, 40, 30, 30}));

TEST_F(VehicleWorld, ACarReachesSixtyPercentQuicklyAndThenPullsOnToItsTopSpeed) {
  MakeScene("flat");
  SimulateSeconds(0.3f);
  finger.down = true;
  EXPECT_TRUE(SimulateUntil([&] { return car->speed() >= 0.6f * car->normalMaxSpeed; }, 0.5f));
  EXPECT_TRUE(SimulateUntil([&] { return car->speed() >= 0.9f * car->normalMaxSpeed; }, 8));
  SimulateSeconds(3);
  // At the top speed the motor lets go; the car stays about there.
  EXPECT_LT(car->speed(), car->maxSpeed() * 1.05f);
  EXPECT_NEAR(car->posistion().x, 0, 0.5f);
  EXPECT_LT(v3::Angle(car->transform()->up(), vec3::up), 5);
}

TEST_F(VehicleWorld, CoastingSlowsTheCarAndReleasesTheMotor) {
  MakeScene("flat");
  DriveUpTo(25);
  finger.down = false;
  NextStep();
  EXPECT_EQ(car->wheelColliders[0]->motorTorque, 0);
  float before = car->speed();
  SimulateSeconds(1);
  float after1 = car->speed();
  SimulateSeconds(1);
  EXPECT_LT(after1, before * 0.6f);  // 2 % a step: well over a third gone in a second
  EXPECT_LT(car->speed(), after1);
}

TEST_F(VehicleWorld, SteeringTurnsAtMostTurningSpeedAFrameTowardsTheTarget) {
  MakeScene("flat");
  DriveUpTo(15);
  finger.slide = 400;  // full right
  NextStep();
  EXPECT_FLOAT_EQ(car->toRotateAngle, 45);
  float yaw0 = mathf::SignedAngle180(car->eulerAngles().y);
  Frame();
  float yaw1 = mathf::SignedAngle180(car->eulerAngles().y);
  EXPECT_GT(yaw1, yaw0);
  EXPECT_LE(yaw1 - yaw0, 225.0f / 60 + 0.5f);
  SimulateSeconds(0.6f);
  EXPECT_NEAR(mathf::SignedAngle180(car->eulerAngles().y), 45, 3);
  EXPECT_GT(car->rb->velocity().x, 2);  // the wheels roll along the heading
}

TEST_F(VehicleWorld, AtFiftyDegreesTheTargetFallsBackToStraight) {
  MakeScene("flat");
  SimulateSeconds(0.3f);
  Place(car->posistion(), {0, 50.5f, 0}, Vec3(0), false);
  car->OnDragToSide(1);
  EXPECT_FLOAT_EQ(car->toRotateAngle, 0);
  Place(car->posistion(), {0, 30, 0}, Vec3(0), false);
  car->OnDragToSide(-0.5f);
  EXPECT_FLOAT_EQ(car->toRotateAngle, -22.5f);
}

TEST_F(VehicleWorld, OnAccelToNeverLowersTheSpeedAndDropsSidewaysMotion) {
  MakeScene("flat");
  SimulateSeconds(0.3f);
  Place(car->posistion(), {0, 0, 0}, {3, 0, 30}, false);
  EXPECT_FLOAT_EQ(car->OnAccelTo(20), car->speed());
  EXPECT_FLOAT_EQ(car->rb->velocity().x, 3);
  EXPECT_FLOAT_EQ(car->OnAccelTo(40), 40);
  EXPECT_FLOAT_EQ(car->rb->velocity().x, 0);
  EXPECT_FLOAT_EQ(car->rb->velocity().z, 40);
}

TEST_F(VehicleWorld, WhileTheRaceIsNotRunningTheCarCoastsToAStop) {
  MakeScene("flat");
  DriveUpTo(20);
  GameManager::isGaming = false;
  SimulateSeconds(4);
  EXPECT_LT(car->speed(), 1);
  EXPECT_EQ(car->wheelColliders[0]->motorTorque, 0);
}


// The wheel models roll with the wheels while drawn; hidden by distance they wait, and the first
// frame they are drawn again puts them where the wheels are.
TEST_F(VehicleWorld, WheelModelsFollowTheWheelsOnlyWhileDrawn) {
  MakeScene("flat");
  DriveUpTo(15);
  Transform* model = car->wheelTransform[2];
  // Hidden as distance hiding does it: every drawable of the car.
  const auto looks = car->gameObject()->GetComponentsInChildren<Drawable>();
  ASSERT_FALSE(looks.empty());
  auto show = [&](bool on) {
    for (Drawable* d : looks) d->rendererEnabled = on;
  };
  auto followsWheel = [&] {
    Vec3 at;
    Quat q;
    car->wheelColliders[2]->GetWorldPose(at, q);
    return v3::Distance(model->position(), at) < 1e-3f;
  };
  SimulateSeconds(0.2f);
  EXPECT_TRUE(followsWheel());
  const Vec3 spin = model->localEulerAngles();
  show(false);
  SimulateSeconds(0.2f);
  EXPECT_FALSE(followsWheel());  // the car went on without it
  EXPECT_EQ(model->localEulerAngles(), spin);
  show(true);
  Frame();
  EXPECT_TRUE(followsWheel());
}

}  // namespace
}  // namespace tr::test
