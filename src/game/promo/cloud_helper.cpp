/*
 * Reads remote values as text and turns them into integers and booleans. The typed getters pass
 * their default to GetString as text, so a source that hands the default back for a missing key
 * yields that number again. SetSource takes no lock, so a replacement has to be in place before
 * other threads read values.
 */
#include "game/promo/cloud_helper.h"

#include "engine/core/log.h"
#include "game/sdk/kestrove_sdk.h"

#include <cctype>
#include <charconv>
#include <mutex>
#include <set>
#include <utility>

namespace tr {

namespace {
CloudHelper::Source& TheSource() {
  static CloudHelper::Source s;
  return s;
}
}  // namespace

void CloudHelper::SetSource(Source source) { TheSource() = std::move(source); }

std::string CloudHelper::GetString(const std::string& key, const std::string& defaultValue) {
  // An empty Source tests false, so setting one brings the SDK back.
  if (auto& s = TheSource()) return s(key, defaultValue);
  return KestroveSDK::GetCloudAttributeValue(key, defaultValue);
}

bool CloudHelper::ParseInt(const std::string& text, int& out) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b < e && text[b] == '+') ++b;  // from_chars takes '-' but not '+'
  if (b == e) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  // Parsing stops at the first character that does not fit: "12.5" reads 12 and leaves p at the
  // dot, so it is refused. A number too large for int sets ec. Either way out keeps its old value.
  if (ec != std::errc() || p != text.data() + e) return false;
  out = v;
  return true;
}

int CloudHelper::GetInt(const std::string& key, int defaultValue) {
  std::string text = GetString(key, std::to_string(defaultValue));
  int v = defaultValue;
  if (!ParseInt(text, v)) {
    log::Warn("remote config: {} holds '{}', not an integer; using {}", key, text, defaultValue);
    return defaultValue;
  }
  return v;
}

int CloudHelper::GetIntInRange(const std::string& key, int lo, int hi, int defaultValue) {
  std::string text = GetString(key, std::to_string(defaultValue));
  int v = defaultValue;
  const bool parsed = ParseInt(text, v);
  if (parsed && v >= lo && v <= hi) return v;
  // Values are read every time they are needed; the log gets each bad one once.
  static std::mutex m;
  static std::set<std::pair<std::string, std::string>> warned;
  std::lock_guard lock(m);
  // The text is part of the entry, so a key that changes from one bad value to another is logged
  // again.
  if (warned.emplace(key, text).second)
    log::Warn("remote config: {} holds '{}', {} {} to {}; using {}", key, text,
              parsed ? "outside" : "not an integer from", lo, hi, defaultValue);
  return defaultValue;
}

// Integers other than 1, such as 2, count as false; text that is no integer gives the default.
bool CloudHelper::GetBool(const std::string& key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }

}  // namespace tr
