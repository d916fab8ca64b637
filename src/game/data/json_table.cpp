/*
 * Turns a packaged JSON file into a checked table and reads typed values from its records. Parse
 * keeps the text beside the parsed tree because later errors look up their line and column in it,
 * and it checks the shape once so that records can be treated as objects from then on. The plain
 * accessors read a wrong type as zero, false or empty, while a missing required key or bad number
 * text throws.
 */
#include "game/data/json_table.h"

#include "game/data/android_file_helper.h"
#include "game/shared/global_util.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace tr {

int JsonInt(const Json& v) {
  // Must come first: the library also counts an unsigned number as an integer, and one above the
  // int64_t range would change value in that conversion. 3000000000 gives 0, not a wrapped int.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    return u <= uint64_t(INT_MAX) ? int(u) : 0;
  }
  if (v.is_number_integer()) {
    auto i = v.get<int64_t>();
    return i >= INT_MIN && i <= INT_MAX ? int(i) : 0;
  }
  return 0;
}

bool JsonBool(const Json& v) { return v.is_boolean() && v.get<bool>(); }
double JsonDouble(const Json& v) { return v.is_number_float() ? v.get<double>() : 0.0; }
std::string JsonText(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
// from_chars takes no leading '+'.
std::string_view DropPlus(std::string_view s) {
  // "+5" becomes "5", while "+-5" and a lone "+" stay as they are and so fail to parse.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}
}  // namespace

std::optional<int> ParseIntText(std::string_view text) {
  std::string_view s = DropPlus(Trim(text));
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must use up the whole text: "12a" and "3.0" stop early and give nothing, as does a
  // value beyond int such as "3000000000".
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseDecimalText(std::string_view text) {
  std::string_view s = DropPlus(Trim(text));
  // Only digits, sign, point and exponent: no "inf", "nan" or hexadecimal forms.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// --- records ------------------------------------------------------------------------------------

TableRecord::TableRecord(const JsonTable& table, size_t index) : table_(table), index_(index) {}

const Json& TableRecord::json() const { return table_.root()[index_]; }

std::string TableRecord::pointer(const std::string& key) const {
  std::string k;
  // Escapes the key as JSON Pointer asks: key "a/b" of record 3 gives "/3/a~1b".
  for (char c : key) {
    if (c == '~') k += "~0";
    else if (c == '/') k += "~1";
    else k += c;
  }
  return pointer() + "/" + k;
}

bool TableRecord::Has(const std::string& key) const { return GlobalUtil::JsonHasKey(json(), key); }

// The returned reference points into the parsed data shared by the table and its records, so it
// stays valid as long as one of them lives.
const Json& TableRecord::Get(const std::string& key) const {
  const Json& o = json();
  auto it = o.find(key);
  if (it == o.end()) {
    // The key has no position of its own: point at the record that lacks it.
    auto [line, col] = LocateJsonPointer(table_.text(), pointer());
    throw DataError(table_.file(), pointer(key), line, col, "required key '" + key + "' is missing");
  }
  return *it;
}

int TableRecord::IntText(const std::string& key) const {
  const Json& v = Get(key);
  if (auto n = ParseIntText(JsonText(v))) return *n;
  Fail(key, "expected an integer written as text (as \"3\"), found " + JsonBrief(v));
}

double TableRecord::DecimalText(const std::string& key) const {
  const Json& v = Get(key);
  if (auto n = ParseDecimalText(JsonText(v))) return *n;
  Fail(key, "expected a number written as text (as \"2.5\"), found " + JsonBrief(v));
}

void TableRecord::Fail(const std::string& key, const std::string& message) const {
  ThrowDataError(table_.file(), table_.text(), key.empty() ? pointer() : pointer(key), message);
}

// --- tables -------------------------------------------------------------------------------------

JsonTable JsonTable::Load(const std::string& fileName) {
  std::string text, error;
  // Without text there is no position to name, so path, line and column are left empty or 0.
  if (!AndroidFileHelper::LoadStreamingAsset(fileName, text, error))
    throw DataError(AndroidFileHelper::StreamingAssetPath(fileName), "", 0, 0, error);
  return Parse(AndroidFileHelper::StreamingAssetPath(fileName), std::move(text));
}

JsonTable JsonTable::Parse(std::string file, std::string text) {
  auto d = std::make_shared<Data>();
  d->file = std::move(file);
  d->text = std::move(text);
  d->root = ParseJson(d->text, d->file);
  if (!d->root.is_array())
    ThrowDataError(d->file, d->text, "", std::string("a table must be an array of objects, found ") + d->root.type_name());
  for (size_t i = 0; i < d->root.size(); ++i)
    if (!d->root[i].is_object())
      ThrowDataError(d->file, d->text, "/" + std::to_string(i),
                     std::string("each record must be an object, found ") + d->root[i].type_name());
  JsonTable t;
  // From here the data is const and shared: copying the table or making a record copies a pointer,
  // not the tree.
  t.d_ = std::move(d);
  return t;
}

}  // namespace tr
