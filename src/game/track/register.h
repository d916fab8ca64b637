// Registers the track components (track manager, start markers, distance hiding) with the
// template loader.
#pragma once

namespace tr {

void RegisterTrackComponents();

}  // namespace tr
