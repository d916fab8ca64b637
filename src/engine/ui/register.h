// Registers the UI toolkit's component types with the template loader.
#pragma once
namespace tr {
void RegisterUiComponents();
}
