// Registers every game component type with the template loader, in one place.
#pragma once

namespace tr {
void RegisterGameComponents();
}
