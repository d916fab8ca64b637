#include "game/shared/global_util.h"

#include "engine/render/camera.h"

#include "engine/core/log.h"
#include "engine/core/random.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

namespace tr {

namespace {
// Read just when assertions are compiled out; with assertions on, IsDebugOrEditor answers true
// whatever this holds.
bool g_devRun = false;

// Uses localtime_r so that the fields land in our own struct and not in a buffer shared with other
// callers. Nothing is returned when the year does not fit the struct.
std::optional<std::tm> LocalTime(DateTime t) {
  std::time_t tt = std::time_t(t.time_since_epoch().count());
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) return std::nullopt;
  return tm;
}

// Reads exactly `n` digits at `i`.
bool Digits(const std::string& s, size_t& i, int n, int& out) {
  out = 0;
  // On success `i` ends just past the digits. On failure it stays at the character that stopped
  // the reading and `out` holds a partial number, so a caller must give up.
  for (int k = 0; k < n; ++k, ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// `mon` must be 1 to 12, since it indexes the table unchecked. 2000 is a leap year, 1900 is not.
int DaysIn(int year, int mon) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return mon == 2 && leap ? 29 : kDays[mon - 1];
}
}  // namespace

Vec3 GlobalUtil::BezierCurves(const Vec3& start, const Vec3& p, const Vec3& end, float t) {
  Vec3 a = v3::Lerp(start, p, t);
  Vec3 b = v3::Lerp(p, end, t);
  return v3::Lerp(a, b, t);
}

int GlobalUtil::RandomWithWeight(const std::vector<int>& weight) {
  // Running totals, with non-positive weights left at 0 so that no draw can land on them. Weights
  // {2, 0, 3} give {2, 0, 5}: a draw of 0 or 1 picks index 0, and 2 to 4 picks index 2.
  std::vector<int64_t> upTo(weight.size(), 0);
  int64_t sum = 0;
  for (size_t i = 0; i < weight.size(); ++i)
    if (weight[i] > 0) upTo[i] = sum += weight[i];
  if (sum <= 0) return -1;
  // The sum is 64 bits wide because several int weights can pass INT_MAX together. Such a sum
  // cannot go through the int range, so it is drawn from the same engine directly; that
  // distribution includes its upper bound, hence sum - 1.
  int64_t r = sum <= INT_MAX ? Random::Range(0, int(sum))
                             : std::uniform_int_distribution<int64_t>(0, sum - 1)(Random::Engine());
  for (size_t i = 0; i < upTo.size(); ++i)
    if (upTo[i] > r) return int(i);
  return -1;
}

DateTime GlobalUtil::Now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

int GlobalUtil::CompareTime(DateTime d1, DateTime d2) { return d1 < d2 ? -1 : (d1 == d2 ? 0 : 1); }

int GlobalUtil::CompareDay(const std::string& d1, const std::string& d2) {
  // Two unreadable texts both become the earliest date and therefore compare as equal.
  auto read = [](const std::string& s) {
    if (auto t = ParseDateTime(s)) return *t;
    log::Warn("'{}' is not a date and time; it counts as the earliest date", s);
    return MinDateTime();
  };
  return CompareTime(read(d1), read(d2));
}

std::string GlobalUtil::DeltaTimeBetween(DateTime from, DateTime to, const std::string& format) {
  int64_t span = (to - from).count();
  bool negative = span < 0;
  // Adding 1 before negating and again afterwards keeps the most negative span from overflowing:
  // -5 becomes 4, then 5.
  uint64_t a = negative ? uint64_t(-(span + 1)) + 1 : uint64_t(span);
  // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds, which the default format
  // shows as "02:03:04".
  int64_t days = int64_t(a / 86400), h = int64_t(a % 86400 / 3600), m = int64_t(a % 3600 / 60), s = int64_t(a % 60);
  // The conditional yields a temporary string in both cases; binding it to a const reference keeps
  // it alive until the function returns.
  const std::string& f = format.empty() ? std::string("hh:mm:ss") : format;
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < f.size();) {
    char c = f[i];
    if (c == '\'') {
      size_t close = f.find('\'', i + 1);
      // An unclosed quote takes the rest of the format as literal text; `i` then passes the end
      // and the loop stops.
      if (close == std::string::npos) close = f.size();
      out += f.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (c == 'd' || c == 'h' || c == 'm' || c == 's') {
      // The length of the run is a minimum width, not a limit: 5 days under "ddd" give "005",
      // while 120 days under "d" give "120".
      size_t run = 1;
      while (i + run < f.size() && f[i + run] == c) ++run;
      int64_t v = c == 'd' ? days : c == 'h' ? h : c == 'm' ? m : s;
      std::string digits = std::to_string(v);
      if (digits.size() < run) digits.insert(0, run - digits.size(), '0');
      out += digits;
      i += run;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::string GlobalUtil::DateTimeText(DateTime t) {
  auto tm = LocalTime(t);
  if (!tm) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday,
                tm->tm_hour, tm->tm_min, tm->tm_sec);
  return buf;
}

std::string GlobalUtil::DateText(DateTime t) {
  // A date that cannot be shown gives an empty text, and this then returns it empty too.
  std::string s = DateTimeText(t);
  return s.substr(0, s.find(' '));
}

std::optional<DateTime> GlobalUtil::FromLocalTime(int year, int mon, int day, int h, int m, int s) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = h;
  tm.tm_min = m;
  tm.tm_sec = s;
  // A negative value makes mktime work out for itself whether daylight saving applies on that
  // date.
  tm.tm_isdst = -1;
  // -1 is also the valid time one second before 1970 in UTC, so errno, cleared first, is what
  // tells a failure from that moment. Fields out of range are not failures: mktime rolls them
  // over, which is why ParseDateTime checks them beforehand.
  errno = 0;
  std::time_t tt = std::mktime(&tm);
  if (tt == std::time_t(-1) && errno != 0) return std::nullopt;
  return DateTime(std::chrono::seconds(tt));
}

std::optional<DateTime> GlobalUtil::ParseDateTime(const std::string& text) {
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  std::string s = text.substr(b, e - b + 1);
  size_t i = 0;
  int year, mon, day, h = 0, m = 0, sec = 0;
  // The bounds test must stand before each s[i++], which both checks the separator and steps over
  // it. Widths are fixed, so "2024-1-5" is rejected.
  if (!Digits(s, i, 4, year) || i >= s.size() || s[i++] != '-' || !Digits(s, i, 2, mon) || i >= s.size() ||
      s[i++] != '-' || !Digits(s, i, 2, day))
    return std::nullopt;
  if (i < s.size()) {
    if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
    ++i;
    // The last test refuses anything left over after the seconds.
    if (!Digits(s, i, 2, h) || i >= s.size() || s[i++] != ':' || !Digits(s, i, 2, m) || i >= s.size() ||
        s[i++] != ':' || !Digits(s, i, 2, sec) || i != s.size())
      return std::nullopt;
  }
  // The month is tested before DaysIn is called, because it becomes a table index there.
  if (year < 1 || mon < 1 || mon > 12 || day < 1 || day > DaysIn(year, mon) || h > 23 || m > 59 || sec > 59)
    return std::nullopt;
  return FromLocalTime(year, mon, day, h, m, sec);
}

DateTime GlobalUtil::MinDateTime() {
  // Computed on the first call and kept, so a later change of time zone does not move it. If the C
  // library cannot represent year 1, midnight in UTC takes its place.
  static const DateTime min = FromLocalTime(1, 1, 1, 0, 0, 0).value_or(
      DateTime(std::chrono::sys_days(std::chrono::year(1) / std::chrono::January / 1)));
  return min;
}

std::string GlobalUtil::intToRankText(int ranking) {
  const char* suffix = "th";
  if (ranking < 11 || ranking > 19) {
    // 22 goes by its last digit 2 and gives "22nd"; 12 never gets here and keeps "th".
    int decides = ranking >= 11 ? ranking % 10 : ranking;
    suffix = decides == 1 ? "st" : decides == 2 ? "nd" : decides == 3 ? "rd" : "th";
  }
  return std::to_string(ranking) + suffix;
}

std::string GlobalUtil::AmountText(int amount) {
  if (amount < 1000) return std::to_string(amount);
  char buf[32];
  // Dividing by a double keeps the fraction, and the text is rounded, not cut: 1999 reads "2.00k".
  std::snprintf(buf, sizeof buf, "%.2fk", amount / 1000.0);
  return buf;
}

Vec3 GlobalUtil::GetScreenPointOf(const Vec3& point) {
  Camera* cam = Camera::main();
  return cam ? cam->WorldToScreenPoint(point) : Vec3(0);
}

std::map<std::string, std::shared_ptr<const TemplateFile>> GlobalUtil::GetAllObjInResourceDic(const std::string& dic) {
  std::map<std::string, std::shared_ptr<const TemplateFile>> out;
  for (const std::string& path : Templates::ListFolder(dic)) {
    auto file = Templates::Get(path);
    std::string name = path.substr(path.rfind('/') + 1);
    if (file->root.is_object()) {
      auto it = file->root.find("name");
      if (it != file->root.end() && it->is_string()) name = it->get<std::string>();
    }
    // emplace leaves an existing entry alone, so on a clash `slot` still points to the first file
    // and the error can name both.
    auto [slot, added] = out.emplace(name, file);
    if (!added)
      ThrowDataError(file->file, file->text, "/name",
                     "the name '" + name + "' is already used by " + slot->second->file + " in the same folder");
  }
  return out;
}

bool GlobalUtil::JsonHasKey(const Json& data, const std::string& key) { return data.is_object() && data.contains(key); }

bool GlobalUtil::IsDebugOrEditor() {
#ifndef NDEBUG
  return true;
#else
  return g_devRun;
#endif
}

void GlobalUtil::SetDevRun(bool on) { g_devRun = on; }

}  // namespace tr
