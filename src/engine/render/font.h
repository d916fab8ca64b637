// A TrueType font rasterised into an RGBA atlas image (white, coverage in alpha), with string
// measuring and single-line layout. CPU only: the UI toolkit and the 3D labels both draw from
// the atlas through the renderer's image uploads. Glyphs missing from the atlas are added on
// first use (the atlas version changes then).
#pragma once
#include "engine/core/math.h"
#include "engine/render/ui_draw.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tr {

// One glyph of a laid-out line: a rectangle in pixels (y down, relative to the line's origin
// on its baseline) and its area in the atlas.
struct GlyphQuad {
  Vec2 p0, p1;    // top-left, bottom-right
  Vec2 uv0, uv1;  // same corners in the atlas (0..1)
  uint32_t codepoint = 0;
};

class Font {
 public:
  // The game's font: DejaVu Sans Bold (fonts-dejavu-core), $TR_FONT when set.
  static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Loads a font file at a pixel height (ascent to descent); throws std::runtime_error naming
  // the file when it is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& file, float pixelHeight, int atlasSize = 1024);
  // The game's font at a pixel height, loaded once per height.
  static std::shared_ptr<Font> Default(float pixelHeight = 48);
  ~Font();

  float pixelHeight() const { return pixelHeight_; }
  float ascent() const { return ascent_; }    // above the baseline, positive
  float descent() const { return descent_; }  // below the baseline, positive
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }

  // Advance width of a UTF-8 line in pixels (kerning included, no raster needed).
  float Measure(std::string_view utf8) const;
  // Glyph rectangles of a UTF-8 line starting at `origin` (left end of the baseline), `scale`
  // times the font's size. Spaces advance without a quad.
  std::vector<GlyphQuad> LayoutLine(std::string_view utf8, Vec2 origin = {0, 0}, float scale = 1);
  const std::shared_ptr<Image>& atlas() const { return atlas_; }
  bool HasGlyph(uint32_t codepoint) const;

  // Code points of a UTF-8 string; bad bytes become U+FFFD.
  static std::vector<uint32_t> DecodeUtf8(std::string_view s);

 private:
  struct Glyph {
    int index = 0;
    float advance = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box from the pen on the baseline, y down
    Vec2 uv0{0}, uv1{0};
    bool rastered = false;
  };
  Font() = default;
  const Glyph& GlyphFor(uint32_t cp) const;  // metrics only
  const Glyph& Rastered(uint32_t cp);        // metrics and atlas place
  float Kern(const Glyph& a, const Glyph& b) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  float pixelHeight_ = 0, scale_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::shared_ptr<Image> atlas_;
  mutable std::unordered_map<uint32_t, Glyph> glyphs_;
  int penX_ = 1, penY_ = 1, rowH_ = 0;  // shelf packing in the atlas
};

}  // namespace tr
