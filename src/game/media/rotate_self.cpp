/*
 * Scales by frame time: speed 90 over 0.5 s turns 45 degrees.
 */
#include "game/media/rotate_self.h"

#include "engine/core/time.h"

namespace tr {

void RotateSelf::Update() { transform()->Rotate(axis, speed * Time::deltaTime()); }

}  // namespace tr
