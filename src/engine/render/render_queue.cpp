/*
 * Sorts incoming geometry into three lists: opaque instances grouped by material, see-through
 * instances kept singly so they can be ordered by distance, and sprite vertices batched by image,
 * blending and layer. Fill the queue first, then sort, then read.
 */
#include "engine/render/render_queue.h"

#include <algorithm>

namespace tr {

void RenderQueue::Clear() {
  opaque_.clear();
  transparent_.clear();
  sprites_.clear();
  // Holds positions in opaque_, so the two must be emptied together.
  groupIndex_.clear();
}

void RenderQueue::AddMesh(const std::shared_ptr<const MeshData>& mesh, bool lit, bool vertexColors, const Mat4& model,
                          const Color& color, float viewDistance) {
  MeshMaterial key{mesh.get(), lit, vertexColors};
  if (color.a < 0.999f) {
    transparent_.push_back({key, mesh, {model, color}, viewDistance});
    return;
  }
  // The size before the push is the index the new group will get. An index stays valid when
  // opaque_ grows, where a pointer would not.
  auto [it, fresh] = groupIndex_.try_emplace(key, opaque_.size());
  if (fresh) opaque_.push_back({key, mesh, {}});
  opaque_[it->second].instances.push_back({model, color});
}

std::vector<SpriteVertex>& RenderQueue::Sprites(const std::shared_ptr<const Image>& image, BlendMode blend,
                                                SpriteLayer layer) {
  for (auto& b : sprites_)
    if (b.image == image && b.blend == blend && b.layer == layer) return b.vertices;
  // Growing the list can move the batches, so a reference from an earlier call must not be used
  // after this one.
  sprites_.push_back({image, blend, layer, {}});
  return sprites_.back().vertices;
}

void RenderQueue::AddQuad(std::vector<SpriteVertex>& out, const Vec3 c[4], const Color& color, Vec2 uv0, Vec2 uv1) {
  const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({c[i], uv[i], color});
}

void RenderQueue::SortTransparent() {
  // Stable, so instances at equal distance keep the order they were added in.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
}

void RenderQueue::SortSprites() {
  std::stable_sort(sprites_.begin(), sprites_.end(),
                   [](const SpriteBatch& a, const SpriteBatch& b) { return int(a.layer) < int(b.layer); });
}

size_t RenderQueue::instanceCount() const {
  size_t n = transparent_.size();
  for (auto& g : opaque_) n += g.instances.size();
  return n;
}

}  // namespace tr
