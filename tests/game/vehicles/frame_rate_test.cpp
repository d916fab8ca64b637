// The car handles the same whatever the frame rate: a window on a slow machine draws 30 to 40
// frames a second, and steering, the drift it takes out and the coast past the goal are set
// per second of game time (exactly as tuned at 60 frames; not at all while the game is held).
#include "game/vehicles/bounce_vehicles.h"
#include "platform/host.h"
#include "game/progression/currency_manager.h"
#include "tests/game/track/field_manager_fixture.h"
#include "tests/game/vehicles/vehicle_world.h"

#include <cmath>

namespace tr::test {
namespace {

class FrameRate : public RaceWorld {
 protected:
  // A flat road of `pieces` straight pieces and no opponents, in vehicle `id`; the race started,
  // the finger ours.
  void Race(int pieces, int id = 0) {
    UseTracks("[" + Track(pieces, R"(["Straight_Long"])", "[1]", "[]", 0) + "]");
    LoadGame(false);
    if (id != 0) {
      // Bought as a player buys it: only an owned car is driven.
      CurrencyManager::SetCoinCount(100000);
      CurrencyManager::SetDiamondCount(10000);
      vehicles().OnBuyCar(id, true);
    }
    finger = ScriptedFinger();
    Player::GetPlayer()->SetFingerSource(&finger);
    gm().OnGameStart();
  }
  void FrameOf(float dt) {
    platform::Host::Pump(dt);
    if (!platform::Host::GameFramesPaused()) SceneManager::RunFrame(dt);
  }
  float Yaw() { return mathf::SignedAngle180(car()->eulerAngles().y); }

  struct Steer {
    float secondsTo40 = 99;  // from the slide to a heading of 40 degrees
    float sideSpeed = 0;     // sideways speed 0.5 s after the slide
  };
  // Drives straight for a second, then slides fully right.
  Steer SteerAt(float dt) {
    Race(6);
    finger.down = true;
    for (float t = 0; t < 1; t += dt) FrameOf(dt);
    Steer s;
    finger.slide = 400;
    float t = 0;
    while (t < 0.5f) {
      FrameOf(dt);
      t += dt;
      if (Yaw() >= 40 && s.secondsTo40 == 99) s.secondsTo40 = t;
    }
    s.sideSpeed = car()->rb->velocity().x;
    return s;
  }

  ScriptedFinger finger;
};

TEST_F(FrameRate, SteeringTurnsAsFastAtThirtyFramesAsAtSixty) {
  const Steer at60 = SteerAt(1.0f / 60);
  // 40 degrees at 225 a second, from the next physics step on.
  EXPECT_NEAR(at60.secondsTo40, 40.0f / 225, 0.04f);
  for (float fps : {40.0f, 34.0f, 30.0f}) {
    TearDown();
    SetUp();
    const Steer s = SteerAt(1 / fps);
    EXPECT_NEAR(s.secondsTo40, at60.secondsTo40, 0.04f) << fps << " frames a second";
    EXPECT_NEAR(s.sideSpeed, at60.sideSpeed, 0.15f * std::fabs(at60.sideSpeed)) << fps << " frames a second";
  }
}

TEST_F(FrameRate, PastTheGoalTheCarCoastsAsFarAtThirtyFramesAsAtSixty) {
  auto coast = [&](float dt) {
    Race(2);
    finger.down = true;
    for (float t = 0; !car()->isClearGoal && t < 30; t += dt) FrameOf(dt);
    EXPECT_TRUE(car()->isClearGoal);
    const float speedAtGoal = car()->speed();
    const float from = car()->posistion().z;
    // Held still (as the revive offer holds the race): no game time passes, nothing slows.
    Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) FrameOf(dt);
    EXPECT_FLOAT_EQ(car()->speed(), speedAtGoal);
    Time::SetTimeScale(1);
    for (float t = 0; t < 4; t += dt) FrameOf(dt);
    EXPECT_LT(car()->speed(), 0.05f * speedAtGoal);
    return car()->posistion().z - from;
  };
  const float at60 = coast(1.0f / 60);
  EXPECT_GT(at60, 10);
  TearDown();
  SetUp();
  EXPECT_NEAR(coast(1.0f / 30), at60, 0.1f * at60);
}

// The frame rate of a window changes from frame to frame: a bounce car lying on its roof that
// starts turning back up in a short frame and goes on in long ones still ends on its wheels.
TEST_F(FrameRate, ABounceCarTurnsBackUpInASecondWhateverTheFramesThatFollow) {
  Race(6, 2);
  auto* bounce = dynamic_cast<BounceCar*>(car());
  ASSERT_NE(bounce, nullptr);
  Seconds(0.5);
  const Vec3 at = car()->posistion();
  car()->transform()->SetPositionAndRotation({0, at.y + 0.8f, at.z + 5}, quat::Euler(170, 0, 0));
  car()->rb->SetVelocity(Vec3(0));
  for (int i = 0; i < 120 && !bounce->turnBackUp; ++i) FrameOf(1.0f / 60);
  ASSERT_TRUE(bounce->turnBackUp) << "never started turning back up";
  for (int i = 0; i < 60 && bounce->turnBackUp; ++i) FrameOf(1.0f / 30);
  EXPECT_FALSE(bounce->turnBackUp);
  EXPECT_LT(v3::Angle(car()->transform()->up(), vec3::up), 10);
}

}  // namespace
}  // namespace tr::test
