// Where a vehicle is set down again on the track (a revive): on the centre line at or behind a
// given z, with road under the whole car, no wall or barrier in it, and a run-up of open road
// ahead. Put over a gap or a drop it falls in again at once; put into a barrier it is thrown
// back off it again and again; put right before either it has no time to steer or to get going.
#pragma once
#include "engine/core/math.h"

namespace tr {

struct RoadSpot {
  bool found = false;
  float z = 0;
  float ground = 0;  // height of the road under the spot
};

// Open road kept ahead of the car's nose, in metres.
constexpr float kRoadSpotRunUp = 30;

// Searches from `z` back to `lowest` in steps of 1 m for a vehicle whose probe box is `size`.
RoadSpot FindRoadSpot(float z, float lowest, const Vec3& size);

}  // namespace tr
