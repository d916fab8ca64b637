// The cross-promotion library's dispatcher under load: eight library threads post while the main
// loop drains. Every action runs on the main thread, exactly once, in the order each thread
// posted them. Run under ThreadSanitizer (the thread build) for the queue's locking.
#include "game/promo/sqcard_loom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tr {
namespace {

TEST(SqcardLoomThreads, ActionsFromEightThreadsRunOnTheMainThreadOnceInOrder) {
  constexpr int kThreads = 8, kEach = 2000;
  SqcardLoom::Clear();
  const auto mainId = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
  int offMain = 0;
  size_t total = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        SqcardLoom::ExecuteOnMainThread([&, t, i] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          seen[size_t(t)].push_back(i);
          ++total;
        });
      SqcardLoom::ExecuteOnMainThread(nullptr);  // ignored
    });
  // The main loop keeps draining while the posters run.
  while (total < size_t(kThreads * kEach)) {
    SqcardLoom::RunQueued();
    std::this_thread::yield();
  }
  for (auto& p : posters) p.join();
  SqcardLoom::RunQueued();
  EXPECT_EQ(offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[size_t(t)].size(), size_t(kEach)) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[size_t(t)][size_t(i)], i) << "thread " << t;
  }
}

}  // namespace
}  // namespace tr
