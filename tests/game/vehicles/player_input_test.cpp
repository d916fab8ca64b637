// The player's finger, through the real input: a 720-pixel screen, the dead zone, lifting the
// finger, a second finger, no commands while the race is not running; and the mouse's two
// differences (the press only stores the touch-down point, the release only clears it).
#include "game/settings/setting_manager.h"
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

class PlayerInput : public VehicleWorld {
 protected:
  void SetUp() override {
    MakeScene("flat", 0, true);
    SimulateSeconds(0.3f);
  }
  void Fingers(std::vector<InputSample::Finger> f, int width = 1080) {
    InputSample s;
    s.fingers = std::move(f);
    s.screenWidth = width;
    s.screenHeight = width * 16 / 9;
    Input::SetSimulated(s);
  }
  void Mouse(bool held, float x) {
    InputSample s;
    s.mouseButtons = held ? 1 : 0;
    s.mousePosition = {x, 900};
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    Input::SetSimulated(s);
  }
  float driveTorque() const { return car->wheelColliders[0]->motorTorque; }
};

TEST_F(PlayerInput, OnA720PixelScreenA200PixelSlideSteersAtThreeQuarters) {
  player->mouseStandsInForFinger = false;
  Fingers({{1, {300, 900}}}, 720);
  NextStep();
  Fingers({{1, {500, 900}}}, 720);
  NextStep();
  EXPECT_NEAR(car->lastDirection, 0.75f, 1e-5f);
  EXPECT_EQ(player->isDrag, 1);
  Fingers({{1, {100, 900}}}, 720);
  NextStep();
  EXPECT_NEAR(car->lastDirection, -0.75f, 1e-5f);
  EXPECT_EQ(player->isDrag, -1);
  EXPECT_FLOAT_EQ(driveTorque(), 0.5f * car->motorTorque);
}

TEST_F(PlayerInput, WithinTheDeadZoneTheLastSteeringStays) {
  player->mouseStandsInForFinger = false;
  Fingers({{1, {540, 900}}});
  NextStep();
  Fingers({{1, {740, 900}}});
  NextStep();
  ASSERT_NEAR(car->lastDirection, 0.5f, 1e-5f);
  Fingers({{1, {545, 900}}});  // back to 5 from the touch-down point: no call at all
  NextStep();
  EXPECT_NEAR(car->lastDirection, 0.5f, 1e-5f);
}

TEST_F(PlayerInput, LiftingTheFingerStraightensAndSlowsOnTheNextStep) {
  player->mouseStandsInForFinger = false;
  Fingers({{1, {540, 900}}});
  NextStep();
  Fingers({{1, {940, 900}}});
  NextStep();
  ASSERT_FLOAT_EQ(car->lastDirection, 1);
  ASSERT_GT(driveTorque(), 0);
  Fingers({});
  NextStep();
  EXPECT_FLOAT_EQ(car->lastDirection, 0);
  EXPECT_EQ(player->isDrag, 0);
  EXPECT_EQ(player->pointerPosOnEnter, Vec3(0));
  EXPECT_EQ(driveTorque(), 0);
}

TEST_F(PlayerInput, ASecondFingerIsIgnored) {
  player->mouseStandsInForFinger = false;
  Fingers({{1, {540, 900}}});
  NextStep();
  Fingers({{1, {540, 900}}, {2, {1000, 900}}});
  NextStep();
  Fingers({{1, {640, 900}}, {2, {100, 900}}});
  NextStep();
  EXPECT_NEAR(car->lastDirection, 0.25f, 1e-5f);
  // The first lifts: the second carries on from where it is now, without a jump in steering.
  Fingers({{2, {100, 900}}});
  NextStep();
  EXPECT_NEAR(car->lastDirection, 0.25f, 1e-5f);
  EXPECT_GT(driveTorque(), 0);
}

TEST_F(PlayerInput, NoCommandWhileTheRaceIsNotRunning) {
  player->mouseStandsInForFinger = false;
  GameManager::isPause = true;
  car->lastDirection = 0.42f;
  Fingers({{1, {540, 900}}});
  NextStep();
  Fingers({{1, {940, 900}}});
  NextStep();
  EXPECT_FLOAT_EQ(car->lastDirection, 0.42f);
  EXPECT_EQ(player->pointerPosOnEnter, Vec3(0));
  EXPECT_EQ(driveTorque(), 0);  // the paused race only coasts
}

