// The game's sprite set (buttons, panels, coin, diamond, stars, icons), drawn in code. The game
// reads the atlas baked from it (assets/ui/Sprites, written by tools/content/bake_content); the
// engine draws the set again only when that atlas cannot be read.
#include "game/ui/sprite_art.h"

#include "engine/ui/canvas_2d.h"

#include <algorithm>
#include <cmath>

namespace tr {

using ui::SpriteArt;
using namespace ui::canvas2d;

namespace {

// Every drawing below ends here, turning its canvas into the named image. The border defaults to
// zero; only the buttons, panels and bars pass one, to mark edge strips that hold their rounded
// corners.
SpriteArt Done(std::string name, Canvas2D& c, Vec4 border = Vec4(0)) { return {std::move(name), c.ToImage(), border}; }

// --- the set -----------------------------------------------------------------------------------

SpriteArt RoundedButton(const std::string& name, Color main) {
  // Shapes here are signed distances in canvas pixels, y pointing down: negative is inside, so
  // subtracting from a distance grows the shape, adding shrinks it, and std::max of two keeps only
  // their overlap. Fills are painted in order, later ones on top.
  Canvas2D c(128, 128);
  auto face = [](Vec2 p) { return RoundBox(p, {64, 60}, {58, 52}, 34); };
  // The base reaches y = 66 + 54 = 120 while the face ends at 60 + 52 = 112, so 8 pixels of the
  // darker base stay visible below the face as the button's thick lower edge.
  auto base = [](Vec2 p) { return RoundBox(p, {64, 66}, {58, 54}, 34); };
  c.Shadow(base, {0, 3}, 5, 0.28f);
  c.Fill(base, Shade(main, 0.68f));
  c.Fill(face, Canvas2D::Vertical(Lighten(main, 0.22f), main, 10, 110));
  // A glossy band over the upper half.
  c.Fill([](Vec2 p) { return RoundBox(p, {64, 32}, {48, 18}, 18); }, Canvas2D::Vertical(Color(1, 1, 1, 0.32f), Color(1, 1, 1, 0.04f), 14, 50));
  // The borders must clear the 34 pixel corners. On the left the face starts at x = 6, so its
  // corner ends at 40, within 44. The face's lower corners begin at y = 112 - 34 = 78, which is 50
  // pixels from the bottom. If the radius or boxes change, these numbers must follow.
  return Done(name, c, {44, 50, 44, 44});
}

SpriteArt Panel(const std::string& name, Color top, Color bottom, Color outline) {
  Canvas2D c(128, 128);
  auto body = [](Vec2 p) { return RoundBox(p, {64, 63}, {58, 57}, 30); };
  c.Shadow(body, {0, 3}, 5, 0.25f);
  // The outline is the body grown by 3 pixels and filled whole, not a hollow frame. It has to come
  // before the body, which then covers all but the rim.
  c.Fill([&](Vec2 p) { return body(p) - 3; }, outline);
  c.Fill(body, Canvas2D::Vertical(top, bottom, 8, 120));
  // The body's corners end at 6 + 30 = 36 pixels from the left, so a border of 42 keeps them whole
  // with some room to spare.
  return Done(name, c, {42, 42, 42, 42});
}

SpriteArt White() {
  Canvas2D c(8, 8);
  // A constant distance of -10 puts every pixel well inside the shape, so the whole square is
  // filled with no soft edge anywhere.
  c.Fill([](Vec2) { return -10.0f; }, Color(1));
  return Done("white", c);
}

// The radius is not checked against the canvas, so the caller leaves the margin for the smoothed
// edge: size 128 with r 62, or size 32 with r 14, both leave 2 pixels on each side.
SpriteArt Disk(const std::string& name, int size, float r) {
  Canvas2D c(size, size);
  Vec2 m(size * 0.5f);
  c.Fill([&](Vec2 p) { return Circle(p, m, r); }, Color(1));
  return Done(name, c);
}

SpriteArt RingSprite() {
  Canvas2D c(128, 128);
  c.Fill([](Vec2 p) { return Ring(p, {64, 64}, 56, 10); }, Color(1));
  return Done("ring", c);
}

SpriteArt SoftCircle() {
  Canvas2D c(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // Half a pixel is added to measure from pixel centres, which keeps the glow symmetric about
      // (64, 64). Dividing by 62 brings it to zero 2 pixels before the canvas edge, so no hard cut
      // shows there.
      float r = glm::length(Vec2(x + 0.5f, y + 0.5f) - Vec2(64)) / 62.0f;
      float a = 1 - mathf::Clamp01(r);
      // The smoothstep curve flattens the falloff at the centre and at the rim. At 31 pixels out,
      // a is 0.5 and the alpha is 0.25 * 2 = 0.5.
      c.at(x, y) = Color(1, 1, 1, a * a * (3 - 2 * a));
    }
  return Done("soft_circle", c);
}

SpriteArt Coin() {
  Canvas2D c(128, 128);
  Vec2 m(64, 62);
  c.Shadow([&](Vec2 p) { return Circle(p, m, 56); }, {0, 4}, 5, 0.3f);
  c.Fill([&](Vec2 p) { return Circle(p, m, 57); }, Canvas2D::Vertical(Hex("#F7B500"), Hex("#C77800"), 6, 120));
  c.Fill([&](Vec2 p) { return Circle(p, m, 48); }, Canvas2D::Vertical(Hex("#FFE680"), Hex("#F5B000"), 14, 110));
  c.Fill([&](Vec2 p) { return Ring(p, m, 40, 3.5f); }, Hex("#E09A00", 0.7f));
  auto star = StarPoints(m + Vec2(0, 2), 27, 12.5f);
  // The points are copied before being moved, so the dark star lies 1.5 right and 2.5 down of the
  // bright one. It must be filled first, leaving just a sliver visible as an engraved edge.
  auto shadowStar = star;
  for (auto& v : shadowStar) v += Vec2(1.5f, 2.5f);
  c.Fill([&](Vec2 p) { return Polygon(p, shadowStar); }, Hex("#C98400", 0.8f));
  c.Fill([&](Vec2 p) { return Polygon(p, star); }, Canvas2D::Vertical(Hex("#FFF6C2"), Hex("#FFD54A"), 36, 92));
  c.Fill([&](Vec2 p) { return Circle(p, {44, 38}, 13); }, Color(1, 1, 1, 0.35f), 10);
  return Done("coin", c);
}

SpriteArt Diamond() {
  Canvas2D c(128, 128);
  std::vector<Vec2> outline{{36, 24}, {92, 24}, {116, 50}, {64, 114}, {12, 50}};
  c.Shadow([&](Vec2 p) { return Polygon(p, outline); }, {0, 4}, 5, 0.3f);
  // Grown by 3 pixels to leave a dark rim around the body filled next. The facets reuse the
  // outline's corner points, so moving a corner there means moving it in the facets too.
  c.Fill([&](Vec2 p) { return Polygon(p, outline) - 3; }, Hex("#1579B5"));
  c.Fill([&](Vec2 p) { return Polygon(p, outline); }, Hex("#39C2F4"));
  // Facets: crown light, pavilion split into a dark left and a middle right.
  c.Fill([&](Vec2 p) { return Polygon(p, {{36, 24}, {92, 24}, {116, 50}, {12, 50}}); }, Hex("#8EE4FF"));
  c.Fill([&](Vec2 p) { return Polygon(p, {{36, 24}, {64, 50}, {12, 50}}); }, Hex("#B9EEFF"));
  c.Fill([&](Vec2 p) { return Polygon(p, {{92, 24}, {116, 50}, {64, 50}}); }, Hex("#6AD6FB"));
  c.Fill([&](Vec2 p) { return Polygon(p, {{12, 50}, {64, 50}, {64, 114}}); }, Hex("#1FA3DE"));
  // Painted over the dark left facet, this covers its part from x = 40 on. What stays bare on the
  // right is the body colour, so the pavilion reads as three tones from two fills.
  c.Fill([&](Vec2 p) { return Polygon(p, {{40, 50}, {88, 50}, {64, 114}}); }, Hex("#48CBF6", 0.9f));
  // A sparkle.
  c.Fill([](Vec2 p) { return Union(Capsule(p, {40, 30}, {40, 46}, 1.6f), Capsule(p, {32, 38}, {48, 38}, 1.6f)); },
         Color(1, 1, 1, 0.9f));
  return Done("diamond", c);
}

// Draws both states from one set of points, so a filled and an empty star line up exactly when one
// replaces the other. Only the filled one gets a shadow and an inner highlight.
SpriteArt StarSprite(bool filled) {
  Canvas2D c(128, 128);
  auto pts = StarPoints({64, 68}, 58, 27);
  auto shape = [&](Vec2 p) { return Polygon(p, pts) + 2; };  // a touch rounder at the tips
  if (filled) {
    c.Shadow(shape, {0, 3}, 5, 0.28f);
    // The shape already has 2 added, so taking 4 away puts the rim 2 pixels outside the true
    // polygon and 4 outside the coloured star.
    c.Fill([&](Vec2 p) { return shape(p) - 4; }, Hex("#D98A00"));
    c.Fill(shape, Canvas2D::Vertical(Hex("#FFF08A"), Hex("#FFB300"), 14, 118));
    auto inner = StarPoints({64, 64}, 30, 14);
    c.Fill([&](Vec2 p) { return Polygon(p, inner); }, Color(1, 1, 1, 0.25f), 6);
    return Done("star", c);
  }
  c.Fill([&](Vec2 p) { return shape(p) - 4; }, Hex("#2B313B", 0.9f));
  c.Fill(shape, Canvas2D::Vertical(Hex("#5E6877"), Hex("#3C434F"), 14, 118));
  return Done("star_empty", c);
}

SpriteArt Badge() {
  Canvas2D c(64, 64);
  Vec2 m(32, 32);
  c.Shadow([&](Vec2 p) { return Circle(p, m, 27); }, {0, 2}, 3, 0.3f);
  // The white disc of radius 28 shows as a 5 pixel ring around the red one of radius 23.
  c.Fill([&](Vec2 p) { return Circle(p, m, 28); }, Color(1));
  c.Fill([&](Vec2 p) { return Circle(p, m, 23); }, Canvas2D::Vertical(Hex("#FF6B5E"), Hex("#E0261B"), 9, 55));
  c.Fill([&](Vec2 p) { return Circle(p, {26, 22}, 7); }, Color(1, 1, 1, 0.4f), 6);
  return Done("badge", c);
}

// The first-place crown: the coin's gold, three peaks tipped with pearls, a band set with a
// ruby between two sapphires.
SpriteArt Crown() {
  Canvas2D c(128, 128);
  const std::vector<Vec2> body{{20, 92}, {12, 36}, {42, 62}, {64, 24}, {86, 62}, {116, 36}, {108, 92}};
  // Each pearl sits 3 pixels above its peak in the body. The outer ones set the width: 116 + 8.5
  // for the pearl + 3 for the outline is 127.5, just inside the 128 canvas, so nothing here can
  // move further out.
  const Vec2 tips[] = {{12, 33}, {64, 21}, {116, 33}};
  auto band = [](Vec2 p) { return RoundBox(p, {64, 94}, {46, 12}, 6); };
  auto pearls = [&](Vec2 p) {
    // The start value only has to exceed any distance on the canvas, so that the first union
    // replaces it.
    float d = 1e9f;
    for (Vec2 t : tips) d = Union(d, Circle(p, t, 8.5f));
    return d;
  };
  // Body, band and pearls are joined into one silhouette, so the shadow and the outline run round
  // the whole crown without lines where the parts meet. The parts are then coloured one by one on
  // top.
  auto whole = [&](Vec2 p) { return Union(Union(Polygon(p, body) - 1, band(p)), pearls(p)); };
  c.Shadow(whole, {0, 4}, 5, 0.3f);
  c.Fill([&](Vec2 p) { return whole(p) - 3; }, Hex("#C77800"));
  c.Fill([&](Vec2 p) { return Polygon(p, body) - 1; }, Canvas2D::Vertical(Hex("#FFE680"), Hex("#F5B000"), 24, 92));
  // A lighter face inside the outline, as the coin's inner disc.
  c.Fill([&](Vec2 p) { return Polygon(p, body) + 6; }, Canvas2D::Vertical(Hex("#FFF1A8", 0.7f), Hex("#FFC928", 0.2f), 30, 88), 4);
  c.Fill(band, Canvas2D::Vertical(Hex("#F7B500"), Hex("#C77800"), 82, 106));
  c.Fill([](Vec2 p) { return RoundBox(p, {64, 88}, {42, 2}, 2); }, Hex("#FFE680", 0.8f));
  c.Fill(pearls, Canvas2D::Vertical(Hex("#FFF6C2"), Hex("#FFD54A"), 12, 42));
  for (Vec2 t : tips) c.Fill([&, t](Vec2 p) { return Circle(p, t + Vec2(-3, -3), 3); }, Color(1, 1, 1, 0.7f), 2);
  // The jewels of the band.
  const std::vector<Vec2> ruby{{64, 83}, {73, 94}, {64, 105}, {55, 94}};
  c.Fill([&](Vec2 p) { return Polygon(p, ruby) - 2; }, Hex("#9E1510"));
  c.Fill([&](Vec2 p) { return Polygon(p, ruby); }, Canvas2D::Vertical(Hex("#FF6B5E"), Hex("#E0261B"), 84, 104));
  // The two sapphires stand 28 pixels either side of the ruby's centre at x = 64.
  for (float x : {36.0f, 92.0f}) {
    c.Fill([x](Vec2 p) { return Circle(p, {x, 94}, 7); }, Hex("#1579B5"));
    c.Fill([x](Vec2 p) { return Circle(p, {x, 94}, 5.5f); }, Canvas2D::Vertical(Hex("#8EE4FF"), Hex("#1FA3DE"), 88, 100));
  }
  c.Fill([](Vec2 p) { return Circle(p, {60, 90}, 2.5f); }, Color(1, 1, 1, 0.75f), 2);
  // A shine across the left of the body.
  c.Fill([](Vec2 p) { return Capsule(p, {28, 52}, {36, 78}, 4); }, Color(1, 1, 1, 0.35f), 5);
  return Done("crown", c);
}

// The shape works in absolute canvas pixels and is not scaled, so the size must be the one it was
// written for: 96 for the check, cross and arrow, 128 for the gear.
SpriteArt IconWithShadow(const std::string& name, int size, const Sdf& shape) {
  Canvas2D c(size, size);
  c.Shadow(shape, {0, 3}, 3, 0.3f);
  c.Fill(shape, Color(1));
  return Done(name, c);
}

// Both strokes share the point (40, 68) and the radius 9, so the round caps merge into a smooth
// elbow.
float CheckShape(Vec2 p) { return Union(Capsule(p, {22, 50}, {40, 68}, 9), Capsule(p, {40, 68}, {76, 28}, 9)); }
// Two diagonal strokes through m, where h is the reach of each arm along x and y, and r half the
// stroke's thickness. With h 22 and r 9 around x = 48 the cross spans 48 - 31 = 17 to 79.
float CrossShape(Vec2 p, Vec2 m, float h, float r) {
  return Union(Capsule(p, m - Vec2(h), m + Vec2(h), r), Capsule(p, m + Vec2(h, -h), m + Vec2(-h, h), r));
}

SpriteArt Close() {
  Canvas2D c(96, 96);
  Vec2 m(48, 47);
  c.Shadow([&](Vec2 p) { return Circle(p, m, 42); }, {0, 3}, 4, 0.3f);
  c.Fill([&](Vec2 p) { return Circle(p, m, 43); }, Color(1));
  c.Fill([&](Vec2 p) { return Circle(p, m, 37); }, Canvas2D::Vertical(Hex("#FF6B5E"), Hex("#D8281D"), 10, 84));
  c.Fill([&](Vec2 p) { return CrossShape(p, m, 14, 6); }, Color(1));
  return Done("close", c);
}

float ArrowShape(Vec2 p) {
  // The shaft runs on to x = 58 although the head starts at 50; the overlap avoids a gap between
  // them. Taking 2 from the head rounds its points.
  return Union(Capsule(p, {16, 48}, {58, 48}, 9), Polygon(p, {{50, 20}, {84, 48}, {50, 76}}) - 2);
}

// A triangle pointing right, s wide and s high, placed 0.42 s left and 0.58 s right of c. The 2
// pixels that round its corners are fixed and do not scale with s. Both users cut it out of a
// larger shape.
float PlayTriangle(Vec2 p, Vec2 c, float s) {
  return Polygon(p, {c + Vec2(-0.42f, -0.5f) * s, c + Vec2(0.58f, 0) * s, c + Vec2(-0.42f, 0.5f) * s}) - 2;
}

SpriteArt Play() {
  Canvas2D c(128, 128);
  // The triangle is a real hole, not a coloured fill, so whatever lies behind the sprite shows
  // through it.
  auto shape = [](Vec2 p) { return Cut(Circle(p, {64, 62}, 58), PlayTriangle(p, {66, 62}, 52)); };
  c.Shadow(shape, {0, 3}, 4, 0.3f);
  c.Fill(shape, Color(1));
  return Done("play", c);
}

SpriteArt Video() {
  Canvas2D c(128, 128);
  auto shape = [](Vec2 p) { return Cut(RoundBox(p, {64, 62}, {52, 38}, 14), PlayTriangle(p, {66, 62}, 40)); };
  c.Shadow(shape, {0, 3}, 4, 0.3f);
  c.Fill(shape, Color(1));
  return Done("video", c);
}

float GearShape(Vec2 p) {
  Vec2 m(64, 64);
  float d = Circle(p, m, 40);
  // Eight teeth, one every 45 degrees. Instead of turning the box, the point is turned into the
  // tooth's own axes, so one upright box serves all eight. For k = 2, the point (64, 116) becomes
  // (52, 0), inside the tooth.
  for (int k = 0; k < 8; ++k) {
    float a = float(k) * 45.0f * kDeg2Rad;
    Vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
    Vec2 q = p - m;
    Vec2 local(glm::dot(q, dir), glm::dot(q, side));  // along the tooth, across it
    // Along its axis the tooth spans 46 - 12 = 34 to 58. Its root must stay below the disc's
    // radius of 40, or the tooth would come loose from it.
    d = Union(d, RoundBox(local, {46, 0}, {12, 11}, 4));
  }
  // The hole is cut after the teeth are joined, so it goes through the finished gear.
  return Cut(d, Circle(p, m, 17));
}

SpriteArt Lock() {
  Canvas2D c(128, 128);
  auto shackle = [](Vec2 p) {
    // The second term is negative only above y = 50, which leaves the upper half of the ring. The
    // legs continue it at x = 64 - 25 and 64 + 25, and their radius 5 is half the ring's thickness
    // of 10, so the joins are smooth.
    float arc = std::max(Ring(p, {64, 50}, 25, 10), p.y - 50);
    return Union(arc, Union(Capsule(p, {39, 50}, {39, 70}, 5), Capsule(p, {89, 50}, {89, 70}, 5)));
  };
  auto body = [](Vec2 p) { return RoundBox(p, {64, 88}, {40, 30}, 12); };
  c.Shadow(body, {0, 3}, 4, 0.3f);
  c.Fill([&](Vec2 p) { return shackle(p) - 2; }, Hex("#6B7380"));
  c.Fill(shackle, Canvas2D::Vertical(Hex("#E3E8EE"), Hex("#9AA3AF"), 20, 72));
  // The body starts at y = 58 and the legs reach 75, so painting it after the shackle hides their
  // ends and the shackle seems to go into the lock.
  c.Fill([&](Vec2 p) { return body(p) - 3; }, Hex("#B87800"));
  c.Fill(body, Canvas2D::Vertical(Hex("#FFD866"), Hex("#F0A500"), 58, 118));
  c.Fill([](Vec2 p) { return Union(Circle(p, {64, 82}, 8), RoundBox(p, {64, 96}, {3.5f, 10}, 3)); }, Hex("#7A4F00"));
  return Done("lock", c);
}

SpriteArt Gift() {
  Canvas2D c(128, 128);
  auto box = [](Vec2 p) { return RoundBox(p, {64, 88}, {40, 30}, 6); };
  auto lid = [](Vec2 p) { return RoundBox(p, {64, 56}, {47, 11}, 5); };
  c.Shadow([&](Vec2 p) { return Union(box(p), lid(p)); }, {0, 3}, 4, 0.3f);
  c.Fill(box, Canvas2D::Vertical(Hex("#F0474E"), Hex("#B81D2B"), 58, 118));
  c.Fill([](Vec2 p) { return RoundBox(p, {64, 62}, {40, 4}, 0); }, Color(0, 0, 0, 0.18f), 3);
  c.Fill(lid, Canvas2D::Vertical(Hex("#FF7A7F"), Hex("#E8404A"), 45, 67));
  // The ribbon runs from y = 42 to 118, over lid and box alike, so it must follow both fills. The
  // bow is painted afterwards to hide its upper end.
  c.Fill([](Vec2 p) { return RoundBox(p, {64, 80}, {9, 38}, 2); }, Canvas2D::Vertical(Hex("#FFE27A"), Hex("#F5B800"), 42, 118));
  // The bow: two loops and a knot.
  c.Fill([](Vec2 p) { return Union(Ring(p, {47, 34}, 11, 7), Ring(p, {81, 34}, 11, 7)); }, Hex("#FFC928"));
  c.Fill([](Vec2 p) { return Circle(p, {64, 42}, 8); }, Hex("#F5B000"));
  return Done("gift", c);
}

// One union of finger, palm, knuckles and thumb, so the outline below is drawn round the whole
// hand and not round each part. The fingertip lies at y = 16 - 11 = 5, and the 4 pixel outline
// leaves 1 pixel above it.
float HandShape(Vec2 p) {
  float d = Capsule(p, {56, 16}, {56, 70}, 11);                 // pointing finger
  d = Union(d, RoundBox(p, {68, 88}, {27, 25}, 15));            // palm with the folded fingers
  d = Union(d, Capsule(p, {72, 64}, {72, 80}, 10));
  d = Union(d, Capsule(p, {88, 70}, {88, 84}, 9));
  d = Union(d, Capsule(p, {44, 98}, {33, 76}, 10));             // thumb
  return d;
}

SpriteArt Hand() {
  Canvas2D c(128, 128);
  c.Shadow(HandShape, {3, 4}, 5, 0.3f);
  c.Fill([](Vec2 p) { return HandShape(p) - 4; }, Hex("#7A4B2A"));
  c.Fill(HandShape, Canvas2D::Vertical(Hex("#FFE0BD"), Hex("#F2B183"), 8, 116));
  // Creases between the folded fingers.
  c.Fill([](Vec2 p) { return Union(Capsule(p, {64, 70}, {64, 80}, 1.2f), Capsule(p, {80, 74}, {80, 84}, 1.2f)); },
         Hex("#C9845A", 0.8f));
  // The blue cuff spans y = 110 to 126 and comes last, covering the palm's lower edge at 113.
  c.Fill([](Vec2 p) { return RoundBox(p, {70, 118}, {27, 8}, 3); }, Hex("#3D9BF0"));
  return Done("hand", c);
}

SpriteArt BarBack() {
  Canvas2D c(64, 32);
  auto shape = [](Vec2 p) { return RoundBox(p, {32, 16}, {30, 14}, 14); };
  c.Fill(shape, Color(0, 0, 0, 0.45f));
  c.Fill([&](Vec2 p) { return std::max(shape(p), 5.0f - p.y); }, Color(0, 0, 0, 0.0f));
  // Limits the shape to its rows above y = 8, which darkens the top lip and makes the bar look
  // sunken.
  c.Fill([&](Vec2 p) { return std::max(shape(p), p.y - 8.0f); }, Color(0, 0, 0, 0.2f), 3);
  // The rounded ends stop at 2 + 14 = 16 pixels, matching the side borders. Together these take 32
  // of 64 pixels, and the 15 above and below leave 2 middle rows of the 32.
  return Done("bar_back", c, {16, 15, 16, 15});
}

SpriteArt BarFill() {
  Canvas2D c(64, 32);
  // One pixel narrower on each side and two lower on top and bottom than the back's shape, so the
  // back still shows as a rim when both are drawn at the same size. The borders are the same for
  // both.
  auto shape = [](Vec2 p) { return RoundBox(p, {32, 16}, {29, 12}, 12); };
  c.Fill(shape, Canvas2D::Vertical(Color(1), Hex("#CFCFCF"), 4, 28));
  c.Fill([](Vec2 p) { return RoundBox(p, {32, 10}, {24, 4}, 4); }, Color(1, 1, 1, 0.5f), 2);
  return Done("bar_fill", c, {16, 15, 16, 15});
}


// A side view of a small stunt car, for the garage button.
SpriteArt CarIcon() {
  Canvas2D c(128, 128);
  auto body = [](Vec2 p) {
    float lower = RoundBox(p, {64, 76}, {54, 16}, 10);
    // The 4 pixels of growth carry the cabin down to y = 66, past the lower body's top at 60, so
    // the two blend into one outline.
    float cabin = Polygon(p, {{36, 62}, {48, 38}, {86, 38}, {100, 62}}) - 4;
    return Union(lower, cabin);
  };
  auto wheels = [](Vec2 p) { return Union(Circle(p, {36, 94}, 15), Circle(p, {92, 94}, 15)); };
  c.Shadow([&](Vec2 p) { return Union(body(p), wheels(p)); }, {0, 3}, 4, 0.3f);
  c.Fill(body, Color(1));
  c.Fill([](Vec2 p) { return Polygon(p, {{50, 58}, {57, 44}, {84, 44}, {92, 58}}); }, Hex("#8FB8E8"));
  c.Fill(wheels, Hex("#2B313B"));
  c.Fill([](Vec2 p) { return Union(Circle(p, {36, 94}, 6), Circle(p, {92, 94}, 6)); }, Hex("#C9CED6"));
  return Done("icon_car", c);
}

// A clipboard with ticked lines, for the daily missions.
SpriteArt ListIcon() {
  Canvas2D c(128, 128);
  auto board = [](Vec2 p) { return RoundBox(p, {64, 68}, {40, 50}, 10); };
  c.Shadow(board, {0, 3}, 4, 0.3f);
  c.Fill(board, Color(1));
  c.Fill([](Vec2 p) { return RoundBox(p, {64, 20}, {18, 9}, 5); }, Hex("#9BA3AD"));
  for (int i = 0; i < 3; ++i) {
    // Rows at y = 50, 74 and 98. The last tick reaches 98 + 6 + 3.2 = 107.2, still on the board,
    // which ends at 118; a fourth row would not fit.
    float y = 50.0f + 24.0f * float(i);
    c.Fill([y](Vec2 p) { return Union(Capsule(p, {38, y}, {44, y + 6}, 3.2f), Capsule(p, {44, y + 6}, {54, y - 6}, 3.2f)); },
           Hex("#4CC23A"));
    c.Fill([y](Vec2 p) { return Capsule(p, {62, y}, {90, y}, 4); }, Hex("#5E6877"));
  }
  return Done("icon_list", c);
}

// A curved arrow that turns over, for the flip boost upgrade.
SpriteArt FlipIcon() {
  Canvas2D c(128, 128);
  Vec2 m(64, 66);
  auto arc = [m](Vec2 p) {
    Vec2 q = p - m;
    float ang = std::atan2(q.y, q.x) * kRad2Deg;  // -180..180, y down
    float ring = Ring(p, m, 38, 16);
    // With y down, angles grow clockwise from the right, so 20 to 100 degrees is a gap at the
    // lower right. There the distance is forced to at least 8, outside the shape: (64, 104) lies
    // on the ring at 90 degrees and stays empty. The arrow head starts where the arc ends, near 20
    // degrees, so both must move together.
    return (ang > 20 && ang < 100) ? std::max(ring, 8.0f) : ring;
  };
  auto head = [](Vec2 p) { return Polygon(p, {{94, 80}, {122, 78}, {104, 112}}) - 1; };
  c.Shadow([&](Vec2 p) { return Union(arc(p), head(p)); }, {0, 3}, 4, 0.3f);
  c.Fill([&](Vec2 p) { return Union(arc(p), head(p)); }, Color(1));
  return Done("icon_flip", c);
}

// A chequered goal flag at the end of the progress bar.
SpriteArt Flag() {
  Canvas2D c(96, 96);
  auto cloth = [](Vec2 p) { return RoundBox(p, {52, 32}, {30, 20}, 3); };
  c.Shadow([&](Vec2 p) { return Union(cloth(p), Capsule(p, {20, 10}, {20, 88}, 4)); }, {0, 2}, 3, 0.3f);
  c.Fill([](Vec2 p) { return Capsule(p, {20, 10}, {20, 88}, 4); }, Hex("#E3E8EE"));
  c.Fill(cloth, Color(1));
  for (int gy = 0; gy < 4; ++gy)
    for (int gx = 0; gx < 6; ++gx)
      if ((gx + gy) % 2 == 0) {
        // The cloth spans x 22 to 82 and y 12 to 52, exactly six by four squares of 10 pixels;
        // this is the centre of one. Resizing the cloth means changing the loop counts and the
        // start values too.
        Vec2 cc(22.0f + 10.0f * float(gx) + 5.0f, 12.0f + 10.0f * float(gy) + 5.0f);
        // Taking the overlap with the cloth trims the dark corner squares to its rounded corners.
        c.Fill([&, cc](Vec2 p) { return std::max(RoundBox(p, cc, {5, 5}, 0), cloth(p)); }, Hex("#1B2540"));
      }
  return Done("flag", c);
}

// A soft starburst behind an upgrade that just went up a level.
SpriteArt Burst() {
  Canvas2D c(128, 128);
  Vec2 m(64, 64);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      Vec2 q = Vec2(float(x) + 0.5f, float(y) + 0.5f) - m;
      float r = glm::length(q) / 62.0f;
      // The cosine of 12 times the angle gives 12 rays. The factor must be a whole number, or a
      // seam would show on the left where the angle jumps from 180 to -180 degrees.
      float rays = 0.5f + 0.5f * std::cos(std::atan2(q.y, q.x) * 12.0f);
      // Rays fade out at the rim and keep 35 percent of their strength in the gaps; halfway out
      // that is 0.5 on a ray and 0.175 between. The second term adds a bright core that ends at 62
      // / 2.2, about 28 pixels. The sum can pass 1 near the centre, hence the clamp below.
      float a = mathf::Clamp01(1 - r) * (0.35f + 0.65f * rays) + mathf::Clamp01(1 - r * 2.2f) * 0.6f;
      c.at(x, y) = Color(1, 1, 1, mathf::Clamp01(a));
    }
  return Done("burst", c);
}
}  // namespace

