// Registers the vehicle components (controller, variants, player input, built-in driver, the
// sandbox helpers) with the template loader, and ties the player's vehicle to the race flow.
#pragma once

namespace tr {

void RegisterVehicleComponents();
// The layer collisions a race runs with: vehicles pass through one another, and the probe box
// that tells ground from air touches nothing.
void SetVehicleLayerCollisions();

}  // namespace tr
