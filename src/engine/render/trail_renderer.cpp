/*
 * Turns the path of a moving object into a ribbon of triangles. LateUpdate calls Advance, which
 * ages the stored points, drops expired ones from the front and adds new ones at the back. Collect
 * only reads those points, so the ribbon's shape depends on the last Advance and the camera's
 * position.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/time.h"

namespace tr {

void TrailRenderer::OnEnable() {
  Drawable::OnEnable();
  // Re-enabled somewhere else: do not draw a streak from the old place.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  if (drawing) Advance(Time::deltaTime());
}

void TrailRenderer::Advance(float dt) {
  // Points enter at age 0 and age by the same dt, so the front is the oldest and expiry can stop
  // at the first survivor.
  for (auto& p : points_) p.age += dt;
  while (!points_.empty() && points_.front().age >= time) points_.pop_front();
  if (!emitting) return;
  Vec3 pos = transform()->position();
  // With a spacing of 0.1, steps of 0.06 and 0.06 along a line record only after the second, at
  // 0.12.
  if (points_.empty() || v3::Distance(points_.back().position, pos) >= minVertexDistance) points_.push_back({pos, 0});
}

void TrailRenderer::Collect(const ViewInfo& view, RenderQueue& queue) {
  // One point has no direction, and the ages are divided by time below.
  if (points_.size() < 2 || time <= 0) return;
  const float w1 = endWidth < 0 ? width : endWidth;
  const Color c1 = endColor.a < 0 ? color : endColor;
  auto& out = queue.Sprites(builtin_images::White(), BlendMode::Alpha, SpriteLayer::Trails);
  const size_t n = points_.size();
  auto side = [&](size_t i) {
    Vec3 a = points_[i > 0 ? i - 1 : 0].position, b = points_[i + 1 < n ? i + 1 : n - 1].position;
    Vec3 dir = v3::Normalized(b - a);
    Vec3 normal = alignment == TrailAlignment::Flat ? vec3::up : v3::Normalized(view.position - points_[i].position);
    return v3::Normalized(glm::cross(normal, dir));
  };
  Vec3 prevL, prevR;
  Color prevC;
  for (size_t i = 0; i < n; ++i) {
    float t = mathf::Clamp01(points_[i].age / time);  // 0 newest, 1 oldest
    float w = mathf::LerpUnclamped(width, w1, t) * 0.5f;
    Color c = glm::mix(color, c1, t);
    Vec3 s = side(i) * w;
    Vec3 l = points_[i].position - s, r = points_[i].position + s;
    if (alignment == TrailAlignment::Flat) l.y = r.y = points_[i].position.y + 0.015f;
    // The first point only sets the left and right edges; 4 points give 3 quads, 18 vertices.
    if (i > 0) {
      const SpriteVertex q[6] = {{prevL, {0, 0}, prevC}, {prevR, {1, 0}, prevC}, {r, {1, 1}, c},
                                 {prevL, {0, 0}, prevC}, {r, {1, 1}, c},     {l, {0, 1}, c}};
      out.insert(out.end(), q, q + 6);
    }
    prevL = l;
    prevR = r;
    prevC = c;
  }
}

}  // namespace tr
