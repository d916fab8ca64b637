// Draws a mesh with a material at its object's transform. Making one never touches GL, so
// templates with renderers load headless; GL resources are made when first drawn.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <string>

namespace tr {

class MeshRenderer : public Component {
 public:
  // Built-in mesh name: "box", "wedge", "cylinder", "sphere", "plane", "quad" (unit size; the
  // object's scale sizes it), or a resource path of an indexed mesh template.
  std::string mesh = "box";
  Color color{1, 1, 1, 1};
  bool vertexColors = false;  // multiply by the mesh's vertex colours
  bool lit = true;            // directional + ambient lighting
  bool castShadow = false;    // a blob shadow under it
  // Distance hiding and the like switch this off without disabling the component.
  bool rendererEnabled = true;

  static void Reflect(Fields<MeshRenderer>& f) {
    f("mesh", &MeshRenderer::mesh)("color", &MeshRenderer::color)("vertexColors", &MeshRenderer::vertexColors)(
        "lit", &MeshRenderer::lit)("castShadow", &MeshRenderer::castShadow)("rendererEnabled",
                                                                            &MeshRenderer::rendererEnabled);
  }
};

}  // namespace tr
