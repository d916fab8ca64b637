/*
 * Holds the defaults of the scene-wide look and repeats the shaders' bend and fog sums on the CPU,
 * while an enabled CurvedWorld copies its fields into the shared statics on each LateUpdate.
 */
#include "engine/render/render_settings.h"

#include "engine/render/camera.h"

#include <algorithm>

namespace tr {

void RenderSettings::Reset() {
  ambientLight = {0.42f, 0.44f, 0.5f, 1};
  fog = false;
  fogColor = {0.8f, 0.88f, 1, 1};
  fogStartDistance = 60;
  fogEndDistance = 250;
  bend = false;
  bendAmount = bendSideways = 0;
  bendOrigin = Vec3(0);
  bendFollowsCamera = false;
  shadowGroundHeight = 0;
}

Vec3 RenderSettings::Bend(const Vec3& w) {
  Vec3 o = bendOrigin;
  // With no main camera, the stored bendOrigin stands in.
  if (bendFollowsCamera)
    if (Camera* c = Camera::main()) o = c->transform()->position();
  return Bend(w, o);
}

// Term for term the shaders' Bend and FogAmount (renderer.cpp), so both round alike.
Vec3 RenderSettings::Bend(const Vec3& w, const Vec3& origin) {
  if (!bend) return w;
  Vec3 d = w - origin;
  return {w.x, w.y - (bendAmount * d.z * d.z + bendSideways * d.x * d.x), w.z};
}

float RenderSettings::FogAmount(float distance) {
  // The 1e-4 floor avoids dividing by zero when both distances are equal. With 60 and 250,
  // distance 155 gives 95 / 190 = 0.5.
  return std::clamp((distance - fogStartDistance) / std::max(fogEndDistance - fogStartDistance, 1e-4f), 0.0f, 1.0f);
}

void CurvedWorld::OnEnable() {
  RenderSettings::bend = true;
  LateUpdate();
}

void CurvedWorld::OnDisable() { RenderSettings::bend = false; }

void CurvedWorld::LateUpdate() {
  RenderSettings::bendAmount = bendAmount;
  RenderSettings::bendSideways = bendSideways;
  RenderSettings::bendFollowsCamera = origin == nullptr;
  if (origin) RenderSettings::bendOrigin = origin->position();
}

}  // namespace tr
