/*
 * Loads the named mesh when it is first needed and turns it into one queue entry per Collect, plus
 * an optional ground shadow sized from the mesh's bounds.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh.h"

namespace tr {

std::shared_ptr<const MeshData> MeshRenderer::meshData() {
  if (loadedName_ != mesh) {
    // Remembered before the load is tried, so a name that fails is not loaded and logged again
    // next frame; a changed `mesh` gets a fresh try.
    loadedName_ = mesh;
    loaded_.reset();
    failed_ = false;
    try {
      loaded_ = Meshes::Get(mesh);
    } catch (const std::exception& e) {
      // A bad mesh must not take the frame down: draw nothing and say why once.
      failed_ = true;
      log::Error("{}: mesh '{}' cannot be loaded: {}", gameObject()->name, mesh, e.what());
    }
  }
  return loaded_;
}

void MeshRenderer::Collect(const ViewInfo& view, RenderQueue& queue) {
  auto m = meshData();
  if (!m) return;
  Mat4 model = transform()->localToWorldMatrix();
  Vec3 pos(model[3]);
  queue.AddMesh(m, lit, vertexColors, model, color, v3::Distance(pos, view.position));
  if (castShadow) {
    Vec3 s = transform()->lossyScale();
    // A mirrored object has a negative scale; without abs its extent, and so the shadow radius,
    // would turn negative.
    Vec3 ext = (m->boundsMax - m->boundsMin) * glm::abs(s);
    float radius = 0.75f * std::max(ext.x, ext.z);
    AddBlobShadow(queue, pos, radius, 0.5f, BlobShadow::kDefaultProbeDistance);
  }
}

}  // namespace tr
