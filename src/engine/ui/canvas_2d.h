// Drawing pictures in code: signed distance shapes, anti-aliased over one pixel, layered with
// gradients and soft shadows on a small RGBA canvas. Sizes are in pixels, y down.
#pragma once
#include "engine/core/math.h"
#include "engine/render/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tr::ui::canvas2d {

using Sdf = std::function<float(Vec2)>;
using Paint = std::function<Color(Vec2)>;

// Reads two hex digits at offsets 1, 3 and 5, so the first character is skipped and the string
// needs at least seven: "#FF8000" gives about (1, 0.5, 0). Alpha comes only from `a`.
inline Color Hex(const char* s, float a = 1) {
  auto h = [&](int i) { return float(std::stoi(std::string(s + i, 2), nullptr, 16)) / 255.0f; };
  return {h(1), h(3), h(5), a};
}
// A `k` above 1 brightens, with each channel capped at 1; alpha is kept.
inline Color Shade(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }
inline Color Lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }

// Shapes (pixel coordinates, y down; negative inside).

inline float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// `half` includes the rounding: the box is shrunk by r, then grown back by it. With half (10, 10)
// and r 4, a point 10 right of the centre has q = (4, -6), so the result is 4 + 0 - 4 = 0, on the
// edge.
inline float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  Vec2 q = glm::abs(p - c) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// `a` and `b` must differ, since their squared distance is the divisor.
inline float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = mathf::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}
// Needs at least one vertex; either winding works. Keeps the smallest squared distance to an edge,
// with one root at the end, and flips the sign at each edge that a sideways ray from p crosses, so
// an odd count means inside.
inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]), s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * mathf::Clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
inline float Ring(Vec2 p, Vec2 c, float r, float thick) { return std::fabs(glm::length(p - c) - r) - thick * 0.5f; }
inline float Union(float a, float b) { return std::min(a, b); }
// Inside `a` and outside `b`: negating a distance swaps its inside and outside.
inline float Cut(float a, float b) { return std::max(a, -b); }

inline std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
  std::vector<Vec2> v;
  for (int i = 0; i < 10; ++i) {
    // With y down, -90 degrees points up, so the first, outer point is the top one.
    float a = (-90.0f + 36.0f * float(i)) * kDeg2Rad;
    float r = i % 2 == 0 ? outer : inner;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

class Canvas2D {
 public:
  Canvas2D(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Color(1, 1, 1, 0)) {}

  // Covers what `sdf` marks inside, with an edge `soft` pixels wide (1: plain anti-aliasing).
  void Fill(const Sdf& sdf, const Paint& paint, float soft = 1) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
        // The ramp is centred on the outline: with soft 1, a distance of -0.5 gives full cover, 0
        // gives half and 0.5 none. `soft` must not be 0.
        float cov = mathf::Clamp01(0.5f - sdf(p) / soft);
        if (cov <= 0) continue;
        Color c = paint(p);
        c.a *= cov;
        Over(px_[size_t(y) * w_ + x], c);
      }
  }
  void Fill(const Sdf& sdf, Color c, float soft = 1) {
    Fill(sdf, [c](Vec2) { return c; }, soft);
  }
  // A soft drop shadow of a shape.
  void Shadow(const Sdf& sdf, Vec2 offset, float blur, float alpha) {
    // Sampling at p - offset moves the shape by +offset.
    Fill([&](Vec2 p) { return sdf(p - offset); }, Color(0, 0, 0, alpha), blur);
  }
  // Vertical gradient between two rows.
  static Paint Vertical(Color top, Color bottom, float y0, float y1) {
    return [=](Vec2 p) {
      // The rows must differ; beyond them the end colours hold.
      float t = mathf::Clamp01((p.y - y0) / (y1 - y0));
      return top + (bottom - top) * t;
    };
  }

  tr::Image ToImage() {
    Bleed();
    tr::Image img;
    img.width = w_;
    img.height = h_;
    img.pixels.resize(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < px_.size(); ++i)
      for (int k = 0; k < 4; ++k)
        img.pixels[i * 4 + k] = uint8_t(std::lround(mathf::Clamp01(px_[i][k]) * 255.0f));
    img.version = 1;
    return img;
  }
  int width() const { return w_; }
  int height() const { return h_; }
  Color& at(int x, int y) { return px_[size_t(y) * w_ + x]; }

 private:
  // Colours are not premultiplied, hence the division by the joint alpha. Half-opaque over
  // half-opaque gives alpha 0.75, with the new colour weighing two thirds.
  static void Over(Color& d, const Color& s) {
    float a = s.a + d.a * (1 - s.a);
    if (a <= 0) return;
    Vec3 rgb = (Vec3(s) * s.a + Vec3(d) * d.a * (1 - s.a)) / a;
    d = Color(rgb, a);
  }
  // Transparent pixels take their neighbours' colour, so filtering at the edges keeps it.
  void Bleed() {
    for (int pass = 0; pass < 3; ++pass) {
      // Writing to a copy lets a pass read only the colours of the pass before, so colour spreads
      // one pixel per pass, three in all.
      std::vector<Color> next = px_;
      for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
          if (at(x, y).a > 0.002f) continue;
          Vec3 sum(0);
          float n = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              int nx = x + dx, ny = y + dy;
              if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
              const Color& c = at(nx, ny);
              // Pixels filled earlier still have alpha 0, so `filled_` marks them as sources. The
              // first pass must not read it, as it may still be empty.
              if (c.a > 0.002f || (pass > 0 && filled_[size_t(ny) * w_ + nx])) {
                sum += Vec3(c);
                n += 1;
              }
            }
          if (n > 0) {
            next[size_t(y) * w_ + x] = Color(sum / n, 0);
            filledNext_.push_back(size_t(y) * w_ + x);
          }
        }
      px_.swap(next);
      if (filled_.empty()) filled_.assign(px_.size(), false);
      for (size_t i : filledNext_) filled_[i] = true;
      filledNext_.clear();
    }
  }

  int w_, h_;
  std::vector<Color> px_;
  std::vector<bool> filled_;
  std::vector<size_t> filledNext_;
};

}  // namespace tr::ui::canvas2d
