#include "engine/physics/register.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace tr {

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::Register<ConvexCollider>("ConvexCollider");
  // Our mesh colliders are always convex hulls; the name is kept for templates that say so.
  ComponentRegistry::Register<ConvexCollider>("MeshCollider");
  ComponentRegistry::Register<WheelCollider>("WheelCollider");
}

}  // namespace tr
