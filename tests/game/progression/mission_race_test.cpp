// The slope and platform missions in a real race driven by the built-in driver: take-offs from a
// slope piece's ramps count for "jumps on slope", jumps off or onto a platform piece for "jumps
// on platform", and both missions are done at the race's end.
#include "game/progression/economy_clock.h"
#include "game/progression/mission.h"
#include "tests/game/track/field_manager_fixture.h"

namespace tr::test {
namespace {

class MissionRace : public RaceWorld {
 protected:
  void TearDown() override {
    EconomyClock::now = nullptr;
    RaceWorld::TearDown();
  }
};

TEST_F(MissionRace, RampsOfSlopePiecesAndPlatformPiecesCountTheirJumps) {
  const DateTime today = GlobalUtil::ParseDateTime("2026-03-10 10:00:00").value();
  EconomyClock::now = [today] { return today; };
  // Three kickers on slope pieces; two platform pieces with two ramps each.
  UseTracks("[" +
            Track(5, R"(["Ramp_Medium", "Ramp_Double", "Platform_Gap", "Platform_Steps"])", "[1, 1, 1, 1]",
                  R"(["Straight_Start", "Ramp_Medium", "Ramp_Double", "Platform_Gap", "Platform_Steps"])") +
            "]");
  // Today's missions: three slope jumps, three platform jumps, five flips.
  MissionManager::SetRefreshDay(GlobalUtil::DateText(today));
  const int ids[3] = {501, 601, 101};
  for (int slot = 1; slot <= 3; ++slot) {
    Prefs::SetInt("missionData_" + std::to_string(slot), ids[slot - 1]);
    Prefs::SetInt("missionStatus_" + std::to_string(slot), -1);
  }
  LoadGame(true);
  gm().OnGameStart();
  for (int i = 0; i < 60 * 120 && GameManager::isGaming; ++i) Frame();
  ASSERT_FALSE(GameManager::isGaming);
  ASSERT_EQ(car()->telemetry.endReason, "goal") << "the driver crashed; the race says nothing";
  Seconds(1.5);  // the end work
  int slope = 0, platform = 0;
  for (const JumpRecord& j : car()->telemetry.jumps) {
    slope += j.slopeJump;
    platform += j.platformJump;
  }
  EXPECT_EQ(MissionCounter::jumpFromSlope(), slope);
  EXPECT_EQ(MissionCounter::jumpFromPlatform(), platform);
  EXPECT_GE(slope, 3);
  EXPECT_GE(platform, 3);
  EXPECT_LE(platform, 6) << "more platform jumps than the two pieces' ramps and landings give";
  EXPECT_TRUE(MissionManager::SlotDone(1)) << "jumps on slope: " << slope;
  EXPECT_TRUE(MissionManager::SlotDone(2)) << "jumps on platform: " << platform;
}

}  // namespace
}  // namespace tr::test
