#pragma once

namespace tr {
// The economy's component types: currency, upgrades, missions, lucky boxes.
void RegisterProgressionComponents();
}  // namespace tr
