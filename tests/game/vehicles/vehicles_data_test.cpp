// The vehicle catalogue and the ownership file "VehiclesSave".
#include "engine/core/data_error.h"
#include "game/vehicles/vehicles_data.h"
#include "engine/scene/prefab.h"
#include "tests/engine/storage/log_capture.h"
#include "tests/game/flow/flow_fixture.h"

#include <filesystem>
#include <fstream>

namespace tr::test {
namespace {

// These tests write a vehicle table and an ownership file, have VehiclesData read both, then check
// its lists, the ownership answers and the exact bytes it saves back. The loaded state is static
// and outlives a test, so the fixture clears it on both sides of each one. Load reads the table
// before the saved records, because those are checked against it. The damaged-file tests feed in
// one fault at a time and look at what is left in memory, on disk and in the log. The last test
// reads the packaged catalogue instead of a made-up table.
class Catalogue : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Templates::ClearCache();
    VehiclesData::ReLoadVehiclesStatus();
    std::filesystem::create_directories(assets.File("prefabs/Vehicles"));
    // A table entry whose id has no template is refused. Ids 0 to 4 get one here, which leaves id
    // 7 free for the "no template" case further down.
    for (int id : {0, 1, 2, 3, 4}) Template(id);
  }
  void TearDown() override {
    VehiclesData::ReLoadVehiclesStatus();
    Templates::ClearCache();
    FlowTest::TearDown();
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before
  // anything reads it.
  void Template(int id) {
    std::ofstream(assets.File("prefabs/Vehicles/" + std::to_string(id) + ".json")) << R"({"name": "v"})";
  }
  // `extra` is spliced in just before the closing brace, so it must start with a comma: Entry(2,
  // R"(, "watchCount": 3)") ends in `"currency": {"coinCount": 100}, "watchCount": 3}`. The
  // numbers in "param" are quoted because the loader refuses bare ones there.
  static std::string Entry(int id, const std::string& extra = "", bool visible = true, bool robot = true,
                           bool tryable = true) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "Car )" + std::to_string(id) + R"(", "visiable": )" +
           (visible ? "true" : "false") + R"(, "robotAble": )" + (robot ? "true" : "false") + R"(, "tryAble": )" +
           (tryable ? "true" : "false") +
           R"(, "param": {"motorTorque": "2400", "normalMaxSpeed": "32.5", "mass": "800"}, "currency": {"coinCount": 100})" +
           extra + "}";
  }
  // The starter, a coin car, one for three videos, one that only opponents drive, a free one.
  void StandardTable() {
    Package("VehiclesData.json", "[" + Entry(0, "", true, true, false) + "," + Entry(1) + "," +
                                     Entry(2, R"(, "watchCount": 3)") + "," + Entry(3, "", false, true, false) + "," +
                                     R"({"id": 4, "name": "Free", "visiable": true, "robotAble": false, "tryAble": true,
                                         "param": {}, "currency": {}})" +
                                     "]");
  }
  // The order matters: saved records for ids the table lacks are dropped, and saved amounts are
  // capped at the table's, so the table has to be there first.
  void Load() {
    VehiclesData::LoadVehiclesData();
    VehiclesData::LoadVehiclesStatus();
  }
  // Stands for a restart: what is in memory is dropped, and only what was saved comes back.
  void Reload() {
    VehiclesData::ReLoadVehiclesStatus();
    Load();
  }
};

