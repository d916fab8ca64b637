#include "engine/render/register.h"

#include "engine/render/mesh_renderer.h"

namespace tr {

void RegisterRenderComponents() { ComponentRegistry::Register<MeshRenderer>("MeshRenderer"); }

}  // namespace tr
