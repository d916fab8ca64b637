#include "engine/ui/image.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace tr::ui {

void Image::Reflect(Fields<Image>& f) {
  f.Base<Graphic>()("sprite", &Image::spriteName_)("imageType", &Image::type)("fillMethod", &Image::fillMethod)(
      "fillOrigin", &Image::fillOrigin)("fillAmount", &Image::fillAmount)("fillClockwise", &Image::fillClockwise)(
      "fillCenter", &Image::fillCenter)("preserveAspect", &Image::preserveAspect)(
      "pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void Image::SetSprite(const std::string& name) { spriteName_ = name; }

void Image::SetSprite(std::shared_ptr<const Sprite> s) {
  spriteName_ = s ? s->name : std::string();
  sprite_ = std::move(s);
}

void Image::Resolve() {
  if (spriteName_.empty()) {
    sprite_ = nullptr;
    return;
  }
  if (sprite_ && sprite_->name == spriteName_) return;
  // Looked up again while missing: the game may add the picture later.
  sprite_ = Sprites::Get(spriteName_);
  if (!sprite_ && lastMissing_ != spriteName_) {
    lastMissing_ = spriteName_;
    log::Warn("UI image '{}': no sprite named '{}'; drawn as plain colour", gameObject()->name, spriteName_);
  }
}

const std::shared_ptr<const Sprite>& Image::sprite() {
  Resolve();
  return sprite_;
}

std::shared_ptr<const tr::Image> Image::texture() const {
  const_cast<Image*>(this)->Resolve();
  if (override_) return override_->texture;
  return sprite_ ? sprite_->texture : nullptr;
}

void Image::SetNativeSize() {
  if (auto& s = sprite(); s)
    if (auto* rt = rectTransform()) rt->SetSize(s->size);
}

namespace {

// Maps a point given as fractions of a rect (0..1, y up) to local space and to the sprite's uv.
struct RectMap {
  Rect r;
  Vec4 uv;  // u0, v0 (top), u1, v1 (bottom)
  Vec2 Pos(Vec2 f) const { return {r.x + f.x * r.width, r.y + f.y * r.height}; }
  Vec2 Uv(Vec2 f) const { return {uv.x + f.x * (uv.z - uv.x), uv.w + f.y * (uv.y - uv.w)}; }
};

void AddRectPart(UiMesh& m, const RectMap& map, Vec2 lo, Vec2 hi, const Color& c) {
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  Vec2 f[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
  Vec2 p[4], uv[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = map.Pos(f[i]);
    uv[i] = map.Uv(f[i]);
  }
  m.AddQuad(p, uv, c);
}

Rect PreserveAspect(Rect r, Vec2 spriteSize, Vec2 pivot) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float spriteRatio = spriteSize.x / spriteSize.y, rectRatio = r.width / r.height;
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

// Where a ray from the centre at `deg` leaves the square [-1, 1]^2 (y up).
Vec2 SquareEdge(float deg) {
  Vec2 d(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad));
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return d / m;
}

void AddRadial(UiMesh& m, const RectMap& map, float amount, int origin, bool clockwise, const Color& c) {
  static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float start = kStart[std::clamp(origin, 0, 3)];
  float sweep = 360.0f * amount * (clockwise ? -1.0f : 1.0f);
  // The fan's rim: start, every square corner strictly inside the sweep, end.
  std::vector<Vec2> rim{SquareEdge(start)};
  float dir = clockwise ? -1.0f : 1.0f;
  // Square corners sit at 45 + 90k degrees; take the first one strictly past the start.
  float k = clockwise ? std::ceil((start - 45.0f) / 90.0f) - 1.0f : std::floor((start - 45.0f) / 90.0f) + 1.0f;
  for (float a = 45.0f + 90.0f * k; (a - start) * dir < std::fabs(sweep); a += 90.0f * dir) rim.push_back(SquareEdge(a));
  rim.push_back(SquareEdge(start + sweep));
  auto vert = [&](Vec2 sq) {
    Vec2 f = (sq + Vec2(1)) * 0.5f;
    return UiVertex{map.Pos(f), map.Uv(f), c};
  };
  UiVertex centre = vert({0, 0});
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    // Keep every triangle wound the same way on screen whatever the direction.
    if (clockwise)
      m.AddTriangle(centre, vert(rim[i]), vert(rim[i + 1]));
    else
      m.AddTriangle(centre, vert(rim[i + 1]), vert(rim[i]));
  }
}

// Nine quads: corners keep their size, edges stretch one way, the middle both.
void AddSliced(UiMesh& mesh, const Rect& r, const Sprite& sprite, float multiplier, bool fillCenter, const Color& color) {
  const Sprite* sp = &sprite;
  Vec4 uv = sp->uv;
  Vec2 spriteSize = sp->size;
  Vec4 b = sp->border * multiplier;  // left, bottom, right, top in canvas units
  // Borders wider than the rect shrink together.
  float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
  float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
  float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
  float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
  Vec4 sb = sp->border;
  Vec2 ts = spriteSize;
  float us[4] = {uv.x, uv.x + (uv.z - uv.x) * sb.x / ts.x, uv.z - (uv.z - uv.x) * sb.z / ts.x, uv.z};
  float vs[4] = {uv.w, uv.w + (uv.y - uv.w) * sb.y / ts.y, uv.y - (uv.y - uv.w) * sb.w / ts.y, uv.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      Vec2 p[4] = {{xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}, {xs[i], ys[j]}};
      Vec2 t[4] = {{us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}, {us[i], vs[j]}};
      mesh.AddQuad(p, t, color);
    }
}

}  // namespace

void Image::Populate(UiMesh& mesh, const PopulateContext&) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Resolve();
  const Sprite* sp = override_ ? override_.get() : sprite_.get();
  Rect r = rt->rect();
  Vec4 uv = sp ? sp->uv : Vec4(0, 0, 1, 1);
  Vec2 spriteSize = sp ? sp->size : Vec2(0);
  if (preserveAspect && sp && type != ImageType::Sliced) r = PreserveAspect(r, spriteSize, rt->pivot);
  RectMap map{r, uv};

  bool bordered = sp && sp->border != Vec4(0);
  if (type == ImageType::Sliced && bordered) {
    AddSliced(mesh, r, *sp, pixelsPerUnitMultiplier, fillCenter, color);
    return;
  }

  if (type == ImageType::Filled) {
    float a = mathf::Clamp01(fillAmount);
    if (a <= 0) return;
    if (bordered && fillMethod != FillMethod::Radial360) {
      // A bordered sprite keeps its ends: sliced over the whole rect, then cut to the fill.
      bool h = fillMethod == FillMethod::Horizontal, fromEnd = fillOrigin == 1;
      Rect cut = r;
      if (h) {
        cut.width = r.width * a;
        if (fromEnd) cut.x = r.x + r.width - cut.width;
      } else {
        cut.height = r.height * a;
        if (fromEnd) cut.y = r.y + r.height - cut.height;
      }
      UiMesh whole;
      AddSliced(whole, r, *sp, pixelsPerUnitMultiplier, fillCenter, color);
      ClipToRect(whole.vertices, cut);
      mesh.vertices.insert(mesh.vertices.end(), whole.vertices.begin(), whole.vertices.end());
      return;
    }
    switch (fillMethod) {
      case FillMethod::Horizontal:
        if (fillOrigin == 1)
          AddRectPart(mesh, map, {1 - a, 0}, {1, 1}, color);
        else
          AddRectPart(mesh, map, {0, 0}, {a, 1}, color);
        return;
      case FillMethod::Vertical:
        if (fillOrigin == 1)
          AddRectPart(mesh, map, {0, 1 - a}, {1, 1}, color);
        else
          AddRectPart(mesh, map, {0, 0}, {1, a}, color);
        return;
      case FillMethod::Radial360:
        if (a >= 1)
          AddRectPart(mesh, map, {0, 0}, {1, 1}, color);
        else
          AddRadial(mesh, map, a, fillOrigin, fillClockwise, color);
        return;
    }
  }
  AddRectPart(mesh, map, {0, 0}, {1, 1}, color);
}

void RawImage::Populate(UiMesh& mesh, const PopulateContext&) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // uvRect runs down the picture; RectMap wants u0, v0 (top), u1, v1 (bottom).
  RectMap map{rt->rect(), Vec4(uvRect.x, uvRect.y, uvRect.x + uvRect.width, uvRect.y + uvRect.height)};
  AddRectPart(mesh, map, {0, 0}, {1, 1}, color);
}

}  // namespace tr::ui
