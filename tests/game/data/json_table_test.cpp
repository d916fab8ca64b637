/*
 * Checks the JSON tables from single values up to packaged files. The accessors return a value
 * only for their own type and otherwise zero, false or empty text, and records build on them with
 * optional defaults. Unlike a wrong type, a missing required key or a malformed table throws a
 * DataError carrying the file, path, line and column.
 */
#include "game/data/json_table.h"

#include "engine/core/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace tr {
namespace {

// One JSON value and what each of the four accessors must give for it; at most one of them yields
// something other than its empty value.
struct Lenient {
  const char* json;
  int asInt;
  bool asBool;
  double asDouble;
  const char* asText;
};

TEST(JsonAccessors, YieldAValueOnlyForTheirOwnType) {
  const Lenient cases[] = {
      {"3", 3, false, 0.0, ""},          // an integer literal is not a floating point number
      {"3.0", 0, false, 3.0, ""},        // a fraction makes it no integer
      {"-7", -7, false, 0.0, ""},
      {"1e3", 0, false, 1000.0, ""},     // an exponent counts as floating point
      {"2.5", 0, false, 2.5, ""},
      {"\"3\"", 0, false, 0.0, "3"},     // a number in quotes is text
      {"true", 0, true, 0.0, ""},
      {"1", 1, false, 0.0, ""},          // 1 is not true
      {"null", 0, false, 0.0, ""},
      {"[1]", 0, false, 0.0, ""},
      {"3000000000", 0, false, 0.0, ""}, // beyond int
      {"-3000000000", 0, false, 0.0, ""},
  };
  for (const auto& c : cases) {
    Json v = Json::parse(c.json);
    EXPECT_EQ(JsonInt(v), c.asInt) << c.json;
    EXPECT_EQ(JsonBool(v), c.asBool) << c.json;
    EXPECT_EQ(JsonDouble(v), c.asDouble) << c.json;
    EXPECT_EQ(JsonText(v), c.asText) << c.json;
  }
}

// The whole text must be a number, apart from the outer spaces shown: "1.5x" and "1 2" give no
// value, not the part that parses. An empty optional keeps bad text apart from a real 0.
TEST(JsonAccessors, NumbersHeldAsText) {
  const std::pair<const char*, std::optional<double>> decimals[] = {
      {"2.5", 2.5}, {"-0.25", -0.25}, {" 4 ", 4.0}, {"+1.5", 1.5}, {"10", 10.0}, {"1e2", 100.0},
      {"2,5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"1.5x", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt}, {"--1", std::nullopt},
  };
  for (const auto& [text, want] : decimals) EXPECT_EQ(ParseDecimalText(text), want) << '"' << text << '"';
  // Integers are not cut down to fit: "2.5" is refused, not read as 2, and so is a number beyond
  // int.
  const std::pair<const char*, std::optional<int>> ints[] = {
      {"12", 12}, {"-3", -3}, {"+7", 7}, {" 5", 5}, {"2.5", std::nullopt}, {"", std::nullopt},
      {"99999999999", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const auto& [text, want] : ints) EXPECT_EQ(ParseIntText(text), want) << '"' << text << '"';
}

constexpr const char* kTable = R"([
  {"id": 0, "speed": 3, "ratio": 3.0, "price": "2.5", "bare": 2.5, "name": "Jeep", "locked": true},
  {"id": 1, "speed": "fast"}
])";

TEST(TableRecord, ReadsTheCasesTheTablesRelyOn) {
  JsonTable t = JsonTable::Parse("VehiclesData.json", kTable);
  ASSERT_EQ(t.size(), 2u);
  TableRecord r = t[0];
  EXPECT_EQ(r.Int("speed"), 3);
  // 3.0 is a floating point literal, so the integer read gives 0 and not 3.
  EXPECT_EQ(r.Int("ratio"), 0);
  EXPECT_EQ(r.DecimalText("price"), 2.5);
  EXPECT_EQ(r.Text("name"), "Jeep");
  EXPECT_TRUE(r.Bool("locked"));
  // Optional keys: absent keeps the default, present with the wrong type reads 0 / false / "".
  EXPECT_EQ(r.Int("unlockCoin", 500), 500);
  EXPECT_EQ(r.DecimalText("discount", 1.0), 1.0);
  // The default covers only an absent key. This one is present as text, so the result is 0, not
  // 500.
  EXPECT_EQ(r.Int("name", 500), 0);
  EXPECT_FALSE(r.Bool("speed", true));
  EXPECT_EQ(r.Text("speed", "none"), "");
  // A required key of the wrong type also reads 0; only its absence throws.
  EXPECT_EQ(t[1].Int("speed"), 0);

  std::vector<int> ids;
  t.ForEach([&](const TableRecord& rec) { ids.push_back(rec.Int("id")); });
  EXPECT_EQ(ids, (std::vector<int>{0, 1}));
}

TEST(TableRecord, ABareNumberWhereTextIsExpectedNamesTheKey) {
  JsonTable t = JsonTable::Parse("VehiclesData.json", kTable);
  try {
    t[0].DecimalText("bare");
    FAIL() << "a bare 2.5 is empty text, not a number";
  } catch (const DataError& e) {
    // The path is the record's index and then the key.
    EXPECT_EQ(e.path, "/0/bare");
    EXPECT_EQ(e.line, 2);
    EXPECT_NE(std::string(e.what()).find("VehiclesData.json"), std::string::npos) << e.what();
  }
}

// Lines and columns count from 1. The path is empty when the text does not parse, "/" for the
// root, and otherwise index and key.
struct Malformed {
  const char* name;
  const char* text;
  std::function<void(const JsonTable&)> read;  // what the loader reads after parsing
  const char* path;
  int line, column;
  const char* says;
};

TEST(JsonTable, MalformedTablesNameFilePathAndPosition) {
  auto none = [](const JsonTable&) {};
  const Malformed cases[] = {
      {"not JSON", "[\n  {\"id\": 1},\n  {\"id\": 2,,}\n]", none, "", 3, 12, "syntax error"},
      {"root is an object", "{\"id\": 1}", none, "/", 1, 1, "array of objects"},
      {"element is a number", "[{\"id\": 1},\n 7]", none, "/1", 2, 2, "must be an object"},
      {"required key missing", "[{\"id\": 1},\n  {\"speed\": 2}]",
       [](const JsonTable& t) { t.ForEach([](const TableRecord& r) { r.Int("id"); }); }, "/1/id", 2, 3,
       "'id' is missing"},
      {"empty file", "", none, "", 1, 1, "syntax error"},
      {"number beyond a double", "[{\"id\": 1},\n {\"x\": -2e999}]", none, "", 2, 8, "number overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Parsing and reading share the try block, because a missing key shows up only when the
      // record is read.
      c.read(JsonTable::Parse("FieldData.json", c.text));
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file, "FieldData.json");
      EXPECT_EQ(e.path, c.path);
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.column, c.column);
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(JsonTable, LoadsPackagedFilesAndNamesAMissingOne) {
  test::TempDir assets;
  paths::SetAssets(assets.path());
  std::filesystem::create_directories(assets.File("data"));
  // The stream is a temporary, so the file is written out and closed by the end of this statement,
  // before the load reads it.
  std::ofstream(assets.File("data/AIData.json")) << R"([{"id": 4, "level": "12"}])";

  TableRecord r = JsonTable::Load("AIData.json")[0];  // the record keeps the parsed file alive
  EXPECT_EQ(r.Int("id"), 4);
  EXPECT_EQ(r.IntText("level"), 12);

  try {
    JsonTable::Load("MissionData.json");
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    // A failed load reports the full path it tried, whereas the parse errors above carry the name
    // passed in.
    EXPECT_EQ(e.file, assets.File("data/MissionData.json"));
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
  // The assets path is global and would otherwise still point at the temporary folder after this
  // test.
  paths::SetAssets("");
}

}  // namespace
}  // namespace tr
