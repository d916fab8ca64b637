// Scene-wide look: ambient light, linear fog and the curved-horizon bend. Plain statics the
// game sets; reset with the scene (RegisterRenderComponents installs the reset).
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

struct RenderSettings {
  static inline Color ambientLight{0.42f, 0.44f, 0.5f, 1};
  static inline bool fog = false;
  static inline Color fogColor{0.8f, 0.88f, 1, 1};
  static inline float fogStartDistance = 60;
  static inline float fogEndDistance = 250;
  // Curved horizon: points drop by bendAmount * dz^2 + bendSideways * dx^2, with dz and dx
  // their offsets along the world axes from bendOrigin. Off until the game switches it on.
  static inline bool bend = false;
  static inline float bendAmount = 0;
  static inline float bendSideways = 0;
  static inline Vec3 bendOrigin{0};
  // The origin is the drawing camera's position (set after all movement of the frame).
  static inline bool bendFollowsCamera = false;
  // Where shadows fall when no ground probe is set and nothing was found below.
  static inline float shadowGroundHeight = 0;

  static void Reset();
  // What the vertex shaders do to a world point (for placing screen overlays on bent geometry).
  static Vec3 Bend(const Vec3& world);
  static Vec3 Bend(const Vec3& world, const Vec3& origin);
  // How far a point `distance` from the camera has turned to the fog colour, 0 to 1, as the
  // fragment shaders mix it (whether fog is on is not asked).
  static float FogAmount(float distance);
};

// Switches the curved horizon on while enabled; the bend origin follows `origin` (the main
// camera when none is set).
class CurvedWorld : public Component {
 public:
  float bendAmount = 0.002f;
  float bendSideways = 0;
  Transform* origin = nullptr;
  static void Reflect(Fields<CurvedWorld>& f) {
    f("bendAmount", &CurvedWorld::bendAmount)("bendSideways", &CurvedWorld::bendSideways)("origin", &CurvedWorld::origin);
  }
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
};

}  // namespace tr
