// The host's UI thread and the native libraries' timer thread: order, gating and the manual clock.
#include "platform/looper.h"
#include "platform/task_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace tr::platform {
namespace {

TEST(Looper, RunsPostedWorkInPostingOrderOnItsOwnThread) {
  Looper ui("UI", false);
  std::vector<int> order;
  // The flag is atomic because the looper's thread writes it. The plain vector is enough for the
  // order, since the test reads it only after Drain has returned.
  std::atomic<bool> allOnLooper{true};
  for (int i = 0; i < 100; ++i)
    ui.Post([&, i] {
      if (!ui.IsCurrentThread()) allOnLooper = false;
      order.push_back(i);
    });
  ui.Drain();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(allOnLooper);
}

TEST(Looper, GatedWorkWaitsForTheDrainAndIncludesWhatItPosts) {
  Looper ui("UI", true);
  std::atomic<int> ran{0};
  // The step posts another one while it runs, so a drain that took only the work queued at its
  // start would leave the count at 1.
  ui.Post([&] {
    ++ran;
    ui.Post([&] { ++ran; });
  });
  // Gives the looper's thread time to run the step too early if the gate did not hold it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ran, 0);  // nothing runs beside a frame
  ui.Drain();
  EXPECT_EQ(ran, 2);
}

TEST(Looper, AFailingStepDoesNotStopTheThread) {
  Looper ui("UI", false);
  bool after = false;
  // An exception that left the thread's function would end the whole program, so the looper has to
  // catch it and go on to the next step.
  ui.Post([] { throw std::runtime_error("boom"); });
  ui.Post([&] { after = true; });
  ui.Drain();
  EXPECT_TRUE(after);
}

TEST(TaskTimer, ManualClockRunsDueTasksInDueOrderAndChainsWithinOneAdvance) {
  TaskTimer t(TaskTimer::Clock::Manual);
  std::vector<std::pair<std::string, double>> seen;
  t.After(0.5, [&] { seen.emplace_back("b", t.Now()); });
  t.After(0.2, [&] {
    seen.emplace_back("a", t.Now());
    t.After(0.2, [&] { seen.emplace_back("a2", t.Now()); });  // due at 0.4, inside the same advance
  });
  t.After(2.0, [&] { seen.emplace_back("late", t.Now()); });
  t.Advance(0.1);
  EXPECT_TRUE(seen.empty());
  // Moves the clock from 0.1 to 1.0. That runs "a" at 0.2, the task it adds at 0.4 and then "b" at
  // 0.5, while "late" stays queued for 2.0. Inside a task Now gives the task's due time, not the
  // end of the advance.
  t.Advance(0.9);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, "a");
  EXPECT_DOUBLE_EQ(seen[0].second, 0.2);
  EXPECT_EQ(seen[1].first, "a2");
  EXPECT_NEAR(seen[1].second, 0.4, 1e-12);
  EXPECT_EQ(seen[2].first, "b");
  EXPECT_DOUBLE_EQ(t.Now(), 1.0);
}

TEST(TaskTimer, TasksDueTogetherRunInTheOrderGivenAndCancelledOnesNever) {
  TaskTimer t(TaskTimer::Clock::Manual);
  std::vector<int> seen;
  t.After(1, [&] { seen.push_back(1); });
  auto id = t.After(1, [&] { seen.push_back(2); });
  t.After(1, [&] { seen.push_back(3); });
  // Cancelling the middle of three tasks with equal due times must not disturb the order of the
  // other two.
  t.Cancel(id);
  t.Advance(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

TEST(TaskTimer, RealClockRunsTasksOnItsThread) {
  TaskTimer t(TaskTimer::Clock::Real);
  std::atomic<bool> done{false}, onTimer{false};
  t.After(0.01, [&] {
    // Written before done, so once the loop below sees done the answer is already there.
    onTimer = t.IsCurrentThread();
    done = true;
  });
  // Polls for at least a second before giving up, so a slow machine does not fail the test and a
  // lost task does not hang it.
  for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(done);
  EXPECT_TRUE(onTimer);
}

}  // namespace
}  // namespace tr::platform
