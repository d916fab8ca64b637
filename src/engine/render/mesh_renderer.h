// Draws a mesh with a material at its object's transform. Making one never touches GL, so
// templates with renderers load headless; GL resources are made when first drawn.
#pragma once
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <memory>
#include <string>

namespace tr {

struct MeshData;

class MeshRenderer : public Drawable {
 public:
  // Built-in mesh name: "box", "wedge", "cylinder", "sphere", "plane", "quad" (unit size; the
  // object's scale sizes it), or a resource path of an indexed mesh template.
  std::string mesh = "box";
  Color color{1, 1, 1, 1};
  bool vertexColors = false;  // multiply by the mesh's vertex colours
  bool lit = true;            // directional + ambient lighting
  bool castShadow = false;    // a blob shadow under it
  // `rendererEnabled` (distance hiding) comes from Drawable.

  static void Reflect(Fields<MeshRenderer>& f) {
    f.Base<Drawable>();
    f("mesh", &MeshRenderer::mesh)("color", &MeshRenderer::color)("vertexColors", &MeshRenderer::vertexColors)(
        "lit", &MeshRenderer::lit)("castShadow", &MeshRenderer::castShadow);
  }

  // The mesh named by `mesh`, loaded on first use; null (logged once) when it cannot be loaded.
  std::shared_ptr<const MeshData> meshData();
  void Collect(const ViewInfo& view, RenderQueue& queue) override;

 private:
  std::shared_ptr<const MeshData> loaded_;
  std::string loadedName_;
  bool failed_ = false;
};

}  // namespace tr
