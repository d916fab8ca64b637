// Stateless helpers used all over the game: curve points, weighted random choice, date-times and
// their texts, rank texts, the screen point of a world point, template folders, JSON key test.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/prefab.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tr {

// A date-time: an instant to the second; its texts are in local time. Take "now" from
// GlobalUtil::Now().
using DateTime = std::chrono::sys_seconds;

class GlobalUtil {
 public:
  // Quadratic curve point: lerp(lerp(start, p, t), lerp(p, end, t), t), t clamped to [0, 1].
  static Vec3 BezierCurves(const Vec3& start, const Vec3& p, const Vec3& end, float t);

  // Index drawn with chance proportional to its weight (drawn from tr::Random); weights of 0 or
  // below are never chosen; -1 when none is above 0.
  static int RandomWithWeight(const std::vector<int>& weight);

  static DateTime Now();
  // -1 when d1 is earlier, 0 when equal, 1 when later.
  static int CompareTime(DateTime d1, DateTime d2);
  // Both texts read with ParseDateTime, then compared as CompareTime. A text that is not a
  // date-time counts as the earliest date (as a missing one does), with a warning in the log.
  static int CompareDay(const std::string& d1, const std::string& d2);
  // The span `to` - `from` as text. Format tokens: d (whole days), h / hh (hours of the day),
  // m / mm (minutes), s / ss (seconds); the doubled forms take two digits. Text in single quotes
  // and any other character are copied as they are. Empty format: "hh:mm:ss" (days are not
  // shown). A negative span is written with a leading '-'.
  static std::string DeltaTimeBetween(DateTime from, DateTime to, const std::string& format = "");

  // The text forms of date-times in the settings store, in local time:
  // "YYYY-MM-DD HH:MM:SS" for a date and time, "YYYY-MM-DD" for a date.
  static std::string DateTimeText(DateTime t);
  static std::string DateText(DateTime t);
  // Reads either form (a date alone is its midnight); nothing when the text is neither.
  static std::optional<DateTime> ParseDateTime(const std::string& text);
  // The moment a local calendar date and time names (months and days from 1; daylight saving
  // as the zone has it then); nothing when the C library cannot represent it.
  static std::optional<DateTime> FromLocalTime(int year, int mon, int day, int h, int m, int s);
  // The earliest possible date, 0001-01-01 00:00:00 local time: "never" for date keys.
  static DateTime MinDateTime();

  // "1st", "2nd", "3rd", "4th", "11th" ... "21st"; 11 to 19 take "th", other numbers of 11 and
  // above go by their last digit.
  static std::string intToRankText(int ranking);

  // An amount of coins or diamonds as the game shows it wherever no other form is fixed: below
  // 1000 the number, else thousands with two decimals and "k" (1234 -> "1.23k"), the form of the
  // currency bar, so a price reads the same as the balance above it.
  static std::string AmountText(int amount);

  // Screen position (pixels, origin top-left, z the distance in front) of a world point seen by
  // the main camera; with no camera the answer is (0, 0, 0).
  static Vec3 GetScreenPointOf(const Vec3& point);

  // Every template directly under the resource folder `dic` ("Prefabs/Vehicles"), keyed by the
  // name of its root object (the file name when the root has none). Two with one name are a
  // DataError naming both files.
  static std::map<std::string, std::shared_ptr<const TemplateFile>> GetAllObjInResourceDic(const std::string& dic);

  // Whether the JSON value is an object with this key.
  static bool JsonHasKey(const Json& data, const std::string& key);

  // True in builds with assertions on and in development runs (the program's --dev).
  static bool IsDebugOrEditor();
  static void SetDevRun(bool on);
};

}  // namespace tr