TEST_F(Catalogue, ReadsTheTableIntoShopOpponentAndTrialLists) {
  StandardTable();
  Load();
  auto r = VehiclesData::GetDataById(1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->motorTorque, 2400);
  EXPECT_FLOAT_EQ(r->normalMaxSpeed, 32.5f);
  EXPECT_EQ(r->mass, 800);
  EXPECT_EQ(r->coinCount, 100);
  // Not visible but opponent-driven: never in the shop, yet an opponent's vehicle.
  EXPECT_FALSE(VehiclesData::GetDataById(3));
  // Visibility plays no part in this list: 3 is in it though hidden, and 4 is out because its
  // "robotAble" is false.
  EXPECT_EQ(VehiclesData::robatVehicles, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(VehiclesData::tryableVehicles, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(VehiclesData::NeedWatchCount(2), 3);
  // Vehicle 1 has no "watchCount" in the table, and -100 tells that apart from a vehicle with 0
  // videos left to watch.
  EXPECT_EQ(VehiclesData::NeedWatchCount(1), -100);
}

TEST_F(Catalogue, OwnershipRule) {
  StandardTable();
  Load();
  // The starter is owned without a record, even though this table gives it a price of 100 coins.
  EXPECT_TRUE(VehiclesData::IsOwned(0));
  EXPECT_FALSE(VehiclesData::IsOwned(4));  // free, but no record yet
  VehiclesData::GetVehiclesBuyData(4);     // the shop shows it
  EXPECT_TRUE(VehiclesData::IsOwned(4));
  // The pointer leads to the live record, so writing through it changes what IsOwned answers next.
  auto v = VehiclesData::GetVehiclesBuyData(2);
  // The check comes before the write, so the passes see 0, 1 and 2 videos watched. The third is
  // written as the loop ends and tested after it.
  for (int watched = 1; watched <= 3; ++watched) {
    EXPECT_FALSE(VehiclesData::IsOwned(2)) << watched;
    v->watchCount = watched;
  }
  EXPECT_TRUE(VehiclesData::IsOwned(2));  // the third video, whatever the price
  // The list was 1, 2, 4. Vehicles 2 and 4 are owned by now, so only 1 can still be tried.
  VehiclesData::RemoveBuyCarFromTryList();
  EXPECT_EQ(VehiclesData::tryableVehicles, (std::vector<int>{1}));
}

TEST_F(Catalogue, SavedRecordsComeBackAndShowTheRemainingPrice) {
  StandardTable();
  Load();
  auto r = VehiclesData::GetVehiclesBuyData(2);
  // A record's coinCount is what is still to be paid, not what has been paid: 40 of the 100 coins
  // are left.
  r->coinCount = 40;
  r->watchCount = 2;
  VehiclesData::GetVehiclesBuyData(1);
  ASSERT_TRUE(VehiclesData::SaveCurrencyData());
  // Records are written in the order they were first asked for, 2 before 1, and each ends with an
  // empty line. That ending is how a later load tells a whole record from a cut one.
  EXPECT_EQ(Persisted("VehiclesSave"), "2,Car 2,0,40,2\n\n1,Car 1,0,100,0\n\n");
  Reload();
  EXPECT_EQ(VehiclesData::GetDataById(2)->coinCount, 40);  // the catalogue record itself
  // Status and catalogue share one object, which is why the catalogue shows 40 here and not the
  // table's 100.
  EXPECT_EQ(VehiclesData::GetStatusById(2), VehiclesData::GetDataById(2));
  // Three videos needed less the two saved leaves one.
  EXPECT_EQ(VehiclesData::NeedWatchCount(2), 1);
}

TEST_F(Catalogue, SoundSaveFileEdgeCases) {
  StandardTable();
  Persist("VehiclesSave",
          "1,Car 1,0,30\n\n"            // four fields: no videos watched
          "9,Gone,0,0,0\r\n\r\n"        // no longer in the table; a Windows line end
          "2,Car 2,0,5,1\n\n");
  test::LogCapture logs;
  Load();
  // The text after << is evaluated only if the check fails, so lines()[0] is not reached while the
  // list is empty.
  EXPECT_TRUE(logs.lines().empty()) << logs.lines()[0];
  ASSERT_TRUE(VehiclesData::GetStatusById(1));
  EXPECT_EQ(VehiclesData::GetStatusById(1)->coinCount, 30);
  EXPECT_EQ(VehiclesData::GetStatusById(1)->watchCount, 0);
  EXPECT_FALSE(VehiclesData::GetStatusById(9));
  ASSERT_TRUE(VehiclesData::GetStatusById(2));
  EXPECT_EQ(VehiclesData::GetStatusById(2)->coinCount, 5);
  EXPECT_EQ(VehiclesData::GetStatusById(2)->watchCount, 1);
  VehiclesData::SaveCurrencyData();
  // Saving brings the file to one form: the missing fifth field becomes 0, vehicle 9 is gone and
  // the line ends are plain.
  EXPECT_EQ(Persisted("VehiclesSave"), "1,Car 1,0,30,0\n\n2,Car 2,0,5,1\n\n");
}

// A newer table that lowers a price or the videos needed must not cost the player their cars: a
// stored amount above today's is read as today's (the new price to pay, the videos now enough).
TEST_F(Catalogue, ASaveAboveTodaysPricesIsReadAtTodays) {
  StandardTable();
  // The table asks 100 coins for vehicle 1 and no videos, so 101 and 1 are both too high. Vehicle
  // 2 needs three videos, so 4 is read as 3.
  Persist("VehiclesSave", "1,Car 1,0,101,1\n\n2,Car 2,0,100,4\n\n");
  test::LogCapture logs;
  Load();
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_NE(logs.lines()[0].find("vehicles 1, 2"), std::string::npos) << logs.lines()[0];
  // rfind with position 0 matches only at the start of the name, so this is a prefix test.
  for (const auto& e : std::filesystem::directory_iterator(data.path()))
    EXPECT_NE(e.path().filename().string().rfind("VehiclesSave.damaged-", 0), 0u) << "set aside";
  ASSERT_TRUE(VehiclesData::GetStatusById(1));
  EXPECT_EQ(VehiclesData::GetStatusById(1)->coinCount, 100);
  // The stray video is cut to 0 and must not count as a purchase, as the next check shows.
  EXPECT_EQ(VehiclesData::GetStatusById(1)->watchCount, 0);
  EXPECT_FALSE(VehiclesData::IsOwned(1));
  EXPECT_TRUE(VehiclesData::IsOwned(2)) << "the videos watched are enough today";
}

// One broken ownership file. GoogleTest prints a parameter through PrintTo, so reports show the
// name and not the raw bytes; the name also becomes part of the test's name.
struct DamagedSave {
  const char* name;
  std::string bytes;
  friend void PrintTo(const DamagedSave& d, std::ostream* os) { *os << d.name; }
};

class DamagedSaves : public Catalogue, public ::testing::WithParamInterface<DamagedSave> {};

// A damaged file is never half trusted: it is moved aside with the bytes it had, with one log
// line, the player starts from first-run defaults, and the next save writes a new file.
TEST_P(DamagedSaves, AreSetAsideWholeWithOneLogLine) {
  StandardTable();
  Persist("VehiclesSave", GetParam().bytes);
  test::LogCapture logs;
  Load();
  auto lines = logs.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("VehiclesSave was damaged"), std::string::npos) << lines[0];
  std::vector<std::string> aside;
  for (const auto& e : std::filesystem::directory_iterator(data.path()))
    if (e.path().filename().string().rfind("VehiclesSave.damaged-", 0) == 0) aside.push_back(e.path().string());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(lines[0].find(aside[0]), std::string::npos) << lines[0];
  std::ifstream in(aside[0], std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == GetParam().bytes);
  // Sound records in a damaged file are lost too: in "CutInTheLastLine" vehicle 2 has its three
  // videos, yet it is not owned. Id 0 is left out because it is owned without a record.
  for (int id : {1, 2, 4}) {
    EXPECT_FALSE(VehiclesData::GetStatusById(id)) << id;
    EXPECT_FALSE(VehiclesData::IsOwned(id)) << id;
  }
  EXPECT_EQ(VehiclesData::GetDataById(1)->coinCount, 100);  // the table's price, untouched
  VehiclesData::GetVehiclesBuyData(1);
  ASSERT_TRUE(VehiclesData::SaveCurrencyData());
  // Only the record just created is written, so nothing from the damaged file returns.
  EXPECT_EQ(Persisted("VehiclesSave"), "1,Car 1,0,100,0\n\n");
}

// A linear congruential generator with a fixed seed, so every run gets the same 600 bytes. The
// unsigned product wraps at 32 bits, and each byte is taken from bits 16 to 23 of the state.
std::string RandomBytes() {
  std::string b;
  uint32_t x = 12345;
  for (int i = 0; i < 600; ++i) b += char((x = x * 1103515245 + 12345) >> 16);
  return b;
}

// "CutAfterTheLastField" has all five fields and lacks only the closing empty line. Several cases
// put a sound record beside the bad one, to show that the whole file is refused. The names become
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSaves,
    ::testing::Values(
        // Cut in its last record: "50" may be the start of a larger price.
        DamagedSave{"CutInTheLastLine", "2,Car 2,0,0,3\n\n1,Car 1,0,50"},
        DamagedSave{"CutAfterTheLastField", "2,Car 2,0,0,3\n\n1,Car 1,0,50,0"},
        DamagedSave{"RandomBytes", RandomBytes()},
        DamagedSave{"OneBadNumber", "1,Car 1,0,30,0\n\n2,Car 2,zero,0,1\n\n"},
        DamagedSave{"TooFewFields", "1,Car 1,0,30,0\n\n4\n\n"},
        DamagedSave{"TooManyFields", "1,Car 1,0,30,0,7\n\n"},
        DamagedSave{"TwoRecordsOfOneCar", "2,Car 2,0,5,1\n\n2,Again,0,0,3\n\n"},
        DamagedSave{"NegativePrice", "1,Car 1,0,-100,0\n\n"},
        DamagedSave{"NegativeVideos", "2,Car 2,0,100,-1\n\n"},
        DamagedSave{"NumberTooLarge", "1,Car 1,0,99999999999999999999,0\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogue, AMissingFileIsCreatedEmptyAndACommaInANameCannotShiftTheFields) {
  Package("VehiclesData.json",
          "[" + Entry(0) + R"(, {"id": 1, "name": "Fast, Red", "visiable": true, "robotAble": false, "tryAble": false,
                                  "param": {}, "currency": {"coinCount": 7}}])");
  Load();
  // Loading alone creates the file; nothing has been saved yet.
  EXPECT_TRUE(Exists("VehiclesSave"));
  VehiclesData::GetVehiclesBuyData(1);
  VehiclesData::SaveCurrencyData();
  // The comma separates fields, so the one in the name is written as a space, giving two spaces in
  // a row. The name then differs from the table's, but the record is still found by its id.
  EXPECT_EQ(Persisted("VehiclesSave"), "1,Fast  Red,0,7,0\n\n");
  Reload();
  EXPECT_EQ(VehiclesData::GetStatusById(1)->coinCount, 7);
}

