// How every JSON table of the game is read.
//
// Values go through lenient typed accessors: each yields the value only when the JSON value has
// exactly that type, else 0, false, 0.0 or empty text, without an error. An integer is an integer
// literal (3 reads 3, 3.0 reads 0); a floating point number is one written with a fraction or an
// exponent (2.5 and 1e3 read as such, a bare 3 reads 0.0). Some keys hold numbers inside quoted
// strings ("2.5"): those are read as text and parsed, a point separating the decimals.
//
// On top of that, JsonTable checks what a table must be: it parses, its root is an array of
// objects, and each required key is there. Anything else stops with a tr::DataError that names the
// file, the JSON path and the line and column.
#pragma once
#include "engine/core/data_error.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tr {

using Json = nlohmann::json;

// The lenient accessors.
int JsonInt(const Json& v);  // integer literals in int range; others 0
bool JsonBool(const Json& v);
double JsonDouble(const Json& v);
std::string JsonText(const Json& v);
// Numbers held as text: optional sign, digits, for decimals a point and digits (an exponent is
// allowed too); surrounding spaces are ignored. Nothing when the text is not such a number.
std::optional<int> ParseIntText(std::string_view text);
std::optional<double> ParseDecimalText(std::string_view text);

class TableRecord;

// A table file read whole, parsed and checked: its root is an array of objects.
class JsonTable {
 public:
  // Reads the packaged data file `fileName` and checks its shape.
  static JsonTable Load(const std::string& fileName);
  // The same over text already in hand; `file` names it in errors.
  static JsonTable Parse(std::string file, std::string text);

  const std::string& file() const { return d_->file; }
  const std::string& text() const { return d_->text; }
  const Json& root() const { return d_->root; }
  size_t size() const { return d_->root.size(); }
  TableRecord operator[](size_t i) const;
  // Visits the records in file order.
  template <class F> void ForEach(F&& f) const;

 private:
  JsonTable() = default;
  struct Data {
    std::string file, text;
    Json root;
  };
  std::shared_ptr<const Data> d_;
};

// One element of a table, with the means to read its keys and to fail naming where.
class TableRecord {
 public:
  TableRecord(const JsonTable& table, size_t index);
  const Json& json() const;
  size_t index() const { return index_; }
  // JSON path of the record ("/3") or of one of its keys ("/3/speed").
  std::string pointer() const { return "/" + std::to_string(index_); }
  std::string pointer(const std::string& key) const;

  bool Has(const std::string& key) const;
  // Required keys: a missing one is a DataError naming file, path and the record's position.
  const Json& Get(const std::string& key) const;
  int Int(const std::string& key) const { return JsonInt(Get(key)); }
  bool Bool(const std::string& key) const { return JsonBool(Get(key)); }
  double Double(const std::string& key) const { return JsonDouble(Get(key)); }
  std::string Text(const std::string& key) const { return JsonText(Get(key)); }
  // Optional keys: `fallback` when absent, the lenient value when present.
  int Int(const std::string& key, int fallback) const { return Has(key) ? Int(key) : fallback; }
  bool Bool(const std::string& key, bool fallback) const { return Has(key) ? Bool(key) : fallback; }
  double Double(const std::string& key, double fallback) const { return Has(key) ? Double(key) : fallback; }
  std::string Text(const std::string& key, const std::string& fallback) const {
    return Has(key) ? Text(key) : fallback;
  }
  // Numbers held as text. A value that is not such a number (a bare JSON number reads as empty
  // text) is a DataError naming the key, where reading on would leave a silent wrong value.
  int IntText(const std::string& key) const;
  double DecimalText(const std::string& key) const;
  int IntText(const std::string& key, int fallback) const { return Has(key) ? IntText(key) : fallback; }
  double DecimalText(const std::string& key, double fallback) const { return Has(key) ? DecimalText(key) : fallback; }

  // Stops with a DataError about `key` of this record (empty key: the record itself).
  [[noreturn]] void Fail(const std::string& key, const std::string& message) const;

 private:
  JsonTable table_;  // shares the parsed file, so a record may outlive the table object
  size_t index_;
};

inline TableRecord JsonTable::operator[](size_t i) const { return TableRecord(*this, i); }
template <class F> void JsonTable::ForEach(F&& f) const {
  for (size_t i = 0; i < size(); ++i) f(TableRecord(*this, i));
}

}  // namespace tr
