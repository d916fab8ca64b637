// Registers the physics module's component types with the template loader.
#pragma once
namespace tr {
void RegisterPhysicsComponents();
}
