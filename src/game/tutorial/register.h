// Registers the tutorial's components (manager, phases, opponents' driver, hint panel).
#pragma once

namespace tr {

void RegisterTutorialComponents();

}  // namespace tr
