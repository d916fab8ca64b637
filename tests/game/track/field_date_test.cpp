// The track table: reading it (and refusing a damaged one), and drawing the pieces of a race.
#include "engine/core/data_error.h"
#include "engine/core/random.h"
#include "game/track/field_date.h"

#include <gtest/gtest.h>

#include <map>

namespace tr {
namespace {

// Feeds small JSON tables to FieldDate and checks the stored records, the errors and the piece
// lists drawn from them. Loading turns each record's weights into running sums, which
// GetFieldNumber later uses for its draws, so tests that build a record by hand must fill in sums
// and total themselves. The loaded table is static and outlives a test, which is why it is
// unloaded after each one. CheckTemplates is a separate step after loading.
class FieldTable : public ::testing::Test {
 protected:
  void TearDown() override { FieldDate::Unload(); }
  // Names, weights and order are pasted in as raw JSON, so a test can pass damaged values. `extra`
  // goes in just before the closing brace and must bring its own leading comma.
  static std::string Record(const std::string& names, const std::string& weights, const std::string& order,
                            int length, const std::string& extra = "") {
    return R"({"length": )" + std::to_string(length) + R"(, "prefabNameArray": )" + names +
           R"(, "prefabWeightArray": )" + weights + R"(, "partOrder": )" + order +
           R"(, "rankReward": [3, 2, 1], "ai": 1, "aiCount": 2, "background": 2)" + extra + "}";
  }
};

TEST_F(FieldTable, ReadsRecordsWithRunningWeightSums) {
  FieldDate::LoadFromText("FieldData.json", "[" + Record(R"(["A", "B", "C"])", "[2, 0, 5, 9]", R"(["A"])", 4) + "," +
                                                Record(R"(["A", "B"])", "[3]", "[]", 2, R"(, "startAICont": 6)") + "]");
  ASSERT_EQ(FieldDate::FieldList.size(), 2u);
  const FieldDate& a = FieldDate::FieldList[0];
  // Weights 2, 0 and 5 become 2, 2 + 0 = 2 and 2 + 5 = 7. B's sum equals A's, which leaves it no
  // share of the draw.
  EXPECT_EQ(a.prefabWeightArray, (std::vector<int>{2, 2, 7}));  // the extra weight is ignored
  EXPECT_EQ(a.weightTotal, 7);
  EXPECT_EQ(a.startAICont, 4);  // missing: 4
  EXPECT_EQ(a.backgroundType, 2);
  EXPECT_EQ(a.rankReward, (std::vector<int>{3, 2, 1}));
  const FieldDate& b = FieldDate::FieldList[1];
  EXPECT_EQ(b.prefabWeightArray, (std::vector<int>{3, 3}));  // a name without a weight weighs 0
  EXPECT_EQ(b.startAICont, 6);
}

// "-1" marks an open place in the order, and places past its end are open too. With length 5, that
// leaves the second, fourth and fifth to the draw, which can only give R.
TEST_F(FieldTable, FixedPiecesKeepTheirPlacesAndTheRestAreDrawnByWeight) {
  FieldDate d;
  d.length = 5;
  d.prefabNameArray = {"A", "B", "R"};
  d.prefabWeightArray = {0, 0, 10};  // only R can be drawn
  d.weightTotal = 10;
  d.partOrder = {"A", "-1", "B"};
  EXPECT_EQ(d.GetFieldNumber(), (std::vector<std::string>{"A", "R", "B", "R", "R"}));
}

TEST_F(FieldTable, DrawsFollowTheWeights) {
  FieldDate d;
  d.length = 4000;
  d.prefabNameArray = {"A", "B"};
  // Stored as sums: 1, then 1 + 4 = 5, so A should take 1/5 of the draws and B 4/5.
  d.prefabWeightArray = {1, 5};  // weights 1 and 4
  d.weightTotal = 5;
  Random::Seed(11);
  std::map<std::string, int> n;
  for (const std::string& s : d.GetFieldNumber()) ++n[s];
  // With 4000 draws the share has a standard deviation of about 0.006, so 0.03 leaves ample room,
  // and the fixed seed makes the run repeatable.
  EXPECT_NEAR(n["A"] / 4000.0, 0.2, 0.03);
  EXPECT_NEAR(n["B"] / 4000.0, 0.8, 0.03);
}

// A total of 0 ends the draw before the order is looked at, so even three fixed pieces give an
// empty list.
TEST_F(FieldTable, AllZeroWeightsGiveNoPiecesEvenWithAFixedOrder) {
  FieldDate d;
  d.length = 3;
  d.prefabNameArray = {"A"};
  d.prefabWeightArray = {0};
  d.weightTotal = 0;
  d.partOrder = {"A", "A", "A"};
  EXPECT_TRUE(d.GetFieldNumber().empty());
}

TEST_F(FieldTable, DamagedTablesNameTheFileAndTheFault) {
  struct Case {
    std::string text, path, message;
  };
  const std::string ok = Record(R"(["A"])", "[1]", "[]", 2);
  // Paths count from zero: "/1" is the second record and "/0/prefabNameArray/1" the second name of
  // the first. An empty path marks faults of the text as a whole, where the path isn't compared.
  const Case cases[] = {
      {"[" + ok + ", {\"length\": 3}]", "/1", "required key 'prefabNameArray'"},
      {R"([{"length": "2", "prefabNameArray": [], "prefabWeightArray": [], "partOrder": [], "rankReward": [],
           "ai": 1, "aiCount": 1, "background": 1}])",
       "/0/length", "expected an integer"},
      {"[" + Record(R"(["A", 3])", "[1]", "[]", 2) + "]", "/0/prefabNameArray/1", "expected a piece name"},
      {"[" + Record(R"(["A"])", "[1.5]", "[]", 2) + "]", "/0/prefabWeightArray/0", "expected an integer"},
      {"[" + Record(R"(["A"])", "[-1]", "[]", 2) + "]", "/0/prefabWeightArray/0", "negative"},
      {"[" + Record(R"(["A"])", "[1]", "[]", 2, R"(, "startAICont": "4")") + "]", "/0/startAICont", "integer"},
      {"[" + ok + "", "", "FieldData.json"},
      {R"({"length": 1})", "", "array"},
  };
  for (const Case& c : cases) {
    try {
      FieldDate::LoadFromText("FieldData.json", c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DataError& e) {
      EXPECT_EQ(e.file, "FieldData.json");
      if (!c.path.empty()) {
        EXPECT_EQ(e.path, c.path) << e.what();
      }
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The first case has a good record ahead of the broken one, so this also shows that a failed
    // load keeps no partial table.
    EXPECT_FALSE(FieldDate::loaded());
  }
}

// Names are gathered from both the weighted list and the fixed order, where C appears alone; the
// "-1" placeholder needs no template. The path's index 2 is C's place in that order.
TEST_F(FieldTable, PieceNamesAndBackgroundsMustHaveTemplates) {
  FieldDate::LoadFromText("FieldData.json",
                          "[" + Record(R"(["A", "B"])", "[1, 1]", R"(["A", "-1", "C"])", 3) + "]");
  EXPECT_NO_THROW(FieldDate::CheckTemplates({"A", "B", "C"}, {2}));
  try {
    FieldDate::CheckTemplates({"A", "B"}, {2});
    ADD_FAILURE();
  } catch (const DataError& e) {
    EXPECT_EQ(e.path, "/0/partOrder/2");
    EXPECT_NE(std::string(e.what()).find("'C'"), std::string::npos);
  }
  EXPECT_THROW(FieldDate::CheckTemplates({"A", "C"}, {2}), DataError);  // B has no template
  // Every piece is covered here; what fails is background 2, which Record writes into each record
  // and the set {1, 3} lacks.
  EXPECT_THROW(FieldDate::CheckTemplates({"A", "B", "C"}, {1, 3}), DataError);
}

}  // namespace
}  // namespace tr
