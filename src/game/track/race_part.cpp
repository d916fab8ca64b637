#include "game/track/race_part.h"

#include "engine/core/log.h"

namespace tr {

void RacePart::Awake() {
  // A misspelt kind would leave the piece's jumps uncounted without a word.
  if (!kind.empty() && !isSlope() && !isPlatform())
    log::Error("race piece {}: RacePart kind '{}' is neither \"{}\" nor \"{}\"; its jumps count for no mission",
               gameObject()->name, kind, kSlope, kPlatform);
}

}  // namespace tr
