// Tweens: the worked values of every kind, their ends and callbacks, early ends, interrupts,
// inactive objects, list tweens and the 0.02 s frames while the game is frozen.
#include "tests/game/ui/panel_world.h"

#include <cmath>

namespace tr::test {
namespace {

// Drives one object's tweens through a headless canvas scene and checks the exact values they pass
// through. The fixture builds a node with an image and takes its PanelAni; a test starts tweens on
// that, steps 0.02 s frames and reads the transform, the alpha, the flags and a count of
// callbacks. A tween takes its first step inside the starting call, so values are often checked
// before a frame has run. Single tweens come first, then the list forms that chain several
// targets.
class Tweens : public PanelWorld {
 public:
  void SetUp() override {
    PanelWorld::SetUp();
    go = Node("Thing", nullptr);
    image = go->AddComponent<ui::Image>();
    ani = PanelAni::GetPanelAniCompFrom(go);
  }
  // Twice the half angle held in y and w; this gives the yaw only while the rotation is purely
  // about the y axis, as it is here.
  float YawDegrees() const {
    Quat q = go->transform()->localRotation();
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
  }
  GameObject* go = nullptr;
  ui::Image* image = nullptr;
  PanelAni* ani = nullptr;
};

// One tween of each kind from 0 (or 1) toward a target over 1 s: the value after the first step
// (taken when the tween starts) and after the next frame.
struct KindCase {
  const char* name;
  // Starts the tween with the callback it should call at its end.
  std::function<void(PanelAni*, PanelAni::Callback)> start;
  std::function<float(Tweens&)> read;
  // Reads the running flag of this kind, which must be up right after the start and down at the
  // end.
  std::function<bool(PanelAni*)> flag;
  // The fraction of the remaining way grows by 0.02 a step. Move from 0 to 100: 0 + 100 * 0.02 =
  // 2, then 2 + 98 * 0.04 = 5.92.
  float first, second, end;
};

class EveryKind : public Tweens, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, StepsByTheFractionOfWhatIsLeftAndEndsOnItsTarget) {
  const KindCase& k = GetParam();
  int calls = 0;
  k.start(ani, [&] { ++calls; });
  EXPECT_TRUE(k.flag(ani));
  EXPECT_NEAR(k.read(*this), k.first, 1e-3f);
  Frame();
  EXPECT_NEAR(k.read(*this), k.second, 1e-3f);
  // 60 frames are 1.2 s, enough to outlast the 1 s tween and to show that the callback does not
  // come twice.
  Frames(60);
  EXPECT_FALSE(k.flag(ani));
  EXPECT_EQ(calls, 1);
  // Only the fade has an end of 0, so that value picks the wider tolerance for a tween that stops
  // short of its target.
  EXPECT_NEAR(k.read(*this), k.end, k.end == 0 ? 0.031f : 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    PanelAni, EveryKind,
    ::testing::Values(
        KindCase{"Move", [](PanelAni* a, auto cb) { a->Move({0, 0}, {100, 0, 7}, 1, false, cb); },
                 [](Tweens& t) { return t.go->transform()->localPosition().x; }, [](PanelAni* a) { return a->is_moving; },
                 2.0f, 5.92f, 100},
        KindCase{"Scale", [](PanelAni* a, auto cb) { a->Scale(Vec3(1), Vec3(2), 1, false, cb); },
                 [](Tweens& t) { return t.go->transform()->localScale().y; }, [](PanelAni* a) { return a->is_zooming; },
                 1.02f, 1.0592f, 2},
        KindCase{"Rotate", [](PanelAni* a, auto cb) { a->Rotate(0, 90, 1, false, cb); },
                 [](Tweens& t) { return t.YawDegrees(); }, [](PanelAni* a) { return a->is_rotating; }, 1.8f, 5.328f,
                 90},
        // A fade does not snap: it stops within 0.03 of its target.
        KindCase{"Fade", [](PanelAni* a, auto cb) { a->Fade(1, 0, 1, false, cb); },
                 [](Tweens& t) { return t.image->alpha(); }, [](PanelAni* a) { return a->is_fading; }, 0.98f, 0.9408f,
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The z of 7 in the target is dropped; x and y must match exactly, not just nearly.
TEST_F(Tweens, MoveSnapsExactlyAndKeepsZAtZero) {
  ani->Move({0, 0}, {100, 50, 7}, 0.3f, false);
  Frames(30);
  EXPECT_EQ(go->transform()->localPosition(), Vec3(100, 50, 0));
}

TEST_F(Tweens, TextFadesOneStepAheadOfTheImage) {
  auto* text = go->AddComponent<ui::Text>();
  ani->Fade(1, 0, 1, false);
  EXPECT_NEAR(image->alpha(), 0.98f, 1e-5f);
  // The first step's fraction counts twice for the text: 0.98 * 0.98 = 0.9604, while the image has
  // 0.98.
  EXPECT_NEAR(text->alpha(), 0.9604f, 1e-5f);
}

// With nothing to fade the callback is skipped too, so a caller must not rely on it to continue.
TEST_F(Tweens, FadeWithoutImageOrTextDoesNothing) {
  GameObject* bare = Node("Bare", nullptr);
  int calls = 0;
  PanelAni::GetPanelAniCompFrom(bare)->Fade(1, 0, 0.1f, false, [&] { ++calls; });
  Frames(10);
  EXPECT_FALSE(PanelAni::GetPanelAniCompFrom(bare)->is_fading);
  EXPECT_EQ(calls, 0);
}

TEST_F(Tweens, ATweenOfNoTimeReachesItsTargetOnTheFirstStep) {
  int calls = 0;
  ani->Scale(Vec3(0), Vec3(3), 0, false, [&] { ++calls; });
  EXPECT_EQ(go->transform()->localScale(), Vec3(3));
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ani->is_zooming);
}

// The start is about 0.022 from the target, so the call itself snaps to it and runs the callback,
// with no frame in between.
TEST_F(Tweens, SlideAlreadyWithinReachEndsAtOnceWithItsCallback) {
  int calls = 0;
  ani->Move({0.01f, 0.02f}, {0, 0, 0}, 1, false, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ani->is_moving);
  EXPECT_EQ(go->transform()->localPosition(), Vec3(0));
}

// A move of no time and an empty list would otherwise finish at once, so they show that inactivity
// wins. Activating the object later does not revive them.
TEST_F(Tweens, InactiveObjectsStartNothingAndNeverCallBack) {
  go->SetActive(false);
  int calls = 0;
  ani->Move({5, 5}, {0, 0, 0}, 0, false, [&] { ++calls; });
  ani->Scale({std::vector<Vec3>{}}, {}, false, false, [&] { ++calls; });
  go->SetActive(true);
  Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(go->transform()->localPosition(), Vec3(0));
}

TEST_F(Tweens, InterruptStopsTheRunningTweenOfTheSameKindOnly) {
  int first = 0, fade = 0;
  ani->Move({0, 0}, {100, 0, 0}, 1, false, [&] { ++first; });
  ani->Fade(1, 0, 0.2f, false, [&] { ++fade; });
  Frames(3);
  // The interrupted move never reports back, while the fade started beside it runs to its end.
  ani->Move({0, 0}, {-50, 0, 0}, 0.2f, true);
  Frames(40);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(fade, 1);
  EXPECT_EQ(go->transform()->localPosition(), Vec3(-50, 0, 0));
}

TEST_F(Tweens, StopAllClearsEveryFlagAndHandle) {
  ani->Move({0, 0}, {100, 0, 0}, 1, false);
  ani->Scale(Vec3(1), Vec3(2), 1, false);
  ani->Rotate(0, 90, 1, false);
  ani->Fade(1, 0, 1, false);
  ani->StopAllAni();
  EXPECT_FALSE(ani->is_moving || ani->is_zooming || ani->is_rotating || ani->is_fading);
  EXPECT_FALSE(ani->moveHandle() || ani->scaleHandle() || ani->rotateHandle() || ani->fadeHandle());
  // Stopping leaves the object where the last step put it, neither at the start nor at the target.
  float x = go->transform()->localPosition().x;
  Frames(5);
  EXPECT_EQ(go->transform()->localPosition().x, x);
}

// Same values as in a running game, 2 and then 5.92: the step does not come from the scaled time,
// so panels still animate while the race is held at time scale 0.
TEST_F(Tweens, FrozenGameStillStepsByTwoHundredthsAFrame) {
  Time::SetTimeScale(0);
  Frame();
  ani->Move({0, 0}, {100, 0, 0}, 1, false);
  EXPECT_NEAR(go->transform()->localPosition().x, 2.0f, 1e-4f);
  Frame();
  EXPECT_NEAR(go->transform()->localPosition().x, 5.92f, 1e-3f);
  Frames(60);
  EXPECT_FALSE(ani->is_moving);
}

// --- list tweens -------------------------------------------------------------------------------

TEST_F(Tweens, ListRunsEachElementToItsEndThenCallsBack) {
  int calls = 0;
  std::vector<Vec3> seen;
  ani->Move({Vec3(10, 0, 0), Vec3(10, 20, 0)}, {0.1f, 0.1f}, false, false, [&] { ++calls; });
  for (int i = 0; i < 30; ++i) {
    // Sampled before each frame, so the exact stop on the first target is caught before the second
    // element moves on.
    seen.push_back(go->transform()->localPosition());
    Frame();
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(go->transform()->localPosition(), Vec3(10, 20, 0));
  EXPECT_NE(std::find(seen.begin(), seen.end(), Vec3(10, 0, 0)), seen.end());
}

TEST_F(Tweens, LoopingListStartsOverUntilStopped) {
  int calls = 0;
  ani->Scale({Vec3(2), Vec3(1)}, {0.1f, 0.1f}, true, false, [&] { ++calls; });
  int atTwo = 0;
  for (int i = 0; i < 60; ++i) {
    Frame();
    if (go->transform()->localScale() == Vec3(2)) ++atTwo;
  }
  EXPECT_GE(atTwo, 3);  // passed through the first element again and again
  ani->StopZooming();
  // Stopping a list does not cut its current element short; 0.4 s lets that 0.1 s element end
  // before the scale is sampled.
  Frames(20);
  Vec3 s = go->transform()->localScale();
  Frames(20);
  EXPECT_EQ(go->transform()->localScale(), s);
  EXPECT_EQ(calls, 0);
}

// The turn to 90 completes after the stop, but the turn back to 0 is never started, so the object
// rests at 90.
TEST_F(Tweens, StoppingAListLetsTheRunningElementFinish) {
  ani->Rotate(std::vector<float>{90, 0}, {1, 1}, false, false);
  Frames(3);
  ani->StopRotating();
  Frames(80);
  EXPECT_NEAR(YawDegrees(), 90, 1e-3f);
}

// Two targets with one duration are refused as a whole, not run as far as they match. An empty
// list is refused only when looping; without the loop it counts as finished.
TEST_F(Tweens, ListsOfDifferentLengthsOrEmptyLoopsStartNothing) {
  int calls = 0;
  ani->Fade(std::vector<float>{0, 1}, {0.1f}, false, false, [&] { ++calls; });
  ani->Move(std::vector<Vec3>{}, {}, true, false, [&] { ++calls; });
  Frames(10);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(ani->fadeHandle().IsRunning() || ani->moveHandle().IsRunning());
  EXPECT_EQ(image->alpha(), 1);
}

TEST_F(Tweens, EmptyListCallsBackAtOnce) {
  int calls = 0;
  ani->Fade(std::vector<float>{}, {}, false, false, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tr::test
