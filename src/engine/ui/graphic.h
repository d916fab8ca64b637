// Base of everything the UI draws: a colour, a raycast-target switch, and triangles made in the
// node's own space that the UI system maps to the screen.
#pragma once
#include "engine/render/ui_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/rect_transform.h"

#include <memory>
#include <vector>

namespace tr::ui {

// Triangles in a node's local space (canvas units, y up), three vertices each.
struct UiMesh {
  std::vector<UiVertex> vertices;
  // Corners in the order top-left, top-right, bottom-right, bottom-left.
  void AddQuad(const Vec2 p[4], const Vec2 uv[4], const Color& c);
  void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
  }
};

// Cuts triangles to an axis-aligned rect (any space), interpolating uv and colour.
void ClipToRect(std::vector<UiVertex>& tris, const Rect& clip);

// What a graphic may need to know while it builds its mesh.
struct PopulateContext {
  float pixelsPerUnit = 1;  // screen pixels per local unit, for crisp text
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Multiplied into the colour when drawn: a button's pressed or disabled tint, kept apart so
  // tinting never overwrites the colour game code sets.
  Color tint{1, 1, 1, 1};

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  RectTransform* rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

  // Builds the triangles of this graphic in local space.
  virtual void Populate(UiMesh& mesh, const PopulateContext& ctx) = 0;
  // The image the triangles sample; null for plain colour. Asked after Populate.
  virtual std::shared_ptr<const tr::Image> texture() const { return nullptr; }

  static void Reflect(Fields<Graphic>& f) { f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget); }
};

}  // namespace tr::ui
