/*
 * Keeps the lists of enabled cameras and lights, and converts between world points and pixels.
 * Components join in OnEnable and leave in OnDisable or on destruction, with listed_ guarding
 * against a double entry. Aspect, projection and the pixel conversions take their size from the
 * target image or, without one, from the shared screen size.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace tr {

namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> c;
  return c;
}
std::vector<Light*>& Lights() {
  static std::vector<Light*> l;
  return l;
}
Vec2 g_screen{540, 960};
}  // namespace

Camera::~Camera() { Unlist(); }

void Camera::OnEnable() {
  if (!listed_) Cameras().push_back(this);
  listed_ = true;
}
void Camera::OnDisable() { Unlist(); }
void Camera::Unlist() {
  if (!listed_) return;
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  listed_ = false;
}

Camera* Camera::main() {
  for (Camera* c : Cameras())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

void Camera::SetScreenSize(int width, int height) {
  // A zero or negative size is ignored and the last good one stays.
  if (width > 0 && height > 0) g_screen = Vec2(float(width), float(height));
}
Vec2 Camera::screenSize() { return g_screen; }

int Camera::pixelWidth() const { return targetImage ? targetImage->width : int(g_screen.x); }
int Camera::pixelHeight() const { return targetImage ? targetImage->height : int(g_screen.y); }
float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? float(pixelWidth()) / float(h) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  const Transform* t = transform();
  // Scale is left out, so a scaled camera object does not stretch the view.
  Mat4 camToWorld = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec4 view = viewMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * view;
  // Keeps the division finite for points in the camera's own plane, where w is zero. Points behind
  // keep their negative w, so their x and y come out mirrored.
  float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x * 0.5f + 0.5f) * float(pixelWidth()), (0.5f - ndc.y * 0.5f) * float(pixelHeight()), view.z};
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
  float ty = std::tan(fieldOfView * kDeg2Rad * 0.5f), tx = ty * aspect();
  // Undoes the mapping of WorldToScreenPoint: at 540 x 960, pixel (270, 480) gives (0, 0), the
  // view axis, and pixel (0, 0) gives (-1, 1).
  float nx = s.x / float(pixelWidth()) * 2 - 1, ny = 1 - s.y / float(pixelHeight()) * 2;
  Vec3 local(nx * tx, ny * ty, 1);  // at unit distance in front
  const Transform* t = transform();
  Quat r = t->rotation();
  return {t->position() + r * (local * nearClipPlane), glm::normalize(r * local)};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  float ty = std::tan(fieldOfView * kDeg2Rad * 0.5f), tx = ty * aspect();
  float nx = s.x / float(pixelWidth()) * 2 - 1, ny = 1 - s.y / float(pixelHeight()) * 2;
  const Transform* t = transform();
  // Local z is 1 before scaling, so s.z is depth along the forward axis, not distance along the
  // ray.
  return t->position() + t->rotation() * (Vec3(nx * tx, ny * ty, 1) * s.z);
}

Light::~Light() { Unlist(); }
void Light::OnEnable() {
  if (!listed_) Lights().push_back(this);
  listed_ = true;
}
void Light::OnDisable() { Unlist(); }
void Light::Unlist() {
  if (!listed_) return;
  auto& l = Lights();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  listed_ = false;
}

Light* Light::BrightestIn(const Scene* scene) {
  Light* best = nullptr;
  for (Light* l : Lights())
    if (l->scene() == scene && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

}  // namespace tr
