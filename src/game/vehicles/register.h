// Registers the vehicle components (controller, variants, player input, built-in driver, the
// sandbox helpers) with the template loader, and ties the player's vehicle to the race flow.
#pragma once

namespace tr {

void RegisterVehicleComponents();

}  // namespace tr
