// Feeds arbitrary bytes to the table reader: every outcome must be a table or a DataError.
#include "game/flow/json_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tr;
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    JsonTable table = JsonTable::Parse("fuzz.json", text);
    table.ForEach([](const TableRecord& r) {
      for (const auto& item : r.json().items()) {
        const std::string& key = item.key();
        r.Int(key);
        r.Bool(key, false);
        r.Double(key, 0.0);
        r.Text(key);
        try {
          r.DecimalText(key);
        } catch (const DataError&) {
        }
        try {
          r.IntText(key, 0);
        } catch (const DataError&) {
        }
      }
      try {
        r.Int("id");  // a required key that is often missing
      } catch (const DataError&) {
      }
    });
  } catch (const DataError&) {
  }
  return 0;
}
