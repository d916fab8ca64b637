// Errors in data files (templates, tables, layouts): they name the file, the JSON path and the
// line and column, so a designer can find the fault without a debugger.
#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace tr {

class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string path, int line, int column, const std::string& what);
  const std::string file, path;
  const int line, column;
};

// How deep arrays and objects may nest in any JSON file the game reads: the deepest real file is
// under twenty levels; far deeper text is damage, and is refused before anything walks it.
inline constexpr int kMaxJsonDepth = 256;

// 1-based line and column of a byte offset in `text`.
std::pair<int, int> LineColumnOf(std::string_view text, size_t offset);
// Where the value at JSON pointer `pointer` (as "/a/0/b") starts in `text`; {0, 0} when absent.
std::pair<int, int> LocateJsonPointer(std::string_view text, std::string_view pointer);

// Parses `text` as JSON; a syntax error, or nesting deeper than kMaxJsonDepth, becomes a DataError
// naming `file`, the path and the position.
nlohmann::json ParseJson(std::string_view text, const std::string& file);

// A value as an error message shows it: scalars as written, long texts and containers cut short.
std::string JsonBrief(const nlohmann::json& v);

// Throws a DataError for the value at `pointer` in `text`, with its position when it can be found.
[[noreturn]] void ThrowDataError(const std::string& file, std::string_view text, const std::string& pointer,
                                 const std::string& message);

}  // namespace tr
