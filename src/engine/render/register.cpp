/*
 * Makes the drawing components known to the registry under fixed names and ties the global render
 * settings to the scene's life.
 */
#include "engine/render/register.h"

#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene_manager.h"

namespace tr {

void RegisterRenderComponents() {
  // The string is the name the type is registered under, separate from the C++ class name, so
  // renaming a class need not change it.
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<Light>("Light");
  ComponentRegistry::Register<CurvedWorld>("CurvedWorld");
  ComponentRegistry::Register<TextMesh3D>("TextMesh3D");
  ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<BlobShadow>("BlobShadow");
  // Kept across calls, so calling this function again does not add a second reset callback.
  static bool resetInstalled = false;
  if (!resetInstalled) {
    // Fog, ambient and the bend belong to the scene that set them.
    SceneManager::AddStaticsReset([] { RenderSettings::Reset(); });
    resetInstalled = true;
  }
}

}  // namespace tr
