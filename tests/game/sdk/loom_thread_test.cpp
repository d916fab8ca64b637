// The dispatcher under load: native threads post while the main loop drains. Every action runs on
// the main thread, exactly once, in the order each thread posted them. Run under ThreadSanitizer
// (a -fsanitize=thread build) to check the queue's locking.
#include "game/promo/sqcard_loom.h"
#include "sdk_world.h"

#include <atomic>
#include <thread>

namespace tr::test {
namespace {

class LoomThreads : public SdkWorld {};

TEST_F(LoomThreads, ActionsFromManyThreadsRunOnTheMainThreadOnceInOrder) {
  constexpr int kThreads = 8, kEach = 2000;
  const auto mainId = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
  int offMain = 0;
  std::atomic<int> started{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      ++started;
      for (int i = 0; i < kEach; ++i)
        Loom::ExecuteOnMainThread([&, t, i] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          seen[t].push_back(i);
        });
    });
  auto total = [&] {
    size_t n = 0;
    for (auto& s : seen) n += s.size();
    return n;
  };
  // The main loop keeps draining while the posters run.
  while (started < kThreads || total() < size_t(kThreads * kEach)) {
    SceneManager::RunFrame(1.0f / 60.0f);
    if (total() == size_t(kThreads * kEach)) break;
    std::this_thread::yield();
  }
  for (auto& p : posters) p.join();
  SceneManager::RunFrame(1.0f / 60.0f);
  EXPECT_EQ(offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kEach)) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
  EXPECT_EQ(Loom::Queued(), 0u);
}

TEST_F(LoomThreads, ActionsPostedByAnActionRunInTheSameDrainAndMissingOnesAreIgnored) {
  std::vector<int> order;
  Loom::ExecuteOnMainThread(nullptr);
  Loom::ExecuteOnMainThread([&] {
    order.push_back(1);
    Loom::ExecuteOnMainThread([&] { order.push_back(3); });
  });
  Loom::ExecuteOnMainThread([&] { order.push_back(2); });
  EXPECT_EQ(Loom::Queued(), 2u);
  SceneManager::RunFrame(1.0f / 60.0f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Both dispatchers (the SDK's and the cross-promotion library's): a callback that throws is
// logged and dropped inside the frame, and the callbacks behind it still run.
TEST_F(LoomThreads, AThrowingCallbackIsDroppedAndTheRestRun) {
  SqcardLoom::Init();
  struct Dispatcher {
    const char* name;
    void (*post)(std::function<void()>);
    size_t (*queued)();
  };
  for (const Dispatcher& d : {Dispatcher{"Loom", &Loom::ExecuteOnMainThread, &Loom::Queued},
                              Dispatcher{"SqcardLoom", &SqcardLoom::ExecuteOnMainThread, &SqcardLoom::Queued}}) {
    std::vector<int> ran;
    d.post([&] { ran.push_back(1); });
    d.post([] { throw std::runtime_error("bad callback"); });
    d.post([] { throw 7; });
    d.post([&] { ran.push_back(2); });
    EXPECT_NO_THROW(SceneManager::RunFrame(1.0f / 60.0f)) << d.name;
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << d.name;
    EXPECT_EQ(d.queued(), 0u) << d.name;
    SceneManager::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ran.size(), 2u) << d.name << ": a dropped callback is not run again";
  }
}

TEST_F(LoomThreads, DispatcherSurvivesASceneChange) {
  SceneManager::Register(1, {"next", nullptr, nullptr});
  SceneManager::LoadScene(1);
  EXPECT_NE(Loom::Instance, nullptr);
  bool ran = false;
  Loom::ExecuteOnMainThread([&] { ran = true; });
  SceneManager::RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tr::test
