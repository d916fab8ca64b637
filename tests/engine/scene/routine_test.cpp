/*
 * Drives coroutines owned by a component frame by frame and reads their progress from the log they
 * write. The fixture installs its own FrameClock as the global time source, and its Frame helper
 * advances that clock, resumes waiting routines and closes the scene's frame. The tests cover
 * resume order, scaled and real waits, nested routines, the ways to stop one, and how exceptions
 * leave a routine.
 */
#include "engine/core/data_error.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

struct Host : Component {
  std::vector<std::string> log;
  // The tag is taken by value because a coroutine copies its parameters into its own frame; a
  // reference to the caller's temporary string would dangle after the first wait. There is a wait
  // after the last entry too, so n entries need n frames to finish.
  Routine Counter(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back(tag + std::to_string(i));
      co_await NextFrame();
    }
  }
  Routine Timed() {
    log.push_back("t-start");
    co_await WaitSeconds(1.0f);
    log.push_back("t-scaled");
    co_await WaitRealSeconds(0.5f);
    log.push_back("t-real");
  }
  Routine Parent() {
    log.push_back("p-before");
    co_await Counter("c", 2);
    log.push_back("p-after");
  }
  bool flag = false;
  Routine Waiter() {
    // The condition reads the flag through the captured this, so a later change by the test is
    // seen.
    co_await WaitUntil([this] { return flag; });
    log.push_back("flag");
  }
  // Fails after `frames` frames, with a broken data file or a plain fault.
  Routine Failing(int frames, bool dataFault) {
    // With 0 frames there is no wait at all, and the throw happens while the routine is being
    // started.
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    log.push_back("failing");
    if (dataFault) throw DataError("Prefabs/Broken.json", "/children/0", 3, 7, "unknown component type 'X'");
    throw std::runtime_error("plain fault");
  }
  Routine AwaitsFailing() {
    co_await Failing(1, true);
    // Reached only if the child's exception were lost on the way to this routine.
    log.push_back("after child");
  }
  // A countdown that must keep moving while the game is frozen: fixed 0.02 per frame.
  float left = 0.1f;
  Routine FrozenCountdown() {
    // The first step runs at the start, so four frames later five steps have brought 0.1 to about
    // 0. Float rounding may leave a tiny rest that costs one more frame.
    while (left > 0) {
      left -= 0.02f;
      co_await NextFrame();
    }
    log.push_back("zero");
  }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Use(&clock);
    host = scene.CreateObject("host")->AddComponent<Host>();
  }
  // The clock is a member of the fixture, so the global pointer to it must be dropped before it
  // dies.
  void TearDown() override { Time::Use(nullptr); }
  // The clock moves first so that waits are judged against this frame's time. EndFrame comes last
  // and carries out deferred destruction. An exception from a routine skips it.
  void Frame(float dt = 1 / 60.0f) {
    clock.BeginFrame(dt);
    scene.TickRoutines(clock.time(), clock.unscaledTime());
    scene.EndFrame();
  }
  FrameClock clock;
  Scene scene{1, "test"};
  Host* host = nullptr;
};

TEST_F(Routines, StartRunsToTheFirstWaitAndResumesInStartOrder) {
  host->StartCoroutine(host->Counter("a", 3));
  host->StartCoroutine(host->Counter("b", 3));
  EXPECT_EQ(host->log, (std::vector<std::string>{"a0", "b0"}));
  Frame();
  Frame();
  EXPECT_EQ(host->log, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2", "b2"}));
  Frame();
  // The third frame only passes the final wait; after it both routines are gone.
  EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(Routines, ScaledWaitsStandStillAtTimeScaleZeroRealOnesDoNot) {
  RoutineHandle h = host->StartCoroutine(host->Timed());
  clock.SetTimeScale(0);
  // 120 * 0.05 is 6 real seconds, yet no scaled time passes.
  for (int i = 0; i < 120; ++i) Frame(0.05f);
  EXPECT_EQ(host->log.back(), "t-start");
  clock.SetTimeScale(1);
  // 19 * 0.05 = 0.95 s, just short of the wait.
  for (int i = 0; i < 19; ++i) Frame(0.05f);
  EXPECT_EQ(host->log.back(), "t-start");
  Frame(0.05f);  // 1.0 s of scaled time
  EXPECT_EQ(host->log.back(), "t-scaled");
  clock.SetTimeScale(0);
  // 10 * 0.05 = 0.5 s of real time, enough even though the scale is 0 again.
  for (int i = 0; i < 10; ++i) Frame(0.05f);
  EXPECT_EQ(host->log.back(), "t-real");
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(bool(h));  // a finished routine's handle stays set until cleared
}

TEST_F(Routines, AwaitingAnotherRoutineAndAConditionAndFrozenCountdowns) {
  host->StartCoroutine(host->Parent());
  host->StartCoroutine(host->Waiter());
  clock.SetTimeScale(0);
  host->StartCoroutine(host->FrozenCountdown());
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(host->log, (std::vector<std::string>{"p-before", "c0", "c1", "p-after"}));
  host->flag = true;
  // Two frames give the countdown room for rounding. The waiter was started earlier, so "flag" is
  // logged before "zero".
  Frame();
  Frame();
  EXPECT_EQ(host->log.back(), "zero");
  EXPECT_NE(std::find(host->log.begin(), host->log.end(), "flag"), host->log.end());
}

TEST_F(Routines, StoppedByHandleByDisableAndByDestroy) {
  RoutineHandle a = host->StartCoroutine(host->Counter("a", 100));
  a.Stop();
  Frame();
  // Only the part up to the first wait ran, inside StartCoroutine.
  EXPECT_EQ(host->log, (std::vector<std::string>{"a0"}));
  host->StartCoroutine(host->Counter("b", 100));
  host->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(host->log.back(), "b0");
  EXPECT_FALSE(host->StartCoroutine(host->Counter("c", 1)));  // inactive: nothing starts
  host->gameObject()->SetActive(true);
  RoutineHandle d = host->StartCoroutine(host->Counter("d", 100));
  scene.Destroy(host->gameObject());
  Frame();
  EXPECT_FALSE(d.IsRunning());
  EXPECT_EQ(scene.routines().Count(), 0u);
}

// A broken data file found by a routine (an opponent built a frame into the race) stops the frame
// as it would outside one; any other fault is logged and ends only that routine.
TEST_F(Routines, ADataErrorLeavesTheFrameOtherFaultsEndOnlyTheRoutine) {
  host->StartCoroutine(host->Failing(1, false));
  host->StartCoroutine(host->Counter("c", 3));
  Frame();
  Frame();
  // "c0" comes first because the failing routine waits a frame before it logs. In the next frame
  // it throws, and the counter behind it still gets its turn.
  EXPECT_EQ(host->log, (std::vector<std::string>{"c0", "failing", "c1", "c2"}));

  EXPECT_THROW(host->StartCoroutine(host->Failing(0, true)), DataError);  // at its start
  host->StartCoroutine(host->Failing(1, true));
  try {
    Frame();
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "Prefabs/Broken.json");
  }
  host->StartCoroutine(host->AwaitsFailing());
  EXPECT_THROW(Frame(), DataError);  // from a routine it waits on, through the waiting one
  // The frame after an error must run normally, with neither the failed child nor its waiting
  // parent left over.
  Frame();
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "after child"), 0);
  EXPECT_EQ(scene.routines().Count(), 0u);
}

}  // namespace
}  // namespace tr
