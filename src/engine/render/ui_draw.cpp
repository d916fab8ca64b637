/*
 * Gathers triangles into per-image batches in draw order; images A, A, B, A give three batches,
 * since only the last batch is extended.
 */
#include "engine/render/ui_draw.h"

namespace tr {

UiBatch& UiDrawList::BatchFor(const std::shared_ptr<const Image>& image) {
  // Consecutive draws with the same image share a batch; order is kept.
  if (batches_.empty() || batches_.back().image != image) batches_.push_back(UiBatch{image, {}});
  // Valid only until the next batch is added, as growing the vector may move its elements.
  return batches_.back();
}

void UiDrawList::AddQuad(const std::shared_ptr<const Image>& image, const Vec2 p[4], const Vec2 uv[4],
                         const Color& color) {
  auto& b = BatchFor(image);
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (int i : idx) b.vertices.push_back({p[i], uv[i], color});
}

void UiDrawList::AddTriangles(const std::shared_ptr<const Image>& image, const std::vector<UiVertex>& tris) {
  auto& b = BatchFor(image);
  b.vertices.insert(b.vertices.end(), tris.begin(), tris.end());
}

}  // namespace tr
