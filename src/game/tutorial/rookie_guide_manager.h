// The tutorial's switch and cleared state. The switch is off in this build, so every race takes
// the branch for a cleared tutorial; a command-line flag turns it on for a run.
#pragma once
#include "engine/storage/prefs.h"

namespace tr {

class RookieGuideManager {
 public:
  static inline bool isAcitve = false;
  static constexpr const char* kClearKey = "RookieGuideManager_isClear";
  // True when the switch is off, or once the tutorial was finished at the goal.
  static bool isClear() { return !isAcitve || Prefs::GetInt(kClearKey, 0) > 0; }
};

}  // namespace tr
