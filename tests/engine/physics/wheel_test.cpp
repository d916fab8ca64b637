// Wheel colliders: a car-like body on four ray-cast wheels rests, drives, brakes, steers, and
// jumps the physics test ramp onto the platform.
#include "tests/engine/physics/physics_test_scene.h"

#include "engine/scene/prefab.h"

namespace tr::test {
namespace {

// Spawn comes first in each test, since the other helpers use the pointers it fills in. Those
// pointers refer to objects of the current scene and are of no use once it is replaced.
class Car : public PhysicsTestScene {
 protected:
  GameObject* Spawn(const std::string& course, const Vec3& at = {0, 1, 0}) {
    Load(course);
    car = Load("car", at);
    rb = car->GetComponent<Rigidbody>();
    // The order fixes the indices used throughout: 0 and 1 are the front wheels, 2 and 3 the rear.
    // Entries are appended, so a second Spawn in one test needs the list cleared first.
    for (const char* n : {"FL", "FR", "RL", "RR"}) wheels.push_back(car->transform()->Find(std::string("Wheels/") + n)->gameObject()->GetComponent<WheelCollider>());
    return car;
  }
  void Drive(float torque) {
    // Only the front wheels are driven, which leaves the rear ones rolling freely as a reference
    // for slip and rpm.
    wheels[0]->motorTorque = wheels[1]->motorTorque = torque;
  }
  void Brake(float torque) {
    for (auto* w : wheels) w->brakeTorque = torque;
  }
  void Steer(float deg) { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
  int Grounded() const {
    int n = 0;
    for (auto* w : wheels) n += w->isGrounded();
    return n;
  }
  Vec3 pos() const { return car->transform()->position(); }
  GameObject* car = nullptr;
  Rigidbody* rb = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(Car, RestsOnFourWheelsAtItsRideHeight) {
  Spawn("flat");
  SimulateSeconds(2);
  EXPECT_EQ(Grounded(), 4);
  // Wheel tops at y -0.2, half the 0.3 travel used, radius 0.4: the body sits at 0.75.
  EXPECT_NEAR(pos().y, 0.75f, 0.02f);
  EXPECT_LT(glm::length(rb->velocity()), 0.01f);
  EXPECT_LT(glm::length(rb->angularVelocity()), 0.01f);
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    // Each wheel carries a quarter of the weight: 1000 * 9.81 / 4 is 2452.5, and the sprung mass
    // below is the matching 250.
    EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 60);
    EXPECT_EQ(hit.collider->gameObject()->name, "Surface");
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(w->sprungMass(), 250);
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.4f, 0.02f);  // the wheel's centre, one radius above the road
  }
}

TEST_F(Car, DrivesStraightUnderMotorTorque) {
  Spawn("flat");
  SimulateSeconds(1);
  Drive(1500);
  SimulateSeconds(3);
  EXPECT_GT(rb->velocity().z, 8);
  EXPECT_GT(pos().z, 10);
  EXPECT_LT(std::fabs(pos().x), 0.05f);
  // DeltaAngle gives the signed short way round, so a heading of 359.8 degrees counts as -0.2 and
  // not as a large turn.
  EXPECT_LT(std::fabs(mathf::DeltaAngle(0, car->transform()->eulerAngles().y)), 0.5f);
  EXPECT_EQ(Grounded(), 4);
  WheelHit front, rear;
  ASSERT_TRUE(wheels[0]->GetGroundHit(front));
  ASSERT_TRUE(wheels[2]->GetGroundHit(rear));
  EXPECT_LT(front.forwardSlip, -1);  // more torque than grip: the driven wheels spin
  EXPECT_NEAR(rear.forwardSlip, 0, 0.05f);
  // Speed over the radius of 0.4 gives radians per second, then turns per minute. At speed 8 that
  // is 20 rad/s, about 191 rpm. It holds for a rear wheel because that one rolls without slip.
  EXPECT_NEAR(wheels[2]->rpm(), rb->velocity().z / 0.4f * 60 / (2 * kPi), 5);
}

TEST_F(Car, BrakesToAStopAndHolds) {
  Spawn("flat");
  SimulateSeconds(1);
  Drive(1500);
  SimulateSeconds(2.5f);
  float speed = rb->velocity().z;
  // Without real speed beforehand, the standstill checked later would prove nothing.
  ASSERT_GT(speed, 6);
  // The motor torque set earlier would otherwise stay on the front wheels and work against the
  // brakes.
  Drive(0);
  Brake(4000);
  SimulateSeconds(3);
  EXPECT_LT(glm::length(rb->velocity()), 0.02f);
  EXPECT_NEAR(wheels[2]->rpm(), 0, 1);
  // The second reading, a second later, tells a car that holds its place from one that creeps
  // slowly under the brakes.
  float z = pos().z;
  SimulateSeconds(1);
  EXPECT_NEAR(pos().z, z, 0.01f);
  EXPECT_LT(std::fabs(pos().x), 0.05f);
}

TEST_F(Car, SteersWhereItsFrontWheelsPoint) {
  Spawn("flat");
  SimulateSeconds(1);
  Drive(800);
  Steer(20);
  SimulateSeconds(2.5f);
  EXPECT_GT(pos().x, 0.5f);
  float yaw = mathf::DeltaAngle(0, car->transform()->eulerAngles().y);
  EXPECT_GT(yaw, 10);
  EXPECT_GT(car->transform()->up().y, 0.95f);  // no roll-over
  EXPECT_EQ(Grounded(), 4);
  // The heading follows the turn: little sideways sliding.
  Vec3 v = rb->velocity();
  // The vertical part of the velocity is dropped, so suspension movement does not count as
  // sliding.
  EXPECT_LT(v3::Angle(Vec3(v.x, 0, v.z), car->transform()->forward()), 8);
}

TEST_F(Car, ClimbsTheRampLeavesItsTopAndLandsOnThePlatform) {
  Spawn("jump");
  SimulateSeconds(1);
  Drive(1500);
  // The flags latch in this order: airborne counts only after the slope was touched, and landed
  // only after being airborne. Wheels off the ground before the ramp therefore cannot pass as the
  // jump.
  bool onRamp = false, airborne = false, landed = false;
  float top = 0;
  // At most 480 frames of 1/60 second, so a car that never lands ends the loop after 8 seconds and
  // fails below.
  for (int frame = 0; frame < 60 * 8 && !landed; ++frame) {
    SimulateSeconds(1.0f / 60);
    WheelHit hit;
    if (wheels[0]->GetGroundHit(hit) && hit.collider->gameObject()->name == "Slope") onRamp = true;
    if (onRamp && Grounded() == 0) airborne = true;
    top = std::max(top, pos().y);
    if (airborne && Grounded() == 4) {
      landed = true;
      for (WheelCollider* w : wheels) {
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject()->name, "Deck");
      }
    }
  }
  EXPECT_TRUE(onRamp);
  EXPECT_TRUE(airborne);
  ASSERT_TRUE(landed);
  EXPECT_GT(top, 2.9f);   // above the 2 high edge and the ride height
  EXPECT_GT(pos().z, 40);  // beyond the gap
  // It settles on the deck and drives on, upright and straight.
  SimulateSeconds(1);
  EXPECT_EQ(Grounded(), 4);
  // The deck is at height 2 and the ride height is 0.75, which gives 2.75.
  EXPECT_NEAR(pos().y, 2.75f, 0.05f);
  EXPECT_GT(car->transform()->up().y, 0.99f);
  EXPECT_LT(std::fabs(pos().x), 0.5f);
  EXPECT_LT(pos().z, 80);
}

