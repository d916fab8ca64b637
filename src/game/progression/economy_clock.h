// The clock the economy reads ("now" for offers, refresh days), so tests can fix the date.
#pragma once
#include "game/shared/global_util.h"
#include <functional>
#include <string>

namespace tr {

class EconomyClock {
 public:
  static inline std::function<DateTime()> now;  // empty: the real clock
  static DateTime Now() { return now ? now() : GlobalUtil::Now(); }
  // Local hour of a date-time, read from its stored text so it agrees with the stored dates.
  static int LocalHour(DateTime t);
  // Local midnight starting the day of t.
  static DateTime LocalDay(DateTime t);
  // A stored date-time; a text that cannot be read gives `unreadable` and a warning naming the key.
  static DateTime ReadStored(const std::string& key, const std::string& text, DateTime unreadable);
};

}  // namespace tr
