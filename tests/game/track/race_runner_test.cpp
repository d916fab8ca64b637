// Headless races through the real life cycle with the built-in driver.
#include "game/flow/race_runner.h"
#include "tests/game/track/field_manager_fixture.h"

#include <fstream>
#include <sstream>

namespace tr::test {
namespace {

class HeadlessRaces : public RaceWorld {
 protected:
  std::string Run(RaceRunOptions o) {
    o.report = dir.File("report.jsonl");
    o.frame = [this](float) { Frame(); };
    EXPECT_EQ(RunHeadlessRaces(o), 0);
    std::ifstream in(o.report);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(HeadlessRaces, Smoke) {
  RaceRunOptions o;
  o.races = 20;
  o.seed = 3;
  std::cout << Run(o);
}

}  // namespace
}  // namespace tr::test