TEST_F(PlayerInput, TheMousePressOnlyStoresTheTouchDownPointAndTheReleaseOnlyClearsIt) {
  car->lastDirection = 0.42f;
  Mouse(true, 900);
  NextStep();
  EXPECT_FLOAT_EQ(car->lastDirection, 0.42f);  // no steering on the press
  EXPECT_EQ(player->pointerPosOnEnter, Vec3(900, 900, 0));
  EXPECT_GT(driveTorque(), 0);
  Mouse(true, 1100);
  NextStep();
  EXPECT_NEAR(car->lastDirection, 0.5f, 1e-5f);
  Mouse(false, 1100);
  NextStep();
  EXPECT_EQ(player->pointerPosOnEnter, Vec3(0));
  EXPECT_NEAR(car->lastDirection, 0.5f, 1e-5f);  // the zero comes one step later
  EXPECT_EQ(driveTorque(), 0);
  NextStep();
  EXPECT_FLOAT_EQ(car->lastDirection, 0);
}

// Hold-free driving: a tap (down, up without steering) leaves the car driving, the next tap
// coasts; a slide steers without flipping the mode, and while a finger is down the car drives.
TEST_F(PlayerInput, HoldFreeATapTogglesDrivingAndASlideDoesNot) {
  player->mouseStandsInForFinger = false;
  SettingManager::SetIsHoldFree(true);
  auto tap = [&] {
    Fingers({{1, {540, 900}}});
    NextStep();
    EXPECT_GT(driveTorque(), 0) << "a finger down always drives";
    Fingers({});
    NextStep();
  };
  tap();
  EXPECT_TRUE(player->holdDriving());
  EXPECT_GT(driveTorque(), 0);
  NextStep();
  EXPECT_GT(driveTorque(), 0) << "still driving with no finger";
  // A slide steers and leaves the car driving after it lifts.
  Fingers({{3, {540, 900}}});
  NextStep();
  Fingers({{3, {740, 900}}});
  NextStep();
  EXPECT_NEAR(car->lastDirection, 0.5f, 1e-5f);
  Fingers({});
  NextStep();
  EXPECT_TRUE(player->holdDriving());
  EXPECT_GT(driveTorque(), 0);
  tap();
  EXPECT_FALSE(player->holdDriving());
  EXPECT_EQ(driveTorque(), 0);
  // Turned off, a lifted finger coasts at once, as ever.
  tap();
  SettingManager::SetIsHoldFree(false);
  NextStep();
  EXPECT_FALSE(player->holdDriving());
  EXPECT_EQ(driveTorque(), 0);
}

TEST_F(PlayerInput, SensitivityScalesTheSteerButNotTheDeadZone) {
  player->mouseStandsInForFinger = false;
  struct Case {
    float sensitivity, slide, steer;
  } cases[] = {{1.0f, 200, 0.5f}, {0.5f, 200, 0.25f}, {1.5f, 200, 0.75f}, {2.0f, 300, 1.0f}, {2.0f, 8, 0.0f},
               {0.1f, 200, 0.25f} /* kept at the lowest allowed, 0.5 */};
  for (const Case& c : cases) {
    SettingManager::SetSteerSensitivity(c.sensitivity);
    car->lastDirection = 0;
    Fingers({{1, {400, 900}}});
    NextStep();
    Fingers({{1, {400 + c.slide, 900}}});
    NextStep();
    EXPECT_NEAR(car->lastDirection, c.steer, 1e-5f) << c.sensitivity << " " << c.slide;
    Fingers({});
    NextStep();
  }
}

TEST_F(PlayerInput, TheBuiltInDriversFingerIgnoresThePlayersOptions) {
  struct Held : FingerSource {
    FingerState f;
    FingerState ReadFinger() override { return f; }
  } driver;
  SettingManager::SetIsHoldFree(true);
  SettingManager::SetSteerSensitivity(2);
  player->SetFingerSource(&driver);
  driver.f = {true, {400, 900}, 1080};
  NextStep();
  driver.f.position.x = 600;
  NextStep();
  EXPECT_NEAR(car->lastDirection, 0.5f, 1e-5f);
  driver.f.down = false;
  NextStep();
  EXPECT_EQ(driveTorque(), 0) << "a lifted stand-in finger coasts";
  player->SetFingerSource(nullptr);
}

TEST_F(PlayerInput, GetPlayerFindsTheVehicleAndSetPlayerReplacesIt) {
  ASSERT_EQ(Player::GetPlayer(), player);
  EXPECT_EQ(player->position(), car->posistion());
  EXPECT_FALSE(player->isfloating());
  Vec3 p;
  ASSERT_TRUE(Player::CarPosition(p));
  EXPECT_EQ(p, car->posistion());
  Player::SetPlayer(nullptr);
  EXPECT_FALSE(Player::CarPosition(p));
}

}  // namespace
}  // namespace tr::test
