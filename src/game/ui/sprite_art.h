// The game's sprite set, drawn in code: what the baked atlas in assets/ui/Sprites holds.
#pragma once
#include "engine/ui/sprites.h"

#include <vector>

namespace tr {

std::vector<ui::SpriteArt> DrawSpriteSet();
// Makes the game's set what the sprites fall back to when the baked atlas cannot be read.
void RegisterSpriteArt();

}  // namespace tr
