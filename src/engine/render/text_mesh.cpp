/*
 * Turns one line of text into world-space quads centred on the object. The width query and the
 * draw share one lazy font loader, which reloads when the pixel height changes and stops trying
 * after the first failure. Both scale font pixels by the line height.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/log.h"
#include "engine/render/font.h"

namespace tr {

Font* TextMesh3D::font() {
  if (fontFailed_) return nullptr;
  if (!font_ || font_->pixelHeight() != fontSize) {
    try {
      font_ = Font::Default(fontSize);
    } catch (const std::exception& e) {
      fontFailed_ = true;  // labels vanish rather than the game
      log::Error("{}: {}", gameObject()->name, e.what());
      return nullptr;
    }
  }
  return font_.get();
}

float TextMesh3D::width() {
  Font* f = font();
  if (!f) return 0;
  return f->Measure(text) * size / (f->ascent() + f->descent());
}

void TextMesh3D::Collect(const ViewInfo& view, RenderQueue& queue) {
  if (text.empty() || color.a <= 0) return;
  Font* f = font();
  if (!f) return;
  const float k = size / (f->ascent() + f->descent());
  const float halfW = f->Measure(text) * k * 0.5f;
  // With ascent 36, descent 12 and size 1, k is 1/48 and midY is -12, so a glyph point at y = -36
  // lands 0.5 above the object.
  const float midY = (f->descent() - f->ascent()) * 0.5f;  // middle of the line box, y down
  const Transform* t = transform();
  Vec3 s = t->lossyScale();
  Vec3 right = (faceCamera ? view.right : t->right()) * s.x;
  Vec3 up = (faceCamera ? view.up : t->up()) * s.y;
  Vec3 o = t->position();
  auto at = [&](Vec2 p) { return o + right * (p.x * k - halfW) - up * ((p.y - midY) * k); };
  auto& out = queue.Sprites(f->atlas(), BlendMode::Alpha, SpriteLayer::Labels);
  for (const GlyphQuad& g : f->LayoutLine(text)) {
    Vec3 c[4] = {at(g.p0), at({g.p1.x, g.p0.y}), at(g.p1), at({g.p0.x, g.p1.y})};
    queue.AddQuad(out, c, color, g.uv0, g.uv1);
  }
}

}  // namespace tr
