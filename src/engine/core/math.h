// Math helpers with the engine's conventions: x right, y up, z forward; Euler angles in degrees
// (x pitch, y yaw, z roll) composed as R = Ry * Rx * Rz and read back in [0, 360).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace tr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in [0, 1]

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

namespace vec3 {
inline const Vec3 zero{0, 0, 0}, one{1, 1, 1};
inline const Vec3 right{1, 0, 0}, left{-1, 0, 0}, up{0, 1, 0}, down{0, -1, 0}, forward{0, 0, 1}, back{0, 0, -1};
}  // namespace vec3

namespace mathf {
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }  // zero counts as positive
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + Sign(target - cur) * maxDelta;
}
// v wrapped into [0, length).
inline float Repeat(float v, float length) { return Clamp(v - std::floor(v / length) * length, 0.0f, length); }
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Brings an angle in [0, 360) into (-180, 180] by subtracting 360 when above 180.
inline float SignedAngle180(float deg) { return deg > 180 ? deg - 360 : deg; }
}  // namespace mathf

namespace v3 {
inline float Magnitude(const Vec3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
// Unit vector; the zero vector (or one too short to normalise) stays zero.
inline Vec3 Normalized(const Vec3& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vec3(0);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * mathf::Clamp01(t); }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline float Dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
// Unsigned angle between two vectors in degrees, in [0, 180]; 0 when either is zero.
float Angle(const Vec3& a, const Vec3& b);
// Angle from a to b around axis, in degrees, signed by the axis (positive turns follow the axis).
float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
Vec3 MoveTowards(const Vec3& cur, const Vec3& target, float maxDelta);
inline Vec3 Project(const Vec3& v, const Vec3& n) {
  float d = glm::dot(n, n);
  return d < 1e-12f ? Vec3(0) : n * (glm::dot(v, n) / d);
}
inline Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) { return v - Project(v, n); }
inline Vec3 ClampMagnitude(const Vec3& v, float max) {
  float m = glm::length(v);
  return m > max && m > 0 ? v * (max / m) : v;
}
}  // namespace v3

namespace quat {
inline Quat Identity() { return Quat(1, 0, 0, 0); }
// Rotation of `deg` degrees about `axis` (a positive turn about +y takes +z towards +x).
Quat AngleAxis(float deg, const Vec3& axis);
// From Euler angles in degrees: R = Ry(y) * Rx(x) * Rz(z).
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Back to Euler angles in degrees, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::up);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
inline Quat Inverse(const Quat& q) { return glm::inverse(q); }
inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }
inline Quat Normalize(const Quat& q) { return glm::normalize(q); }
}  // namespace quat

// A half-line from `origin` along the unit `direction` (camera picking, physics ray casts).
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Model matrix from position, rotation and scale.
Mat4 TRS(const Vec3& p, const Quat& r, const Vec3& s);

}  // namespace tr
