/*
 * Implements the vector, quaternion and matrix helpers on top of glm. Callers pass and receive
 * degrees, which are converted to radians around the glm and standard library calls. Directions go
 * through v3::Normalized, which answers an exact zero vector for one that is too short, so
 * comparing with Vec3(0) is enough to catch it.
 */
#include "engine/core/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tr {

namespace {
// fmod keeps the sign of its input, so -90 stays -90 there and becomes 270 by the addition.
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Values a hair below zero round to 360 in float; keep the range half open.
  return r >= 359.99995f ? 0.0f : r;
}
}  // namespace

// From 10 to 350, Repeat gives 340, which becomes -20: the short way round.
float mathf::DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float v3::Angle(const Vec3& a, const Vec3& b) {
  float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (d < 1e-15f) return 0;
  // Rounding can push the cosine slightly past 1, where acos gives NaN.
  float c = std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float v3::SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  float ang = Angle(a, b);
  float s = glm::dot(axis, glm::cross(a, b));
  return s < 0 ? -ang : ang;
}

Vec3 v3::MoveTowards(const Vec3& cur, const Vec3& target, float maxDelta) {
  Vec3 d = target - cur;
  float m = glm::length(d);
  // The zero test still matters when maxDelta is negative, as it prevents a division by zero.
  if (m <= maxDelta || m == 0) return target;
  return cur + d / m * maxDelta;
}

Quat quat::AngleAxis(float deg, const Vec3& axis) {
  Vec3 n = v3::Normalized(axis);
  if (n == Vec3(0)) return Identity();
  return glm::angleAxis(deg * kDeg2Rad, n);
}

Quat quat::Euler(float x, float y, float z) {
  // The rightmost factor acts first: roll, then pitch, then yaw.
  return AngleAxis(y, vec3::up) * AngleAxis(x, vec3::right) * AngleAxis(z, vec3::forward);
}

Vec3 quat::ToEuler(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row]. For R = Ry Rx Rz: R12 = -sin x.
  auto R = [&](int row, int col) { return m[col][row]; };
  float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near 90 degrees of pitch (from about 89.74) both arguments of these atan2 calls approach zero,
  // and yaw and roll can no longer be told apart.
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {  // looking straight up or down: roll folds into yaw
    y = std::atan2(-R(2, 0), R(0, 0));
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = v3::Normalized(forward);
  if (f == Vec3(0)) return Identity();
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // up parallel to forward: pick any perpendicular right.
    r = glm::cross(std::fabs(f.y) < 0.9f ? vec3::up : vec3::forward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat quat::FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = v3::Normalized(from), b = v3::Normalized(to);
  if (a == Vec3(0) || b == Vec3(0)) return Identity();
  float c = glm::dot(a, b);
  // For opposite vectors both 1 + c and the cross product vanish, so a half turn about some
  // perpendicular axis is used.
  if (c < -0.999999f) {
    Vec3 axis = glm::cross(vec3::right, a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(vec3::up, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 axis = glm::cross(a, b);
  // This is the half-angle quaternion up to its length. At 90 degrees c is 0, and normalising
  // gives w = 0.707, the cosine of 45 degrees.
  Quat q(1 + c, axis.x, axis.y, axis.z);
  return glm::normalize(q);
}

Quat quat::Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, mathf::Clamp01(t)); }

float quat::Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float ang = Angle(from, to);
  if (ang == 0) return to;
  // With 90 degrees between them and maxDegrees 30, t is 1/3; the cap at 1 prevents overshooting.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / ang));
}

Mat4 TRS(const Vec3& p, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1);
  return m;
}

}  // namespace tr