// Draws the complete set anew on each call and keeps nothing. Because the game normally reads the
// baked atlas, a changed or added drawing needs a new bake before it appears there.
std::vector<SpriteArt> DrawSpriteSet() {
  std::vector<SpriteArt> set;
  set.push_back(White());
  const std::pair<const char*, const char*> buttons[] = {
      {"button_green", "#4CC23A"}, {"button_blue", "#2F8EEB"}, {"button_orange", "#FF9A1F"},
      {"button_red", "#EE4237"},   {"button_yellow", "#FFCC2E"}, {"button_purple", "#9558E0"},
      {"button_grey", "#9BA3AD"},  {"button_white", "#F2F4F7"}};
  // Each button needs just one main colour, since RoundedButton derives the lighter top and the
  // darker base from it.
  for (auto& [n, hex] : buttons) set.push_back(RoundedButton(n, Hex(hex)));
  set.push_back(Panel("panel", Hex("#FFFFFF"), Hex("#E6ECF4"), Hex("#B9C6D6")));
  // Outline and body are both translucent here, and the outline is filled under the whole body, so
  // its colour also tints the panel slightly.
  set.push_back(Panel("panel_dark", Hex("#2C3A5A", 0.94f), Hex("#1B2540", 0.94f), Hex("#5A6E96", 0.9f)));
  set.push_back(Disk("circle", 128, 62));
  set.push_back(Disk("dot", 32, 14));
  set.push_back(RingSprite());
  set.push_back(SoftCircle());
  set.push_back(Coin());
  set.push_back(Diamond());
  set.push_back(StarSprite(true));
  set.push_back(StarSprite(false));
  set.push_back(Badge());
  set.push_back(Crown());
  set.push_back(IconWithShadow("check", 96, CheckShape));
  set.push_back(IconWithShadow("cross", 96, [](Vec2 p) { return CrossShape(p, {48, 46}, 22, 9); }));
  set.push_back(Close());
  set.push_back(IconWithShadow("arrow", 96, ArrowShape));
  set.push_back(Play());
  set.push_back(Video());
  set.push_back(IconWithShadow("gear", 128, GearShape));
  set.push_back(Lock());
  set.push_back(Gift());
  set.push_back(Hand());
  set.push_back(BarBack());
  set.push_back(BarFill());
  set.push_back(CarIcon());
  set.push_back(ListIcon());
  set.push_back(FlipIcon());
  set.push_back(Flag());
  set.push_back(Burst());
  return set;
}

// Passes the function itself and not a finished set, so the drawing work is left to whoever calls
// it later.
void RegisterSpriteArt() { ui::Sprites::SetArtist(DrawSpriteSet); }

}  // namespace tr