TEST_F(Car, TheSameRunEndsInTheSameStateBitForBit) {
  // Each run must start from a fresh scene. The results are copied into locals before NewScene,
  // and the wheel list is emptied because Spawn appends: otherwise indices 0 to 3 would still name
  // the first run's wheels.
  auto run = [&] {
    Spawn("jump");
    Drive(1500);
    Steer(3);
    SimulateSeconds(6);
    Vec3 p = pos();
    Quat q = car->transform()->rotation();
    Vec3 v = rb->velocity();
    wheels.clear();
    NewScene();
    return std::vector<float>{p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z};
  };
  std::vector<float> first = run();
  // Vector equality compares the floats exactly, with no tolerance, so any difference in the order
  // of calculation between runs can show here.
  EXPECT_EQ(run(), first);
}

TEST_F(Car, WheelPoseFollowsTheSuspensionTheSteerAndTheSpin) {
  Spawn("flat");
  SimulateSeconds(1);
  WheelCollider* w = wheels[0];
  Vec3 p;
  Quat q;
  w->GetWorldPose(p, q);
  Vec3 top = w->transform()->position();
  // At rest the suspension uses half of its 0.3 travel, so the wheel's centre hangs 0.15 below its
  // mount, along the mount's own up axis.
  EXPECT_NEAR(glm::distance(p, top - w->transform()->up() * 0.15f), 0, 0.02f);
  Steer(30);
  // No step lies between Steer and this call, so the pose has to reflect the new steer angle at
  // once.
  w->GetWorldPose(p, q);
  EXPECT_NEAR(v3::SignedAngle(car->transform()->forward(), q * vec3::forward, vec3::up), 30, 0.5f);
  // Straightening the wheel puts its axle back along the car's right, the axis about which the
  // pitch is measured below.
  Steer(0);
  // Rolling forwards turns the wheel's top towards +z: a growing pitch.
  rb->SetVelocity({0, 0, 4});
  // This step lets the wheels take up the new speed; the rotation is then measured across the next
  // step alone.
  Step();
  Quat a;
  w->GetWorldPose(p, a);
  Step();
  Quat b;
  w->GetWorldPose(p, b);
  float pitch = v3::SignedAngle(a * vec3::up, b * vec3::up, car->transform()->right());
  // Speed 4 on radius 0.4 is 10 rad/s, and one step of 0.02 seconds turns the wheel 0.2 rad, about
  // 11.5 degrees.
  EXPECT_NEAR(pitch, 4 / 0.4f * 0.02f * kRad2Deg, 1.5f);
}

TEST_F(Car, WheelsStandOnlyOnTheirGroundMask) {
  Spawn("flat");
  // The flat course has its surface on layer 9, which this mask leaves out. The mask concerns the
  // wheels alone, so the body's own collider still stops the fall.
  for (WheelCollider* w : wheels) w->groundMask = 1 << 11;  // ramps only
  SimulateSeconds(2);
  EXPECT_EQ(Grounded(), 0);
  EXPECT_NEAR(pos().y, 0.3f, 0.03f);  // down on its box
}

TEST_F(Car, WheelsDoNotStandOnTheirOwnBody) {
  Spawn("flat");
  // A collider of the car right under a wheel is not ground for that wheel.
  GameObject* skid = scene().CreateObject("Skid", car->transform()->Find("Wheels/FL"));
  skid->AddComponent<BoxCollider>()->size = {0.5f, 0.1f, 0.5f};
  // The box spans 0.25 to 0.35 below the wheel's mount, while the tyre reaches the road about 0.55
  // below it (0.15 of travel plus the 0.4 radius). The box is thus in the way of the wheel's ray,
  // which has to pass it by.
  skid->transform()->SetLocalPosition({0, -0.3f, 0});
  SimulateSeconds(1.5f);
  WheelHit hit;
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Surface");
}

}  // namespace
}  // namespace tr::test
