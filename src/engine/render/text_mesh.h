// A line of text in the 3D scene (rank labels over opponents): centred on its object, facing
// the camera, `size` world units tall. All labels share the font atlas and one draw call.
#pragma once
#include "engine/render/drawable.h"

#include <string>

namespace tr {

class Font;

class TextMesh3D : public Drawable {
 public:
  std::string text;
  Color color{1, 1, 1, 1};  // alpha fades the label
  float size = 1;           // world height of the line (ascent to descent)
  float fontSize = 48;      // pixel height the glyphs are rasterised at
  bool faceCamera = true;   // false: lies in the object's own x-y plane

  static void Reflect(Fields<TextMesh3D>& f) {
    f.Base<Drawable>();
    f("text", &TextMesh3D::text)("color", &TextMesh3D::color)("size", &TextMesh3D::size)("fontSize", &TextMesh3D::fontSize)(
        "faceCamera", &TextMesh3D::faceCamera);
  }

  // Width of the current text in world units (before the object's scale).
  float width();
  void Collect(const ViewInfo& view, RenderQueue& queue) override;

 private:
  Font* font();
  std::shared_ptr<Font> font_;
  bool fontFailed_ = false;
};

}  // namespace tr
