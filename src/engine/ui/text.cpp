/*
 * Breaks texts into lines, measures them and turns them into glyph quads. Wrapping and fitting are
 * measured on one reference raster, so line breaks do not depend on the screen's resolution, while
 * Populate draws with a raster chosen for the pixels the text covers. UiFont loads and shares the
 * rasters by style and height step. Populate keeps the font it used, and texture() hands out that
 * font's atlas, so the quads and the texture belong together only after Populate has run.
 */
#include "engine/ui/text.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace tr::ui {

namespace {

// Raster heights: glyphs are drawn at the first step at or above the size they need, then
// scaled down a little, so a handful of atlases serve every size.
constexpr float kSteps[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};

// The 5% tolerance accepts a slightly smaller raster: 21 pixels use step 20 (21 * 0.95 = 19.95),
// while 22 go on to 24. Sizes beyond the last step are scaled up from 128.
float StepFor(float px) {
  for (float s : kSteps)
    if (s >= px * 0.95f) return s;
  return kSteps[std::size(kSteps) - 1];
}

constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

std::shared_ptr<Font> UiFont(FontStyle style, float pixelHeight) {
  static std::mutex mu;
  static std::map<std::pair<int, float>, std::shared_ptr<Font>> cache;
  static bool warned = false;
  float step = StepFor(pixelHeight);
  std::lock_guard lock(mu);
  auto key = std::make_pair(int(style), step);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<Font> f;
  try {
    int atlas = step <= 48 ? 512 : 1024;
    f = style == FontStyle::Bold ? Font::Load(Font::kDefaultFile, step, atlas) : Font::Load(kRegularFile, step, atlas);
  } catch (const std::exception& e) {
    if (!warned) log::Error("UI text: {}; texts are not drawn", e.what());
    warned = true;
  }
  // A failed load is cached as null as well, so the file is not tried again for this style and
  // step on every layout.
  cache[key] = f;
  return f;
}

void Text::Reflect(Fields<Text>& f) {
  f.Base<Graphic>()("text", &Text::text)("fontSize", &Text::fontSize)("fontStyle", &Text::fontStyle)(
      "alignment", &Text::alignment)("horizontalOverflow", &Text::horizontalOverflow)(
      "verticalOverflow", &Text::verticalOverflow)("lineSpacing", &Text::lineSpacing)("bestFit", &Text::bestFit)(
      "minSize", &Text::minSize)("maxSize", &Text::maxSize)("outlineWidth", &Text::outlineWidth)(
      "outlineColor", &Text::outlineColor);
}

namespace {
// Measuring is done on one reference raster and scaled: advances grow linearly with size.
constexpr float kMeasuringHeight = 48;
// 48 is itself one of the steps, so StepFor returns it unchanged.
std::shared_ptr<Font> MeasureFont(FontStyle style) { return UiFont(style, kMeasuringHeight); }
}  // namespace

std::shared_ptr<Font> MeasuringFont() { return MeasureFont(FontStyle::Bold); }

// Gives at least one line even for an empty text, which the callers' `lines.size() - 1` relies on.
// Without a font everything measures 0, so only the newlines split.
std::vector<std::string> Text::WrapLines(float width, int size) const {
  std::vector<std::string> lines;
  auto mf = MeasureFont(fontStyle);
  float k = mf ? float(size) / mf->pixelHeight() : 0;
  auto measure = [&](std::string_view s) { return mf ? mf->Measure(s) * k : 0.0f; };
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (width <= 0 || measure(para) <= width) {
      lines.push_back(para);
    } else {
      // Greedy word wrap; a word longer than the width keeps a line of its own.
      std::string line;
      size_t i = 0;
      // With room for five equal letters, "aa bb cc" grows to "aa bb", then "aa bb cc" is too
      // wide: "aa bb" is pushed and "cc" starts the next line. Running up to and including the end
      // gives a trailing space its empty last word.
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        if (sp == std::string::npos) sp = para.size();
        std::string word = para.substr(i, sp - i);
        std::string tryLine = line.empty() ? word : line + " " + word;
        if (!line.empty() && measure(tryLine) > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = tryLine;
        }
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

Vec2 Text::PreferredSize() const {
  auto mf = MeasureFont(fontStyle);
  if (!mf) return {0, 0};
  float k = float(fontSize) / mf->pixelHeight();
  auto lines = WrapLines(0, fontSize);
  float w = 0;
  for (auto& l : lines) w = std::max(w, mf->Measure(l) * k);
  float lineH = mf->lineHeight() * k * lineSpacing;
  // The first line counts as the font size and each further one adds a line step: three lines at
  // size 40 with a step of 50 are 140 high. FitSize and Populate use the same formula, so change
  // all three together.
  return {w, float(fontSize) + lineH * float(lines.size() - 1)};
}

// Binary search for the largest whole size that fits, taking it that a smaller size fits whenever
// a larger one does. If even the smallest is too big, that one is returned and the text overflows.
int Text::FitSize(const Rect& r) const {
  auto mf = MeasureFont(fontStyle);
  if (!mf) return fontSize;
  auto fits = [&](int size) {
    float k = float(size) / mf->pixelHeight();
    auto lines = WrapLines(horizontalOverflow == HorizontalWrap::Wrap ? r.width : 0, size);
    float w = 0;
    for (auto& l : lines) w = std::max(w, mf->Measure(l) * k);
    float h = float(size) + mf->lineHeight() * k * lineSpacing * float(lines.size() - 1);
    return w <= r.width + 0.01f && h <= r.height + 0.01f;
  };
  int lo = std::max(1, minSize), hi = std::max(lo, maxSize > 0 ? maxSize : fontSize);
  if (!fits(lo)) return lo;
  while (lo < hi) {
    // Rounding up keeps the loop moving: with lo 10 and hi 11 it tries 11, where rounding down
    // would try 10 forever. lo is always a size known to fit.
    int mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

void Text::Populate(UiMesh& mesh, const PopulateContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  Rect r = rt->rect();
  int size = bestFit ? FitSize(r) : fontSize;
  shownSize_ = size;
  if (size <= 0) return;
  font_ = UiFont(fontStyle, float(size) * ctx.pixelsPerUnit);
  if (!font_) return;
  // Brings raster pixels back to canvas units, so the choice of raster changes the sharpness and
  // not the layout size.
  float k = float(size) / font_->pixelHeight();  // canvas units per raster pixel
  auto lines = WrapLines(horizontalOverflow == HorizontalWrap::Wrap ? r.width : 0, size);
  float lineH = font_->lineHeight() * k * lineSpacing;
  float blockH = float(size) + lineH * float(lines.size() - 1);
  // The anchors are numbered row by row in threes: MiddleRight is 5, so column 2 and row 1.
  int col = int(alignment) % 3, row = int(alignment) / 3;
  // y runs up, so this is the block's upper edge. Centred in a rect 100 high at y 0, a block of 40
  // has its top at 70, with 30 left above and below.
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;
  float ascent = font_->ascent() * k;

  std::vector<std::pair<Vec2, std::vector<GlyphQuad>>> placed;
  for (size_t i = 0; i < lines.size(); ++i) {
    float baseline = top - ascent - lineH * float(i);
    float lineBottom = baseline - font_->descent() * k;
    // Drops whole lines and never cuts through glyphs. Only the lower edge is tested, so lines
    // above the rect are kept.
    if (verticalOverflow == VerticalWrap::Truncate && lineBottom < r.y - 0.01f) break;
    float w = font_->Measure(lines[i]) * k;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    placed.push_back({{x, baseline}, font_->LayoutLine(lines[i])});
  }
  auto emit = [&](Vec2 offset, const Color& c) {
    for (auto& [origin, quads] : placed)
      for (const GlyphQuad& q : quads) {
        // Raster pixels run down from the baseline; canvas units run up.
        float x0 = origin.x + q.p0.x * k + offset.x, x1 = origin.x + q.p1.x * k + offset.x;
        float y0 = origin.y - q.p0.y * k + offset.y, y1 = origin.y - q.p1.y * k + offset.y;
        Vec2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        Vec2 uv[4] = {q.uv0, {q.uv1.x, q.uv0.y}, q.uv1, {q.uv0.x, q.uv1.y}};
        mesh.AddQuad(p, uv, c);
      }
  };
  if (outlineWidth > 0 && outlineColor.a > 0) {
    Color oc = outlineColor;
    // The outline fades with the text: alpha 0.5 on both gives 0.25.
    oc.a *= color.a;
    float d = outlineWidth;
    // Eight shifted copies make the outline. The factor 0.7 brings the diagonal ones to about the
    // same distance: for a width of 2 they move by 1.4 each way, close to 2 in all.
    for (Vec2 o : {Vec2(-d, 0), Vec2(d, 0), Vec2(0, -d), Vec2(0, d), Vec2(-d, -d) * 0.7f, Vec2(d, d) * 0.7f,
                   Vec2(-d, d) * 0.7f, Vec2(d, -d) * 0.7f})
      emit(o, oc);
  }
  // The text itself goes in last, so it lies over its outline copies.
  emit({0, 0}, color);
}

std::shared_ptr<const tr::Image> Text::texture() const { return font_ ? font_->atlas() : nullptr; }

}  // namespace tr::ui
