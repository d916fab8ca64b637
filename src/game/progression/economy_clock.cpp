/*
 * Derives the hour and the day's start of a date-time through GlobalUtil's text form, and parses
 * stored dates with a fallback the caller picks.
 */
#include "game/progression/economy_clock.h"

#include "engine/core/log.h"

namespace tr {

int EconomyClock::LocalHour(DateTime t) {
  std::string s = GlobalUtil::DateTimeText(t);  // "YYYY-MM-DD HH:MM:SS"
  size_t sp = s.find(' ');
  // "2024-03-05 07:30:00" gives 7; a text without a space gives 0.
  return sp == std::string::npos ? 0 : std::stoi(s.substr(sp + 1, 2));
}

DateTime EconomyClock::LocalDay(DateTime t) {
  auto d = GlobalUtil::ParseDateTime(GlobalUtil::DateText(t));
  return d ? *d : t;
}

DateTime EconomyClock::ReadStored(const std::string& key, const std::string& text, DateTime unreadable) {
  if (auto t = GlobalUtil::ParseDateTime(text)) return *t;
  log::Warn("stored date \"{}\" under \"{}\" cannot be read; treated as not set", text, key);
  return unreadable;
}

}  // namespace tr
