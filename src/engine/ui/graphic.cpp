#include "engine/ui/graphic.h"

namespace tr::ui {

void UiMesh::AddQuad(const Vec2 p[4], const Vec2 uv[4], const Color& c) {
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (int i : idx) vertices.push_back({p[i], uv[i], c});
}

}  // namespace tr::ui
