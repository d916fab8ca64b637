/*
 * Pins down the results of the GlobalUtil helpers, mostly with small tables of inputs and expected
 * values. The first tests call the functions directly and need no scene. The last two go through a
 * fixture that writes template files into a folder and looks them up by resource path, with the
 * template cache cleared around each test.
 */
#include "game/shared/global_util.h"

#include "engine/core/random.h"
#include "tests/game/flow/flow_fixture.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

TEST(RandomWithWeight, ChoosesOnlyPositiveWeightsInProportion) {
  // A fixed seed makes the draws repeatable. With 20000 draws the share strays by about 0.0035
  // (one standard deviation), so the 0.02 margin is wide.
  Random::Seed(20240601);
  int counts[4] = {};
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    int k = GlobalUtil::RandomWithWeight({0, 5, 0, 5});
    ASSERT_TRUE(k == 1 || k == 3) << k;
    ++counts[k];
  }
  EXPECT_NEAR(counts[1] / double(kDraws), 0.5, 0.02);

  int low = 0;
  // A negative weight counts as 0 and is left out of the total: index 0 has 1 of 1 + 3, a share of
  // 0.25. Adding the -4 in would make the total 0.
  for (int i = 0; i < kDraws; ++i) low += GlobalUtil::RandomWithWeight({1, -4, 3}) == 0;
  EXPECT_NEAR(low / double(kDraws), 0.25, 0.02);
}

TEST(RandomWithWeight, NothingToChooseGivesMinusOne) {
  for (const std::vector<int>& w : {std::vector<int>{0, 0}, std::vector<int>{}, std::vector<int>{-3, 0}})
    EXPECT_EQ(GlobalUtil::RandomWithWeight(w), -1) << testing::PrintToString(w);
  EXPECT_EQ(GlobalUtil::RandomWithWeight({0, 0, 7}), 2);
}

// 11, 12 and 13 take "th" despite their last digits, while 21, 22 and 23 return to "st", "nd" and
// "rd". Zero and -1 take "th" too.
TEST(RankText, SuffixesFollowTheLastDigitOutsideTheTeens) {
  const std::pair<int, const char*> cases[] = {
      {0, "0th"},    {1, "1st"},    {2, "2nd"},    {3, "3rd"},    {4, "4th"},      {10, "10th"},
      {11, "11th"},  {12, "12th"},  {13, "13th"},  {19, "19th"},  {20, "20th"},    {21, "21st"},
      {22, "22nd"},  {23, "23rd"},  {104, "104th"}, {101, "101st"}, {111, "111st"}, {-1, "-1th"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(GlobalUtil::intToRankText(n), text) << n;
}

// The span is 1 day, 2 hours, 3 minutes and 4 seconds. An empty format acts as hh:mm:ss, a doubled
// letter pads to two digits, a single one does not, and quoted text is copied as it stands.
TEST(DeltaTimeBetween, FormatsTheSpan) {
  DateTime from = GlobalUtil::ParseDateTime("2024-03-01 10:00:00").value();
  DateTime to = from + days(1) + hours(2) + minutes(3) + seconds(4);
  const std::pair<const char*, const char*> cases[] = {
      {"", "02:03:04"},              // days are not shown
      {"hh:mm:ss", "02:03:04"},
      {"d'd 'hh'h'", "1d 02h"},
      {"h:m:s", "2:3:4"},
      {"dd.hh", "01.02"},
  };
  for (const auto& [format, text] : cases) EXPECT_EQ(GlobalUtil::DeltaTimeBetween(from, to, format), text) << format;
  EXPECT_EQ(GlobalUtil::DeltaTimeBetween(from, from), "00:00:00");
  // The second time is 65 seconds earlier, so the span is negative: one minus sign in front, then
  // 1 minute 5 seconds.
  EXPECT_EQ(GlobalUtil::DeltaTimeBetween(to, to - seconds(65)), "-00:01:05");
}

TEST(DateTimes, TextsRoundTripAndBadTextsAreRefused) {
  for (const char* text : {"2024-02-29 23:59:58", "1999-12-31 00:00:00", "0001-01-01 00:00:00"}) {
    auto t = GlobalUtil::ParseDateTime(text);
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(GlobalUtil::DateTimeText(*t), text);
  }
  EXPECT_EQ(GlobalUtil::DateTimeText(GlobalUtil::ParseDateTime("2024-05-06").value()), "2024-05-06 00:00:00");
  EXPECT_EQ(GlobalUtil::DateText(GlobalUtil::ParseDateTime("2024-05-06 13:14:15").value()), "2024-05-06");
  EXPECT_EQ(GlobalUtil::DateTimeText(GlobalUtil::MinDateTime()), "0001-01-01 00:00:00");
  // Parsing is strict: 2023 has no 29 February, the month needs two digits, hour 24 is out of
  // range, a time needs its seconds, and nothing may follow the date.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "2024-01-01 24:00:00", "2024-01-01 10:00",
                          "yesterday", "", "2024-01-01x"})
    EXPECT_FALSE(GlobalUtil::ParseDateTime(bad)) << bad;
}

