// What the UI toolkit hands the renderer each frame: triangles in screen pixels (origin top
// left, y down), each batch drawn with one image (none: plain colour), in order.
#pragma once
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tr {

// An RGBA8 picture in memory: sprites, glyph atlases, rendered vehicle pictures, video frames.
// Bump `version` after changing `pixels` so the renderer uploads it again.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, rows top to bottom
  uint64_t version = 0;
};

struct UiVertex {
  Vec2 pos;  // screen pixels
  Vec2 uv;   // 0..1 across the image
  Color color;
};

struct UiBatch {
  std::shared_ptr<const Image> image;  // null: untextured
  std::vector<UiVertex> vertices;      // triangles, three vertices each
};

class UiDrawList {
 public:
  // A quad with corners in order top-left, top-right, bottom-right, bottom-left.
  void AddQuad(const std::shared_ptr<const Image>& image, const Vec2 p[4], const Vec2 uv[4], const Color& color);
  void AddTriangles(const std::shared_ptr<const Image>& image, const std::vector<UiVertex>& tris);
  void Clear() { batches_.clear(); }
  const std::vector<UiBatch>& batches() const { return batches_; }

 private:
  UiBatch& BatchFor(const std::shared_ptr<const Image>& image);
  std::vector<UiBatch> batches_;
};

}  // namespace tr
