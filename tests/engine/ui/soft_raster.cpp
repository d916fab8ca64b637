/*
 * Every three vertices of a batch form a triangle, which is filled pixel by pixel with
 * interpolated colour times a bilinear texture sample and blended over what is already there.
 * Batches are drawn in list order, so later ones cover earlier ones. Blending is done in floats,
 * and the result is rounded to bytes once at the end.
 */
#include "soft_raster.h"

// Private copy of the writer: the program has its own, and static keeps them apart.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tr::ui::test {

namespace {

// With no picture the sample is white, so the vertex colour comes through unchanged.
Color Sample(const tr::Image* img, Vec2 uv) {
  if (!img || img->width == 0) return Color(1);
  // Texel centres lie at half positions, hence the 0.5. In a picture 4 wide, u = 0.5 gives x =
  // 1.5: an equal mix of texels 1 and 2. At u = 0 both neighbours clamp to texel 0; floor, unlike
  // a cast, rounds -0.5 down to -1.
  float x = uv.x * float(img->width) - 0.5f, y = uv.y * float(img->height) - 0.5f;
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  auto at = [&](int px, int py) {
    px = std::clamp(px, 0, img->width - 1);
    py = std::clamp(py, 0, img->height - 1);
    const uint8_t* p = &img->pixels[(size_t(py) * img->width + px) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
  };
  Color top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  Color bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Twice the signed area of triangle a, b, p; the sign tells on which side of the line a-b the
// point lies.
float Edge(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

tr::Image Rasterize(const UiDrawList& list, int width, int height, Color background) {
  std::vector<Color> px(size_t(width) * height, background);
  for (const UiBatch& batch : list.batches()) {
    const tr::Image* tex = batch.image.get();
    for (size_t i = 0; i + 2 < batch.vertices.size(); i += 3) {
      const UiVertex& a = batch.vertices[i];
      const UiVertex& b = batch.vertices[i + 1];
      const UiVertex& c = batch.vertices[i + 2];
      float area = Edge(a.pos, b.pos, c.pos);
      // Skips triangles with no area, which would otherwise divide by about zero below.
      if (std::fabs(area) < 1e-8f) continue;
      // The bounding box is clipped to the picture, so a triangle wholly outside leaves an empty
      // loop and no pixel is written out of range.
      int x0 = std::max(0, int(std::floor(std::min({a.pos.x, b.pos.x, c.pos.x}))));
      int x1 = std::min(width - 1, int(std::ceil(std::max({a.pos.x, b.pos.x, c.pos.x}))));
      int y0 = std::max(0, int(std::floor(std::min({a.pos.y, b.pos.y, c.pos.y}))));
      int y1 = std::min(height - 1, int(std::ceil(std::max({a.pos.y, b.pos.y, c.pos.y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
          // Dividing by the signed area makes the weights positive inside for either winding. They
          // add up to 1, and each belongs to the vertex opposite its edge.
          float w0 = Edge(b.pos, c.pos, p) / area, w1 = Edge(c.pos, a.pos, p) / area, w2 = Edge(a.pos, b.pos, p) / area;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          Vec2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
          Color col = (a.color * w0 + b.color * w1 + c.color * w2) * Sample(tex, uv);
          Color& d = px[size_t(y) * width + x];
          d = Color(Vec3(col) * col.a + Vec3(d) * (1 - col.a), col.a + d.a * (1 - col.a));
        }
    }
  }
  tr::Image out;
  out.width = width;
  out.height = height;
  out.pixels.resize(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i)
    for (int k = 0; k < 4; ++k) out.pixels[i * 4 + k] = uint8_t(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255));
  return out;
}

// Rows are packed with no padding, four bytes per pixel. Returns false when the file cannot be
// written.
bool SavePng(const tr::Image& img, const std::string& file) {
  return stbi_write_png(file.c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4) != 0;
}

}  // namespace tr::ui::test