TEST(DateTimes, Comparisons) {
  DateTime a = GlobalUtil::ParseDateTime("2024-03-01").value();
  EXPECT_EQ(GlobalUtil::CompareTime(a, a + seconds(1)), -1);
  EXPECT_EQ(GlobalUtil::CompareTime(a, a), 0);
  EXPECT_EQ(GlobalUtil::CompareTime(a + seconds(1), a), 1);
  EXPECT_EQ(GlobalUtil::CompareDay("2024-03-01", "2024-03-02"), -1);
  // The time of day takes part in the comparison: 10:00 is later than the midnight that a bare
  // date stands for.
  EXPECT_EQ(GlobalUtil::CompareDay("2024-03-01 10:00:00", "2024-03-01"), 1);
  EXPECT_EQ(GlobalUtil::CompareDay("2024-03-01 00:00:00", "2024-03-01"), 0);
  // A damaged date counts as the earliest one, as a missing one does.
  EXPECT_EQ(GlobalUtil::CompareDay("garbage", "0001-01-01"), 0);
  EXPECT_EQ(GlobalUtil::CompareDay("garbage", "2024-01-01"), -1);
}

TEST(BezierCurves, PassesThroughTheEndsAndClampsT) {
  Vec3 s(0, 0, 0), p(1, 2, 0), e(2, 0, 0);
  EXPECT_EQ(GlobalUtil::BezierCurves(s, p, e, 0.5f), Vec3(1, 1, 0));
  // The quadratic weights at t = 0.25 are 0.5625, 0.375 and 0.0625, so x = 0.375 * 1 + 0.0625 * 2
  // = 0.5 and y = 0.375 * 2 = 0.75.
  EXPECT_EQ(GlobalUtil::BezierCurves(s, p, e, 0.25f), Vec3(0.5f, 0.75f, 0));
  EXPECT_EQ(GlobalUtil::BezierCurves(s, p, e, -1.0f), s);
  EXPECT_EQ(GlobalUtil::BezierCurves(s, p, e, 2.0f), e);
}

// A key with a null value still counts as present, and the case of its letters matters.
TEST(JsonHasKey, OnlyObjectsHaveKeys) {
  EXPECT_TRUE(GlobalUtil::JsonHasKey(Json::parse(R"({"id": null})"), "id"));
  EXPECT_FALSE(GlobalUtil::JsonHasKey(Json::parse(R"({"id": 1})"), "Id"));
  EXPECT_FALSE(GlobalUtil::JsonHasKey(Json::parse(R"(["id"])"), "id"));
  EXPECT_FALSE(GlobalUtil::JsonHasKey(Json(), "id"));
}

TEST(IsDebugOrEditor, DevRunTurnsItOn) {
  GlobalUtil::SetDevRun(true);
  EXPECT_TRUE(GlobalUtil::IsDebugOrEditor());
  GlobalUtil::SetDevRun(false);
#ifdef NDEBUG
  // With the flag off the answer depends on the build: false where NDEBUG is defined, true
  // otherwise.
  EXPECT_FALSE(GlobalUtil::IsDebugOrEditor());
#else
  EXPECT_TRUE(GlobalUtil::IsDebugOrEditor());
#endif
}

class ResourceFolder : public test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Templates cached by one test would otherwise be served to the next, which writes different
    // files under the same paths.
    Templates::ClearCache();
    std::filesystem::create_directories(assets.File("prefabs/Vehicles"));
  }
  void TearDown() override {
    Templates::ClearCache();
    FlowTest::TearDown();
  }
  void Template(const std::string& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // lookup.
    std::ofstream(assets.File("prefabs/Vehicles/" + file)) << text;
  }
};

TEST_F(ResourceFolder, KeysTemplatesByTheirObjectName) {
  Template("0.json", R"({"name": "Jeep"})");
  // Without a name the template is keyed by its file name less the extension, here "1".
  Template("1.json", R"({"components": []})");
  Template("notes.txt", "not a template");
  auto all = GlobalUtil::GetAllObjInResourceDic("Prefabs/Vehicles");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at("Jeep")->resourcePath, "Prefabs/Vehicles/0");
  EXPECT_EQ(all.at("1")->resourcePath, "Prefabs/Vehicles/1");
  EXPECT_TRUE(GlobalUtil::GetAllObjInResourceDic("Prefabs/Nothing").empty());
}

TEST_F(ResourceFolder, TwoTemplatesWithOneNameAreAnError) {
  Template("a.json", R"({"name": "Jeep"})");
  Template("b.json", "{\n  \"name\": \"Jeep\"\n}");
  try {
    GlobalUtil::GetAllObjInResourceDic("Prefabs/Vehicles");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.path, "/name");
    EXPECT_EQ(e.line, 2);
    EXPECT_NE(std::string(e.what()).find("b.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("a.json"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tr
