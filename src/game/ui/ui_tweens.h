// Linear presentation tweens for the small panels (a pop-in, a pulse that repeats, a fade), in
// interface time so they still move while the game is frozen. Start them on the panel that owns
// the object; hiding the panel stops them.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

#include <vector>

namespace tr::ui {
class Graphic;
}

namespace tr {

// Scale from `from` to `to` over `seconds`, linearly; ends exactly at `to`.
Routine ScaleLinear(Transform* t, float from, float to, float seconds);
// 1 -> peak -> 1, `half` seconds each way, for as long as the owner lives.
Routine PulseForever(Transform* t, float peak, float half);
// Alpha of each graphic from `from` to `to` over `seconds` (their colours kept).
Routine FadeLinear(std::vector<ui::Graphic*> graphics, float from, float to, float seconds);

}  // namespace tr
