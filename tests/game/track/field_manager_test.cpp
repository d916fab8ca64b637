// The track of a real race: building it from the packaged table and pieces, progress, teardown.
#include "tests/game/track/field_manager_fixture.h"

namespace tr::test {
namespace {

using TrackInScene = RaceWorld;

TEST_F(TrackInScene, PrepareBuildsStartPiecesGoalAndBackground) {
  LoadGame();
  FieldManager& f = field();
  ASSERT_TRUE(f.parentOfField);
  const FieldDate& rec = FieldDate::FieldList[0];
  EXPECT_EQ(int(f.PartList.size()), rec.length);
  EXPECT_LT(f.zStart, -25.0f);
  EXPECT_GT(f.zGoal, f.zReborn);
  EXPECT_GT(f.zReborn, 0.0f);
  EXPECT_FALSE(f.backgroundList.empty());
  ASSERT_NE(car(), nullptr);
  EXPECT_NEAR(car()->posistion().z, f.zStart, 0.5f);
}

}  // namespace
}  // namespace tr::test
