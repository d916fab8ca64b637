#include "engine/core/data_error.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

struct DeepCase {
  const char* name;
  std::string text;
  std::string path;  // the start of the path the error names
  int line, column;
};

class TooDeep : public ::testing::TestWithParam<DeepCase> {};

// Every walk of a value recurses once a level: damage nested this deep used to end the program
// when it was printed or built, and an error that printed it ran to thousands of characters.
TEST_P(TooDeep, IsRefusedInOneShortLineWithPathAndPosition) {
  const DeepCase& c = GetParam();
  try {
    ParseJson(c.text, "remote_config.json");
    FAIL() << "no error";
  } catch (const DataError& e) {
    std::string what = e.what();
    EXPECT_LT(what.size(), 400u) << what.substr(0, 400);
    EXPECT_EQ(what.find('\n'), std::string::npos);
    EXPECT_EQ(what.rfind("remote_config.json:", 0), 0u) << what;
    EXPECT_NE(what.find("nested deeper than 256"), std::string::npos) << what;
    EXPECT_EQ(e.path.rfind(c.path, 0), 0u) << e.path.substr(0, 100);
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.column, c.column);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TooDeep,
    ::testing::Values(DeepCase{"Arrays", Nested(100000, "[", "", "]"), "/0/0/0", 1, 257},
                      DeepCase{"ObjectsUnderAKey", "{\"a\": 1,\n \"BGPbFy\": " + Nested(3000, "{\"k\": ", "1", "}") + "}",
                               "/BGPbFy/k/k", 2, 12 + 255 * 6},
                      DeepCase{"InARecord", "[{\"id\": 0}, {\"id\": 1, \"x\": " + Nested(300, "[", "", "]") + "}]",
                               "/1/x/0/0", 1, 28 + 254}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDepth, RealNestingAndBracketsInTextsAreNotCounted) {
  EXPECT_NO_THROW(ParseJson(Nested(256, "[", "", "]"), "f.json"));
  EXPECT_NO_THROW(ParseJson("{\"t\": \"" + std::string(1000, '[') + "\\\"[[\"}", "f.json"));
}

TEST(DataErrors, StayOneShortPrintableLine) {
  // A key with a line break and bytes that are not text, and a path thousands of keys long.
  std::string path;
  for (int i = 0; i < 2000; ++i) path += "/children/0";
  DataError e("a.json", path + "/na\nme\xff", 3, 4, std::string("bad\r\nvalue ") + std::string(5000, 'x'));
  std::string what = e.what();
  EXPECT_LT(what.size(), 600u);
  EXPECT_EQ(what.find_first_of("\r\n"), std::string::npos) << what;
  EXPECT_EQ(what.rfind("a.json:3:4: at /children/0/", 0), 0u) << what;
  EXPECT_NE(what.find("me\\xff"), std::string::npos) << what;
  EXPECT_EQ(e.path.size(), path.size() + 7);  // the full path stays on the error
}

TEST(JsonBrief, ShowsSmallValuesAndDescribesLargeOnes) {
  struct Case {
    nlohmann::json value;
    std::string shown;
  };
  nlohmann::json deep = nlohmann::json::array();
  for (int i = 0; i < 200; ++i) deep = nlohmann::json::array({deep});
  const Case cases[] = {
      {3, "3"},
      {2.5, "2.5"},
      {"abc", "\"abc\""},
      {std::string(100, 'y'), "a text of 100 bytes"},
      {nlohmann::json::array({1, 2}), "[1,2]"},
      {deep, "an array of 1 values"},
      {nlohmann::json::parse(R"({"a": {"b": 1}})"), "an object of 1 keys"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonBrief(c.value), c.shown) << c.value.dump().substr(0, 50);
}

}  // namespace
}  // namespace tr
