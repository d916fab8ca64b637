// Registers the opponents' and the ranking's component types with the template loader.
#pragma once

namespace tr {
void RegisterAiComponents();
}