TEST_F(Catalogue, LookupsBeforeLoadingAnswerNone) {
  EXPECT_FALSE(VehiclesData::GetDataById(0));
  EXPECT_FALSE(VehiclesData::GetStatusById(0));
  EXPECT_FALSE(VehiclesData::GetVehiclesBuyData(0));
  StandardTable();
  Load();
  // An id outside the table gets no new record, even though this call creates one for a known
  // vehicle.
  EXPECT_FALSE(VehiclesData::GetVehiclesBuyData(77));
}

TEST_F(Catalogue, DamagedTablesNameTheFileAndTheFault) {
  struct Case {
    std::string table, path, message;
  };
  // `path` points into the table by index and key, so "/1/id" is the id of the second entry.
  // `message` is only a part of the expected text.
  const Case cases[] = {
      {"[" + Entry(0) + R"(, {"id": 1}])", "/1", "'name'"},
      {R"([{"id": "0", "name": "A", "visiable": true, "robotAble": true, "tryAble": true, "param": {}, "currency": {}}])",
       "/0/id", "expected an integer"},
      {"[" + Entry(0) + "," + Entry(0) + "]", "/1/id", "used twice"},
      {"[" + Entry(0) + "," + Entry(7) + "]", "/1/id", "no template"},
      {R"([{"id": 0, "name": "A", "visiable": true, "robotAble": true, "tryAble": true, "param": {"mass": 800},
            "currency": {}}])",
       "/0/param/mass", "written as text"},
      {R"([{"id": 0, "name": "A", "visiable": true, "robotAble": true, "tryAble": true, "param": {},
            "currency": {}, "skill": {"isLucky": true, "description": "x"}}])",
       "/0/skill", "'luckBoxProbability'"},
      {R"([{"id": 0, "name": "A", "visiable": true, "robotAble": true, "tryAble": true, "param": {},
            "currency": {}, "skill": {"isMagnetism": true}}])",
       "/0/skill", "'description'"},
      {"[" + Entry(1) + "]", "/", "id 0"},
      // A negative price would make the car free after two races.
      {R"([{"id": 0, "name": "A", "visiable": true, "robotAble": true, "tryAble": true, "param": {},
            "currency": {"coinCount": -5000}}])",
       "/0/currency/coinCount", "out of range"},
      {"[" + Entry(0, R"(, "watchCount": -1)") + "]", "/0/watchCount", "out of range"},
      {R"([{"id": 0, "name": "A", "visiable": true, "robotAble": true, "tryAble": true, "param": {},
            "currency": {}, "skill": {"isLucky": true, "luckBoxProbability": 250, "description": "x"}}])",
       "/0/skill/luckBoxProbability", "out of range"},
  };
  for (const Case& c : cases) {
    Package("VehiclesData.json", c.table);
    VehiclesData::ReLoadVehiclesStatus();
    try {
      VehiclesData::LoadVehiclesData();
      // ADD_FAILURE does not leave the function, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.table;
    } catch (const DataError& e) {
      EXPECT_NE(e.file.find("VehiclesData.json"), std::string::npos);
      EXPECT_EQ(e.path, c.path) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A refused table leaves no dictionary behind, not even for the entries before the fault. The
    // reset before each load makes this check speak for that load alone.
    EXPECT_FALSE(VehiclesData::VehiclesDictionary);
  }
}

TEST(VehicleContent, ThePackagedCatalogueHasCarsBikesSkillsAndPrices) {
  paths::SetAssets("");
  VehiclesData::ReLoadVehiclesStatus();
  VehiclesData::LoadVehiclesData();
  int magnet = 0, lucky = 0, bounce = 0, coins = 0, diamonds = 0, videos = 0;
  // Each flag or comparison adds 0 or 1, so the sums count vehicles.
  for (const auto& [id, r] : VehiclesData::tableRecords) {
    magnet += r->isMagnetism;
    lucky += r->isLucky;
    bounce += r->isBounce;
    coins += r->coinCount > 0;
    diamonds += r->diamonCount > 0;
    videos += VehiclesData::VehiclesWatchCount.count(id) > 0;
  }
  EXPECT_GE(VehiclesData::tableRecords.size(), 10u);
  // The product is above 0 only if all six counts are; a single missing kind makes it 0.
  EXPECT_GT(magnet * lucky * bounce * coins * diamonds * videos, 0);
  EXPECT_LT(VehiclesData::VehiclesDictionary->size(), VehiclesData::tableRecords.size());  // opponents only
  VehiclesData::ReLoadVehiclesStatus();
}

}  // namespace
}  // namespace tr::test
