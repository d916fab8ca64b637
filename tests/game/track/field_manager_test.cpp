// The track of a real race: building it from the table and the packaged pieces, the z values,
// progress, the track id's write rule, and teardown.
#include "engine/scene/prefab.h"
#include "game/ai/ranking_manager.h"
#include "tests/game/track/field_manager_fixture.h"

#include <cmath>
#include <limits>

namespace tr::test {
namespace {

using TrackInScene = RaceWorld;

TEST_F(TrackInScene, PrepareBuildsStartPiecesGoalAndBackground) {
  // LoadGame runs one frame, so the first prepare has already built the track when it is read
  // below.
  LoadGame();
  FieldManager& f = field();
  ASSERT_TRUE(f.parentOfField);
  const FieldDate& rec = FieldDate::FieldList[0];
  EXPECT_EQ(int(f.PartList.size()), rec.length);
  // The player's slot is behind the start zone's origin; the revive line is the third piece's end.
  EXPECT_LT(f.zStart, -25.0f);
  // Index 3 is the fourth piece, whose origin sits on the third one's end point. Reading it needs
  // a first track of at least four pieces.
  EXPECT_FLOAT_EQ(f.zReborn, f.PartList[3]->transform()->position().z);
  GameObject* goal = f.parentOfField->transform()->Find("GoalZone")->gameObject();
  EXPECT_FLOAT_EQ(f.zGoal, goal->transform()->Find("GoalLine")->position().z);
  EXPECT_FALSE(f.backgroundList.empty());
  ASSERT_NE(car(), nullptr);
  EXPECT_NEAR(car()->posistion().z, f.zStart, 0.5f);
}

TEST_F(TrackInScene, ACarFlyingOverTheGoalArchAtAnyHeightItCanReachHasFinished) {
  // A boosted jump just before the line can carry the car well above the arch; flight is held at 30.
  for (float height : {2.0f, 12.0f, 29.0f}) {
    SCOPED_TRACE(height);
    // The scene is loaded afresh for each height with the built-in driver off, so nothing steers
    // the car away from where it is put below.
    LoadGame(false);
    gm().OnGameStart();
    Seconds(0.1);
    ASSERT_TRUE(GameManager::isGaming);
    Vehicles* v = car();
    // Eight units before the line at 40 units a second leaves about 0.2 s to the crossing. The
    // loop allows up to 40 frames and stops as soon as the race ends.
    v->transform()->SetPosition({0, height, field().zGoal - 8});
    v->rb->SetVelocity({0, 0, 40});
    for (int i = 0; i < 40 && GameManager::isGaming; ++i) Frame();
    EXPECT_FALSE(GameManager::isGaming) << "the line was crossed without finishing";
    EXPECT_EQ(v->telemetry.endReason, "goal");
    EXPECT_TRUE(v->isClearGoal);
    // isGaming drops at the line, but the win is read only after another 1.2 s of game time.
    Seconds(1.2);
    EXPECT_TRUE(GameManager::isClear);
    gm().OnGameOver();
  }
}

TEST_F(TrackInScene, PiecesFollowEachOthersEndPoints) {
  // With equal weights either piece can come at any place, so the check below has to hold for
  // whatever mix is drawn.
  UseTracks("[" + Track(4, R"(["Straight_Start", "Ramp_Small"])", "[1, 1]") + "]");
  LoadGame();
  const auto& parts = field().PartList;
  ASSERT_EQ(parts.size(), 4u);
  // Starts at 1 because the first piece has no predecessor to follow.
  for (size_t i = 1; i < parts.size(); ++i) {
    Transform* end = parts[i - 1]->transform()->Find("EndPoint");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(parts[i]->transform()->position(), end->position());
  }
}

TEST_F(TrackInScene, OneOrTwoPiecesKeepTheReviveLineAtZero) {
  // The line is taken from the third piece's end, so lengths 1 and 2 leave it at zero and 3 is the
  // first length that moves it.
  for (int length : {1, 2, 3}) {
    UseTracks("[" + Track(length, R"(["Straight_Start"])", "[1]") + "]");
    LoadGame();
    if (length < 3) {
      EXPECT_EQ(field().zReborn, 0.0f) << length;
    } else {
      EXPECT_EQ(field().zReborn, 120.0f);  // three straights of 40
    }
    // Both the scene and the table go, so the next length is built from its own table alone.
    SceneManager::Unload();
    FieldDate::Unload();
  }
}

TEST_F(TrackInScene, AllZeroWeightsBuildNoPiecesAndTheGoalFollowsTheOrigin) {
  // The order list names the piece as well, but with a weight of 0 it is still not placed.
  UseTracks("[" + Track(5, R"(["Straight_Start"])", "[0]", R"(["Straight_Start"])") + "]");
  LoadGame();
  EXPECT_TRUE(field().PartList.empty());
  // Without pieces the goal zone stays at z 0, so 25 is the goal line's own offset inside the
  // zone.
  EXPECT_FLOAT_EQ(field().zGoal, 25.0f);
  EXPECT_EQ(field().zReborn, 0.0f);
}

TEST_F(TrackInScene, BackgroundTilesCoverTheTrack) {
  // Ten straights of 40 end at z 400: ceil(400 / 180) + 1 = 4, so five tiles.
  UseTracks("[" + Track(10, R"(["Straight_Start"])", "[1]") + "]");
  LoadGame();
  const auto& tiles = field().backgroundList;
  ASSERT_EQ(tiles.size(), 5u);
  // Tiles stand 180 apart from z 0, so the fifth is at 720, well past the track's end at 400.
  for (size_t i = 0; i < tiles.size(); ++i) EXPECT_FLOAT_EQ(tiles[i]->transform()->position().z, 180.0f * float(i));
}

TEST_F(TrackInScene, ProgressRunsFromTheStartSlotToTheGoalAndIsClamped) {
  LoadGame();
  const FieldManager& f = field();
  const float s = f.zStart, g = f.zGoal;
  struct Case {
    float z, expected;
  };
  // Progress is linear between the two ends: with a start of -30 and a goal of 170, z 70 gives 100
  // / 200 = 0.5. Positions behind the start or past the goal are held at 0 and 1.
  const Case cases[] = {{s, 0}, {s - 30, 0}, {(s + g) / 2, 0.5f}, {g, 1}, {g + 80, 1}};
  // The x and y values are off the middle to show that only z counts.
  for (const Case& c : cases) EXPECT_NEAR(f.GetCarProcess({7, 3, c.z}), c.expected, 1e-5f) << c.z;
}

TEST_F(TrackInScene, OverTearsTheTrackDownAndTheNextPrepareBuildsAFreshOne) {
  LoadGame();
  // A weak handle reads as null once its object is destroyed, which tells a rebuilt track from a
  // reused one.
  Weak<GameObject> old = field().parentOfField;
  gm().OnGameOver();  // over, then prepare at once
  EXPECT_FALSE(old);
  ASSERT_TRUE(field().parentOfField);
  // Called on the field alone, without the prepare that follows in the game manager, so the empty
  // state can be seen.
  field().OnGameOver();
  EXPECT_FALSE(field().parentOfField);
  EXPECT_TRUE(field().backgroundList.empty());
  // Minus infinity marks that no track exists. Progress must answer 0 then, since subtracting the
  // two infinities would give NaN.
  EXPECT_EQ(field().zStart, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(field().zGoal, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(field().GetCarProcess({0, 0, 10}), 0.0f);
}

TEST_F(TrackInScene, TheTrackIdWrapsToTheLastFiveTracks) {
  std::string table = "[";
  for (int i = 0; i < 10; ++i) table += (i ? "," : "") + Track(2, R"(["Straight_Start"])", "[1]");
  UseTracks(table + "]");
  struct Case {
    int write, stored;
  };
  // With ten tracks, ids 0 to 9 are kept, anything from 10 up becomes 10 - 5 = 5, and negative ids
  // become 0.
  const Case cases[] = {{3, 3}, {9, 9}, {10, 5}, {6, 6}, {42, 5}, {-3, 0}};
  for (const Case& c : cases) {
    FieldManager::SetRacingTrackId(c.write);
    EXPECT_EQ(FieldManager::racingTrackId(), c.stored) << c.write;
  }
  // Fewer than five tracks: back to the first.
  UseTracks("[" + Track(2, R"(["Straight_Start"])", "[1]") + "," + Track(2, R"(["Straight_Start"])", "[1]") + "]");
  // Here 2 - 5 would be -3, so the result is held at 0.
  FieldManager::SetRacingTrackId(2);
  EXPECT_EQ(FieldManager::racingTrackId(), 0);
}

TEST_F(TrackInScene, AWinOnTheLastTrackGoesBackFiveAndAStoredIdBeyondTheTableIsPutBack) {
  std::string table = "[";
  for (int i = 0; i < 10; ++i) table += (i ? "," : "") + Track(2, R"(["Straight_Start"])", "[1]");
  UseTracks(table + "]");
  Prefs::SetInt(FieldManager::kTrackKey, 9);
  LoadGame();
  gm().OnGameStart();
  // The ranking is set by hand so the race counts as won without being driven.
  RankingManager::Instance->isRanking = false;  // a win: first place
  RankingManager::Instance->playerRanking = 1;
  gm().OnGameEnd(true);
  Seconds(1.2);
  // The win moves 9 on to 10, which is past the table and wraps to 5.
  EXPECT_EQ(FieldManager::racingTrackId(), 5);
  Prefs::SetInt(FieldManager::kTrackKey, 25);  // saved by a build with a longer table
  // Writing the setting directly skips the write rule, so the correction has to happen on reading.
  // Comparing addresses shows that the table's own record is returned.
  EXPECT_EQ(FieldManager::currentRecord(), &FieldDate::FieldList[5]);
}

TEST_F(TrackInScene, ADamagedTableStopsTheSceneNamingTheFile) {
  UseTracks("[" + Track(2, R"(["Straight_Start", "NoSuchPiece"])", "[1, 1]") + "]");
  // Caught by hand because the exception's file and path are checked too.
  try {
    LoadGame();
    ADD_FAILURE() << "the scene was built";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "FieldData.json");
    // The path counts from zero: first track, second name.
    EXPECT_EQ(e.path, "/0/prefabNameArray/1");
    EXPECT_NE(std::string(e.what()).find("NoSuchPiece"), std::string::npos);
  }
}

TEST(TrackContent, EveryPieceHasItsMarkersAndEveryBackgroundItsTile) {
  const auto pieces = Templates::ListFolder("Prefabs/Field/RacePart");
  EXPECT_GE(pieces.size(), 20u);
  for (const std::string& p : pieces) {
    const Json& root = Templates::Get(p)->root;
    int ends = 0, starts = 0, nodes = 0, boxes = 0;
    // Only direct children are counted; each comparison adds 1 when true.
    for (const Json& c : root["children"]) {
      const std::string n = c.value("name", "");
      ends += n == "EndPoint";
      starts += n == "StartPoint";
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      nodes += n.rfind("AINode", 0) == 0;
      boxes += n == "LuckyBoxPoint";
    }
    // Exactly one, because the next piece is placed at this marker.
    EXPECT_EQ(ends, 1) << p;
    EXPECT_GE(starts, 1) << p;
    EXPECT_GE(nodes, 2) << p;
    EXPECT_GE(boxes, 1) << p;
  }
  for (int b = 1; b <= 7; ++b) EXPECT_TRUE(Templates::Exists("Prefabs/Field/BackGround/" + std::to_string(b))) << b;
}

}  // namespace
}  // namespace tr::test
