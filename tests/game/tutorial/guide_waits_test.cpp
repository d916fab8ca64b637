// Each phase's frozen wait, with a finger held by the test: the race stands still (time scale 0)
// with the dimming and the hint until the input it asks for comes, and a wrong input does not
// release it. A crash puts the player back at the phase's revive point.
#include "game/tutorial/guide_ai.h"
#include "game/tutorial/guide_ai.h"
#include "tests/game/tutorial/tutorial_world.h"

namespace tr::test {
namespace {

class GuideWaits : public GuidedRace {};

TEST_F(GuideWaits, TheTutorialStartsOnItsOwnFieldWithItsPhasesInOrder) {
  ASSERT_EQ(field().PartList.size(), 1u);
  EXPECT_EQ(field().PartList[0]->name, SkidlarkGuideManager::kFieldName);
  EXPECT_NEAR(field().zStart, -14, 0.01f);  // the field's own start slot
  ASSERT_EQ(guide().totalPhase(), 4);
  const char* names[] = {"GuidePhase_MoveGuide", "GuidePhase_SideMoveGuide", "GuidePhase_JumingpingGuide",
                         "GuidePhase_GoalGuide"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(guide().rookieGuideList[size_t(i)]->gameObject()->name, names[i]);
  ASSERT_EQ(guide().rebonrnPoint.size(), 4u);
  EXPECT_TRUE(guide().isGuiding);
  EXPECT_EQ(TrainEvents(), std::vector<std::string>{"TrainStart"});
  // Opponents: the tutorial's own driver, three of them.
  auto opponents = vehicles().Opponents();
  EXPECT_EQ(opponents.size(), 3u);
  for (Vehicles* v : opponents) EXPECT_NE(v->gameObject()->GetComponent<GuideAI>(), nullptr);
}

TEST_F(GuideWaits, TheFirstStretchMovesOnlyWhileTheFingerIsDown) {
  Frames(2);
  EXPECT_TRUE(frozen());
  EXPECT_EQ(Player::awaitedFinger, FingerWait::Hold);
  EXPECT_EQ(tip(), "Hold to move");
  EXPECT_TRUE(dimming());
  EXPECT_TRUE(StaysFrozen(30));
  Hold();
  Frames(2);
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(hints->isFadingIn);
  Release();
  Frames(2);
  EXPECT_TRUE(frozen());
}

TEST_F(GuideWaits, AFingerHeldFromTheStartNeverSeesTheRaceFreeze) {
  Hold();
  for (int i = 0; i < 60 * 10 && guide().nowPhase() == 0; ++i) {
    Frame();
    ASSERT_FALSE(frozen()) << "frame " << i;
  }
  EXPECT_EQ(guide().nowPhase(), 1);
  EXPECT_EQ(TrainEvents().back(), "TrainStraight");
}

TEST_F(GuideWaits, InFrontOfEachWallTheRaceWaitsForADragToTheOpenSide) {
  SkipPhase();
  auto* side = dynamic_cast<GuidePhase_SideMoveGuide*>(phase());
  ASSERT_NE(side, nullptr);
  const float leftZone = (side->zTip[0] + side->zpass[0]) / 2, rightZone = (side->zTip[1] + side->zpass[1]) / 2;
  struct Case {
    const char* what;
    float x, z;
    float wrongSlide;  // pixels; a held finger that slides this way does not release it
    float rightSlide;
    FingerWait wait;
    Vec3 fingerEnd;
  };
  const Case cases[] = {
      {"first wall, open on the left", 0, leftZone, 200, -200, FingerWait::DragLeft, {-210, -42.9f, 0}},
      {"second wall, open on the right", 0, rightZone, -200, 200, FingerWait::DragRight, {210, 42.9f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From the stretch between the walls, where nothing waits.
    Hold();
    Place(Vec3(0, 1, (side->zpass[0] + side->zTip[1]) / 2));
    Frames(3);
    ASSERT_FALSE(frozen());
    Release();
    Place(Vec3(c.x, 1, c.z));
    Hold();
    Frames(2);
    ASSERT_TRUE(frozen());
    EXPECT_EQ(Player::awaitedFinger, c.wait);
    EXPECT_EQ(tip(), "Drag to dodge");
    EXPECT_TRUE(dimming());
    EXPECT_TRUE(hints->moveFinger->activeSelf());
    Frames(20);  // the finger slides towards the open side
    const Vec3 f = hints->finger->transform()->localPosition();
    EXPECT_GT(f.x * c.fingerEnd.x, 0);
    EXPECT_GT(f.y * c.fingerEnd.y, 0);
    EXPECT_NEAR(f.y / f.x, c.fingerEnd.y / c.fingerEnd.x, 1e-3f);
    EXPECT_TRUE(StaysFrozen(10)) << "held without sliding";
    Hold(c.wrongSlide);
    EXPECT_TRUE(StaysFrozen(10)) << "slid to the wall's side";
    Release();
    EXPECT_TRUE(StaysFrozen(10)) << "let go";
    Hold(c.rightSlide);
    Frames(3);  // down, slide, run
    EXPECT_FALSE(frozen());
    EXPECT_EQ(Player::awaitedFinger, FingerWait::None);
    EXPECT_FALSE(hints->moveFinger->activeSelf());
    EXPECT_EQ(tip(), "");
  }
  // Already on the open side when the stretch begins: not stopped.
  Release();
  Frame();
  Place(Vec3(-4, 1, side->zTip[0] + 1));
  Hold();
  Frames(10);
  EXPECT_FALSE(frozen());
  Place(Vec3(4, 1, side->zTip[1] + 1));
  Frames(10);
  EXPECT_FALSE(frozen());
}

TEST_F(GuideWaits, UpsideDownWithTheFingerHeldTheRaceWaitsForTheRelease) {
  SkipPhase();
  SkipPhase();
  ASSERT_NE(dynamic_cast<GuidePhase_JumingpingGuide*>(phase()), nullptr);
  const float z = phase()->transform()->position().z - 30;
  // In the air nose up: held, the race runs on and the hint says when to let go.
  Hold();
  Place(Vec3(0, 12, z), Vec3(-30, 0, 0), Vec3(0, 0, 20));
  ASSERT_TRUE(FramesUntil([&] { return car()->isFloating; }, 5));
  Frames(2);
  EXPECT_FALSE(frozen());
  EXPECT_EQ(tip(), "Release to stop flipping");
  // Upside down, held: frozen until the finger lifts; sliding it does not count.
  Place(Vec3(0, 12, z), Vec3(180, 0, 0), Vec3(0, 0, 20));
  Frames(2);
  ASSERT_TRUE(frozen());
  EXPECT_EQ(Player::awaitedFinger, FingerWait::Release);
  EXPECT_EQ(tip(), "Release now");
  EXPECT_TRUE(dimming());
  EXPECT_TRUE(StaysFrozen(20));
  Hold(300);
  EXPECT_TRUE(StaysFrozen(10));
  Release();
  Frames(2);
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(hints->isFadingIn);
  EXPECT_EQ(tip(), "Release to stop flipping");
}

TEST_F(GuideWaits, TheLastStretchMovesOnlyWhileTheFingerIsDown) {
  SkipPhase();
  SkipPhase();
  SkipPhase();
  ASSERT_NE(dynamic_cast<GuidePhase_GoalGuide*>(phase()), nullptr);
  EXPECT_EQ(tip(), "Go though the goal");
  Release();
  Frames(2);
  EXPECT_TRUE(frozen());
  EXPECT_EQ(Player::awaitedFinger, FingerWait::Hold);
  EXPECT_TRUE(StaysFrozen(20));
  Hold(-300);
  Frames(2);
  EXPECT_FALSE(frozen());
}

TEST_F(GuideWaits, ACrashInTheThirdPhaseRestartsAtTheThirdRevivePoint) {
  SkipPhase();
  SkipPhase();
  ASSERT_EQ(guide().nowPhase(), 2);
  Place(Vec3(3, 1, guide().rebonrnPoint[2].z + 40));
  Frame();
  GameObject* wreck = Player::GetPlayer()->gameObject();
  Weak<GameObject> wreckRef(wreck);
  car()->OnTurnOver();
  EXPECT_EQ(car(), nullptr) << "the wreck loses its controller at once";
  EXPECT_TRUE(GameManager::isGaming);
  EXPECT_FALSE(gm().waitToEnd);
  Seconds(1.4);
  EXPECT_EQ(car(), nullptr);
  EXPECT_TRUE(wreckRef);
  Seconds(0.2);
  ASSERT_NE(car(), nullptr);
  EXPECT_FALSE(wreckRef);
  const Vec3 p = car()->posistion();
  EXPECT_NEAR(p.x, guide().rebonrnPoint[2].x, 0.2f);
  EXPECT_NEAR(p.z, guide().rebonrnPoint[2].z, 0.2f);
  EXPECT_EQ(guide().nowPhase(), 2);
  EXPECT_TRUE(GameManager::isGaming);
  for (auto& e : Analytics("logClick")) EXPECT_NE(e["name"], "GameOver");
  // The new vehicle drives on through the phase.
  TakeFinger();
  Hold();
  Seconds(1);
  EXPECT_GT(car()->posistion().z, guide().rebonrnPoint[2].z + 5);
}

TEST_F(GuideWaits, TheGoalStoresTheClearedStateAndEndsTheRaceAsAnyOther) {
  SkipPhase();
  SkipPhase();
  SkipPhase();
  Hold();
  Place(Vec3(0, 1, field().zGoal - 15), Vec3(0), Vec3(0, 0, 30));
  ASSERT_TRUE(FramesUntil([] { return !GameManager::isGaming; }, 120));
  EXPECT_EQ(Prefs::GetInt(RookieGuideManager::kClearKey, 0), 1);
  EXPECT_EQ(GameManager::level(), 1);
  EXPECT_EQ(TrainEvents().back(), "TrainFinish");
  EXPECT_FALSE(hints->is_active);
  // Nothing can freeze the run-out: the finger lifts after the line.
  Release();
  Seconds(1.2);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(gm().waitToEnd);
  EXPECT_TRUE(GameManager::isClear);
  for (auto& e : Analytics("logClick")) EXPECT_NE(e["name"], "GameWin");
  gm().OnGameOver();
  EXPECT_FALSE(guide().isGuiding);
  ASSERT_FALSE(field().PartList.empty());
  EXPECT_NE(field().PartList[0]->name, SkidlarkGuideManager::kFieldName);
}

}  // namespace
}  // namespace tr::test
