// The perspective camera: what the renderer draws from, and the conversions between world
// points and screen pixels (origin top left, y down). The view looks along the object's +z
// with +x to the right and +y up (a left-handed view, as GL gets it).
#pragma once
#include "engine/render/enum_names.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <memory>
#include <vector>

namespace tr {

enum class CameraClearFlags { SolidColor = 0, Sky = 1, DepthOnly = 2, Nothing = 3 };
}  // namespace tr
TR_RENDER_ENUM_FIELD(tr::CameraClearFlags, {"SolidColor", tr::CameraClearFlags::SolidColor},
                     {"Sky", tr::CameraClearFlags::Sky}, {"DepthOnly", tr::CameraClearFlags::DepthOnly},
                     {"Nothing", tr::CameraClearFlags::Nothing});
namespace tr {

class Camera : public Component {
 public:
  ~Camera() override;
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  // Sky: a vertical gradient from the top of the screen to the bottom.
  Color skyTopColor{0.35f, 0.6f, 0.95f, 1};
  Color skyBottomColor{0.85f, 0.92f, 1, 1};
  float depth = 0;       // cameras draw in increasing depth
  int cullingMask = -1;  // bit n: draw objects on layer n
  // When set, the camera draws into a texture of this image's size instead of the screen; UI
  // images showing this image show that texture (the pixels are not read back).
  std::shared_ptr<Image> targetImage;

  // First active and enabled camera tagged "MainCamera", of any scene.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  // The size conversions assume when no target image is set; the renderer keeps it at the
  // size it draws (headless it stays at the window's default 540 x 960).
  static void SetScreenSize(int width, int height);
  static Vec2 screenSize();
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // x, y in screen pixels (origin top left, y down); z the distance in front of the camera
  // along its forward axis (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The ray from the near plane through a screen pixel (z of the point is ignored).
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const { return ScreenPointToRay(Vec3(screen, 0)); }
  // The world point at `screen.z` in front of the camera under the pixel (x, y).
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  static void Reflect(Fields<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)("farClipPlane", &Camera::farClipPlane)(
        "clearFlags", &Camera::clearFlags)("backgroundColor", &Camera::backgroundColor)("skyTopColor", &Camera::skyTopColor)(
        "skyBottomColor", &Camera::skyBottomColor)("depth", &Camera::depth)("cullingMask", &Camera::cullingMask);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();
  bool listed_ = false;
};

// A directional light: shines along its object's forward (+z) axis.
class Light : public Component {
 public:
  ~Light() override;
  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 0.75f;  // with the default ambient, a face turned to the light is just short of white
  static void Reflect(Fields<Light>& f) { f("color", &Light::color)("intensity", &Light::intensity); }
  // The brightest active light of `scene` (none: the renderer lights with ambient only).
  static Light* BrightestIn(const Scene* scene);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();
  bool listed_ = false;
};

}  // namespace tr
