/*
 * Finds the ground under an object and queues a soft dark disc there. LateUpdate stores the ground
 * point and the object's lift above it, and Collect turns them into a disc that shrinks and fades
 * with lift. AddBlobShadow does a similar job in one call, with no component and no fading. Both
 * ask the same installed probe.
 */
#include "engine/render/blob_shadow.h"

#include "engine/render/render_settings.h"

namespace tr {

namespace {
BlobShadow::GroundProbe& Probe() {
  static BlobShadow::GroundProbe p;
  return p;
}
}  // namespace

void BlobShadow::SetGroundProbe(GroundProbe probe) { Probe() = std::move(probe); }

std::optional<float> BlobShadow::ProbeGround(const Vec3& from, float maxDistance) {
  if (!Probe()) return std::nullopt;
  return Probe()(from, maxDistance);
}

void BlobShadow::OnEnable() {
  Drawable::OnEnable();
  LateUpdate();  // in place from the first frame
}

void BlobShadow::LateUpdate() {
  if (!drawing) return;  // its ground probe is for the picture only
  Vec3 from = transform()->position() + offset;
  float y = RenderSettings::shadowGroundHeight;
  if (useGroundProbe)
    if (auto g = ProbeGround(from, probeDistance)) y = *g;
  ground_ = Vec3(from.x, y + height, from.z);
  lift_ = std::max(0.0f, from.y - y);
}

void BlobShadow::Collect(const ViewInfo& view, RenderQueue& queue) {
  // At the default fadeHeight of 10, a lift of 5 gives k = 0.5: three quarters of the radius and
  // half the opacity. A fadeHeight of zero or less turns fading off.
  float k = fadeHeight > 0 ? mathf::Clamp01(1 - lift_ / fadeHeight) : 1.0f;
  if (k <= 0) return;
  AddShadowDisc(queue, ground_, size * 0.5f * (0.5f + 0.5f * k), opacity * k);
}

void AddShadowDisc(RenderQueue& queue, const Vec3& g, float r, float opacity) {
  auto& v = queue.Sprites(builtin_images::SoftDisc(), BlendMode::Alpha, SpriteLayer::Shadows);
  const float lift = 0.02f;  // just above the road so it does not flicker into it
  Vec3 c[4] = {g + Vec3(-r, lift, -r), g + Vec3(r, lift, -r), g + Vec3(r, lift, r), g + Vec3(-r, lift, r)};
  queue.AddQuad(v, c, Color(0, 0, 0, opacity));
}

void AddBlobShadow(RenderQueue& queue, const Vec3& from, float radius, float opacity, float probeDistance) {
  float y = RenderSettings::shadowGroundHeight;
  if (auto g = BlobShadow::ProbeGround(from, probeDistance)) y = *g;
  // An origin already below the ground gets no disc.
  if (from.y < y) return;
  AddShadowDisc(queue, Vec3(from.x, y, from.z), radius, opacity);
}

}  // namespace tr
