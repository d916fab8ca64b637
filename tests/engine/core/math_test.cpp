/*
 * Pins the sign and order conventions of the rotation, vector and scalar helpers to hand-worked
 * values, with +z as forward and angles in degrees. Vectors go through one component-wise check,
 * while whole rotations are compared by the angle between them, since a quaternion and its
 * negative are the same rotation. The tests share no state and can run in any order.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, PositiveYawTakesForwardTowardsRight) {
  ExpectVec(quat::Euler(0, 90, 0) * vec3::forward, vec3::right);
  ExpectVec(quat::AngleAxis(90, vec3::up) * vec3::forward, vec3::right);
  // Positive pitch takes the nose down; positive roll takes right up... towards +y.
  ExpectVec(quat::Euler(90, 0, 0) * vec3::forward, vec3::down);
  ExpectVec(quat::Euler(0, 0, 90) * vec3::right, vec3::up);
}

// The rightmost factor acts first on a vector, so roll is applied first, then pitch, then yaw.
TEST(Math, EulerComposesYawThenPitchThenRoll) {
  Quat q = quat::Euler(30, 40, 50);
  Quat manual = quat::AngleAxis(40, vec3::up) * quat::AngleAxis(30, vec3::right) * quat::AngleAxis(50, vec3::forward);
  EXPECT_NEAR(quat::Angle(q, manual), 0, 1e-3);
  // Worked value: forward under pitch 30 then yaw 40.
  Vec3 f = quat::Euler(30, 40, 0) * vec3::forward;
  // The numbers come to about (0.557, -0.5, 0.663).
  ExpectVec(f, Vec3(std::cos(30 * kDeg2Rad) * std::sin(40 * kDeg2Rad), -std::sin(30 * kDeg2Rad),
                    std::cos(30 * kDeg2Rad) * std::cos(40 * kDeg2Rad)));
}

struct EulerCase {
  Vec3 in, out;
};
class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

// The comparison is plain, without wrapping, so 359.999 where 0 is expected would fail.
TEST_P(EulerRoundTrip, ReadsBackInZeroTo360) {
  auto c = GetParam();
  Vec3 e = quat::ToEuler(quat::Euler(c.in));
  ExpectVec(e, c.out, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTrip,
                         ::testing::Values(EulerCase{{10, 20, 30}, {10, 20, 30}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{-10, 0, 0}, {350, 0, 0}}, EulerCase{{0, 0, -45}, {0, 0, 315}},
                                           EulerCase{{0, 360, 0}, {0, 0, 0}}, EulerCase{{45, 180, 0}, {45, 180, 0}}));

TEST(Math, AnglesAndLerps) {
  EXPECT_NEAR(v3::Angle(vec3::forward, vec3::right), 90, 1e-4);
  EXPECT_NEAR(v3::Angle(vec3::forward, Vec3(0, 0, -3)), 180, 1e-3);
  // A zero vector has no direction, and the answer is 0 rather than NaN.
  EXPECT_EQ(v3::Angle(Vec3(0), vec3::up), 0);
  EXPECT_NEAR(v3::SignedAngle(vec3::forward, vec3::right, vec3::up), 90, 1e-4);
  EXPECT_NEAR(v3::SignedAngle(vec3::forward, vec3::left, vec3::up), -90, 1e-4);
  EXPECT_EQ(mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_EQ(mathf::LerpUnclamped(0, 10, 1.5f), 15);
  ExpectVec(v3::Lerp(Vec3(0), Vec3(2), -1), Vec3(0));
  ExpectVec(v3::LerpUnclamped(Vec3(0), Vec3(2), -1), Vec3(-2));
  ExpectVec(v3::Normalized(Vec3(0)), Vec3(0));
  ExpectVec(v3::Normalized(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
  // 10 - 350 is -340, and adding a full turn gives the short way round, 20.
  EXPECT_NEAR(mathf::DeltaAngle(350, 10), 20, 1e-4);
  EXPECT_NEAR(mathf::DeltaAngle(10, 350), -20, 1e-4);
  EXPECT_EQ(mathf::SignedAngle180(270), -90);
  EXPECT_EQ(mathf::SignedAngle180(180), 180);
}

TEST(Math, QuaternionHelpers) {
  Quat look = quat::LookRotation(vec3::right);
  ExpectVec(look * vec3::forward, vec3::right);
  ExpectVec(look * vec3::up, vec3::up);
  Quat ft = quat::FromToRotation(vec3::up, vec3::forward);
  ExpectVec(ft * vec3::up, vec3::forward);
  // Opposite vectors leave the rotation axis open, so only the end direction is checked.
  ExpectVec(quat::FromToRotation(vec3::up, vec3::down) * vec3::up, vec3::down);
  Quat a = quat::Identity(), b = quat::Euler(0, 90, 0);
  EXPECT_NEAR(quat::Angle(a, b), 90, 1e-3);
  EXPECT_NEAR(quat::Angle(quat::RotateTowards(a, b, 30), a), 30, 1e-2);
  // A step of 300 is larger than the gap of 90 and stops at the goal.
  EXPECT_NEAR(quat::Angle(quat::RotateTowards(a, b, 300), b), 0, 1e-2);
  EXPECT_NEAR(quat::Angle(quat::Slerp(a, b, 2), b), 0, 1e-2);
}

}  // namespace
}  // namespace tr
