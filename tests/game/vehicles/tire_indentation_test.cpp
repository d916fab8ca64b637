// Tyre marks: which template a background uses, and the marks the player's rear wheels draw while
// the car is turned, left lying on the road when it straightens up.
#include "game/vehicles/tire_indentation.h"
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

TEST(TyreMarks, ABackgroundWithoutItsOwnMarkUsesThePlainOne) {
  EXPECT_EQ(TireIndentation::TemplatePath(2), "Prefabs/Unit/IndentationComp/IndentationComp_2");
  EXPECT_EQ(TireIndentation::TemplatePath(1), "Prefabs/Unit/IndentationComp/IndentationComp");
  EXPECT_EQ(TireIndentation::TemplatePath(7), "Prefabs/Unit/IndentationComp/IndentationComp");
}

float Yaw(const Vehicles* car) { return mathf::SignedAngle180(car->eulerAngles().y); }

TEST_F(VehicleWorld, TurnedRearWheelsDrawMarksThatStayOnTheRoadWhenTheCarStraightens) {
  MakeScene("flat");
  SimulateSeconds(0.2f);
  DriveUpTo(15);
  EXPECT_EQ(car->indentationComp[0], nullptr);  // straight: no marks
  finger.slide = 400;
  ASSERT_TRUE(SimulateUntil([&] { return std::fabs(Yaw(car)) > 20; }, 2));
  NextStep();
  TireIndentation* marks[2] = {car->indentationComp[0], car->indentationComp[1]};
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(marks[i], nullptr) << i;
    EXPECT_EQ(marks[i]->wheel, car->wheelColliders[size_t(i) + 2]) << i;  // the rear pair
    EXPECT_EQ(marks[i]->index, i);
    ASSERT_NE(marks[i]->render, nullptr);
    EXPECT_TRUE(marks[i]->render->emitting);
    // On the road under its wheel, not at the axle.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(marks[i]->transform()->position() + vec3::up, vec3::down, 2, 2560, hit));
    EXPECT_NEAR(marks[i]->transform()->position().y, hit.point.y, 0.05f) << i;
  }
  Weak<GameObject> left(marks[0]->gameObject());

  finger.down = false;  // the lifted finger straightens the car
  ASSERT_TRUE(SimulateUntil([&] { return std::fabs(Yaw(car)) <= 15; }, 3));
  NextStep();
  EXPECT_EQ(car->indentationComp[0], nullptr);
  EXPECT_EQ(car->indentationComp[1], nullptr);
  for (TireIndentation* m : marks) {
    EXPECT_TRUE(m->broken());
    EXPECT_FALSE(m->render->emitting);
    EXPECT_NE(m->transform()->parent(), car->wheelColliders[2]->transform());
    EXPECT_NE(m->transform()->parent(), car->wheelColliders[3]->transform());
  }
  const Vec3 lying = marks[0]->transform()->position();
  SimulateSeconds(0.3f);
  EXPECT_EQ(marks[0]->transform()->position(), lying);  // it no longer follows the wheel

  // A mark far behind its vehicle goes.
  Place(car->posistion() + Vec3(0, 0, 120), car->eulerAngles(), car->rb->velocity(), false);
  Frame();
  Frame();
  EXPECT_EQ(left.get(), nullptr);
}

}  // namespace
}  // namespace tr::test
