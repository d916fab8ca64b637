/*
 * Builds and cuts the plain triangle lists that graphics are drawn from. ClipToRect passes each
 * triangle through ClipEdge once per side of the rect and turns the remaining polygon back into
 * triangles.
 */
#include "engine/ui/graphic.h"

namespace tr::ui {

namespace {

// Sutherland-Hodgman against one edge of the clip rect, interpolating uv and colour.
std::vector<UiVertex> ClipEdge(const std::vector<UiVertex>& poly, int axis, float bound, bool keepBelow) {
  std::vector<UiVertex> out;
  auto inside = [&](const UiVertex& v) { return keepBelow ? v.pos[axis] <= bound : v.pos[axis] >= bound; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const UiVertex& a = poly[i];
    const UiVertex& b = poly[(i + 1) % poly.size()];
    bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      // The ends lie on different sides of the bound, so the divisor is not zero. From 0 to 10
      // with the bound at 4, t is 0.4.
      float t = (bound - a.pos[axis]) / (b.pos[axis] - a.pos[axis]);
      out.push_back({a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t, a.color + (b.color - a.color) * t});
    }
  }
  return out;
}

}  // namespace

void ClipToRect(std::vector<UiVertex>& tris, const Rect& clip) {
  std::vector<UiVertex> out;
  out.reserve(tris.size());
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const UiVertex* t = &tris[i];
    bool allIn = true;
    for (int k = 0; k < 3; ++k) allIn = allIn && clip.Contains(t[k].pos);
    if (allIn) {
      out.insert(out.end(), t, t + 3);
      continue;
    }
    std::vector<UiVertex> poly(t, t + 3);
    poly = ClipEdge(poly, 0, clip.x, false);
    poly = ClipEdge(poly, 0, clip.x + clip.width, true);
    poly = ClipEdge(poly, 1, clip.y, false);
    poly = ClipEdge(poly, 1, clip.y + clip.height, true);
    // A fan around the first corner: five corners give three triangles, and fewer than three give
    // none.
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
      out.push_back(poly[0]);
      out.push_back(poly[k]);
      out.push_back(poly[k + 1]);
    }
  }
  tris.swap(out);
}


void UiMesh::AddQuad(const Vec2 p[4], const Vec2 uv[4], const Color& c) {
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (int i : idx) vertices.push_back({p[i], uv[i], c});
}

}  // namespace tr::ui
