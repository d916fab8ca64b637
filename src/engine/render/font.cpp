/*
 * Loads a TrueType font through stb_truetype, packs its glyphs into an atlas and lays out single
 * lines of text. Measure needs only the metrics from GlyphFor; LayoutLine goes through Rastered,
 * which also draws the bitmap into the atlas on first request. Both share the glyph cache, keyed
 * by code point. Metrics are in pixels at the loaded height, and LayoutLine applies its scale only
 * to the finished quads.
 */
#include "engine/render/font.h"

#include "engine/core/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace tr {

// The bytes must live as long as info, since stb_truetype keeps a pointer into them instead of a
// copy.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& file, float pixelHeight, int atlasSize) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("font " + file + ": cannot open the file");
  std::shared_ptr<Font> f(new Font());
  f->impl_ = std::make_unique<Impl>();
  // Read in one go: a font is most of a megabyte, and byte by byte it was a visible part of the start.
  auto& d = f->impl_->data;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // A failed tellg gives -1; that and an empty file both leave no data, which is reported below as
  // not a TrueType font.
  d.resize(size > 0 ? size_t(size) : 0);
  if (!d.empty() && !in.read(reinterpret_cast<char*>(d.data()), std::streamsize(d.size())))
    throw std::runtime_error("font " + file + ": cannot be read");
  int offset = d.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, d.data(), offset))
    throw std::runtime_error("font " + file + ": not a TrueType font");
  f->pixelHeight_ = pixelHeight;
  f->scale_ = stbtt_ScaleForPixelHeight(&f->impl_->info, pixelHeight);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->impl_->info, &asc, &desc, &gap);
  f->ascent_ = asc * f->scale_;
  // The font's descent is negative below the baseline, so the sign is turned here.
  f->descent_ = -desc * f->scale_;
  f->lineGap_ = gap * f->scale_;
  f->atlas_ = std::make_shared<Image>();
  f->atlas_->width = f->atlas_->height = atlasSize;
  f->atlas_->pixels.assign(size_t(atlasSize) * atlasSize * 4, 0);
  for (size_t i = 0; i < f->atlas_->pixels.size(); i += 4) f->atlas_->pixels[i] = f->atlas_->pixels[i + 1] = f->atlas_->pixels[i + 2] = 255;
  // The printable ASCII range up front; anything else when first asked for.
  for (uint32_t cp = 33; cp < 127; ++cp) f->Rastered(cp);
  f->Rastered('?');
  f->atlas_->version = 1;
  return f;
}

std::shared_ptr<Font> Font::Default(float pixelHeight) {
  static std::map<float, std::shared_ptr<Font>> cache;
  auto it = cache.find(pixelHeight);
  if (it != cache.end()) return it->second;
  // Read only on a cache miss: a height already loaded keeps its file even if the variable
  // changes.
  const char* env = std::getenv("TR_FONT");
  auto f = Load(env && *env ? env : kDefaultFile, pixelHeight);
  cache[pixelHeight] = f;
  return f;
}

std::vector<uint32_t> Font::DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes, told by the top bits of the lead byte; 99 marks a byte
    // that cannot start a sequence.
    size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 99;
    // The mask keeps the payload bits of the lead byte. For C3 A9, n is 1 and C3 & 1F is 3; the
    // loop then makes 3 << 6 | 29 = E9, all in hex.
    uint32_t cp = n == 0 ? c : (n < 4 ? c & (0x3Fu >> n) : 0);
    bool ok = n < 4 && i + n < s.size();
    for (size_t k = 1; ok && k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc >> 6) == 2;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps over one byte only, so a good character right after a broken lead byte is not lost.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, int(cp)) != 0; }

const Font::Glyph& Font::GlyphFor(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  int idx = stbtt_FindGlyphIndex(&impl_->info, int(cp));
  // '?' itself is exempt, or a font without it would recurse forever; it then uses glyph 0.
  if (idx == 0 && cp != '?') return GlyphFor('?');  // no such glyph in the font
  Glyph g;
  g.index = idx;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, idx, &adv, &lsb);
  g.advance = adv * scale_;
  stbtt_GetGlyphBitmapBox(&impl_->info, idx, scale_, scale_, &g.x0, &g.y0, &g.x1, &g.y1);
  // Elements of an unordered_map stay put when it grows, so the references returned, and the prev
  // pointers held during layout, survive later insertions.
  return glyphs_.emplace(cp, g).first->second;
}

const Font::Glyph& Font::Rastered(uint32_t cp) {
  const Glyph& cg = GlyphFor(cp);
  Glyph& g = const_cast<Glyph&>(cg);
  if (g.rastered) return g;
  // Set before the work, so an empty glyph or one that does not fit is not tried again.
  g.rastered = true;
  int w = g.x1 - g.x0, h = g.y1 - g.y0;
  if (w <= 0 || h <= 0) return g;  // a space
  const int size = atlas_->width;
  // Starts a new shelf below the tallest glyph of this one. The spare pixel separates neighbours,
  // so filtering does not mix them.
  if (penX_ + w + 1 > size) {
    penX_ = 1;
    penY_ += rowH_ + 1;
    rowH_ = 0;
  }
  if (penY_ + h + 1 > size) {
    log::Warn("font atlas full: glyph U+{:04X} drawn as '?'", cp);
    g = GlyphFor('?');
    return g;
  }
  std::vector<unsigned char> bmp(size_t(w) * h);
  stbtt_MakeGlyphBitmap(&impl_->info, bmp.data(), w, h, w, scale_, scale_, g.index);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) atlas_->pixels[(size_t(penY_ + y) * size + size_t(penX_ + x)) * 4 + 3] = bmp[size_t(y) * w + x];
  g.uv0 = Vec2(float(penX_) / size, float(penY_) / size);
  g.uv1 = Vec2(float(penX_ + w) / size, float(penY_ + h) / size);
  penX_ += w + 1;
  rowH_ = std::max(rowH_, h);
  ++atlas_->version;
  return g;
}

float Font::Kern(const Glyph& a, const Glyph& b) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, a.index, b.index) * scale_;
}

float Font::Measure(std::string_view utf8) const {
  float x = 0;
  const Glyph* prev = nullptr;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    const Glyph& g = GlyphFor(cp);
    if (prev) x += Kern(*prev, g);
    x += g.advance;
    prev = &g;
  }
  return x;
}

std::vector<GlyphQuad> Font::LayoutLine(std::string_view utf8, Vec2 origin, float scale) {
  std::vector<GlyphQuad> out;
  float x = 0;
  const Glyph* prev = nullptr;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    const Glyph& g = Rastered(cp);
    if (prev) x += Kern(*prev, g);
    if (g.x1 > g.x0 && g.y1 > g.y0)
      out.push_back({origin + Vec2(x + float(g.x0), float(g.y0)) * scale, origin + Vec2(x + float(g.x1), float(g.y1)) * scale,
                     g.uv0, g.uv1, cp});
    x += g.advance;
    prev = &g;
  }
  return out;
}

}  // namespace tr
