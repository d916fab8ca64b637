// Cheap shadows: a dark soft disc on the ground under an object, found by a probe the game
// (physics) installs, or at a fixed height. All discs go out in one draw call.
#pragma once
#include "engine/render/drawable.h"

#include <functional>
#include <optional>

namespace tr {

class BlobShadow : public Drawable {
 public:
  static constexpr float kDefaultProbeDistance = 50;
  float size = 2;         // diameter of the disc in world units
  float opacity = 0.5f;   // darkness at the middle
  Vec3 offset{0};         // from the object, before the ground is looked for
  bool useGroundProbe = true;  // false: always at RenderSettings::shadowGroundHeight + height
  float height = 0;       // lift above the ground found
  float probeDistance = kDefaultProbeDistance;
  // Lighter and smaller as the object rises this far above the ground.
  float fadeHeight = 10;

  static void Reflect(Fields<BlobShadow>& f) {
    f.Base<Drawable>();
    f("size", &BlobShadow::size)("opacity", &BlobShadow::opacity)("offset", &BlobShadow::offset)(
        "useGroundProbe", &BlobShadow::useGroundProbe)("height", &BlobShadow::height)(
        "probeDistance", &BlobShadow::probeDistance)("fadeHeight", &BlobShadow::fadeHeight);
  }

  // Height of the ground below `from` within `maxDistance`, or none. Installed by whoever owns
  // ray casts (the physics module or the game); unset, shadows lie at the fixed height.
  using GroundProbe = std::function<std::optional<float>(const Vec3& from, float maxDistance)>;
  static void SetGroundProbe(GroundProbe probe);
  static std::optional<float> ProbeGround(const Vec3& from, float maxDistance);

  // Where the disc lies this frame (updated in LateUpdate).
  const Vec3& groundPoint() const { return ground_; }
  void OnEnable() override;
  void LateUpdate() override;
  void Collect(const ViewInfo& view, RenderQueue& queue) override;

 private:
  Vec3 ground_{0};
  float lift_ = 0;  // object height above the ground
};

// One shadow disc under `from` (a MeshRenderer with castShadow uses this).
void AddBlobShadow(RenderQueue& queue, const Vec3& from, float radius, float opacity, float probeDistance);
// The disc itself on a ground point.
void AddShadowDisc(RenderQueue& queue, const Vec3& ground, float radius, float opacity);

}  // namespace tr
