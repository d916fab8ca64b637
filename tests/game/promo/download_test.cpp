// The download queue against a loopback server: files land only complete and with the right
// MD5, failures reach the failure callback on the calling thread and are retried a few times,
// an existing good file is not fetched again, and nothing but the targets is left in the folder.
#include "engine/net/crypto.h"
#include "engine/scene/scene_manager.h"
#include "game/promo/download.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tr {
namespace {

namespace fs = std::filesystem;
using Response = test::HttpServer::Response;

using test::Listing;
using test::ReadAll;

// Tally of the callbacks of the tasks built with it. `errors` and `retries` grow together, one
// entry for each failed attempt. The callbacks hold it by reference, so it must outlive them: the
// tests drain or drop the queue before it leaves scope.
struct Outcome {
  int completed = 0, failed = 0;
  std::vector<net::HttpError> errors;
  std::vector<bool> retries;
  bool otherThread = false;
};

class DownloadQueueTest : public ::testing::Test {
 protected:
  test::HttpServer server;
  test::TempDir dir;
  const std::string video = std::string(700, 'v') + "\x00\xff video";
  // Declared last so that it is destroyed first, while the server and the folder its transfers use
  // still exist.
  std::unique_ptr<DownloadQueue> queue;

  void SetUp() override {
    server.Serve("/v.mp4", Response::Ok(video));
    server.Serve("/big.mp4", Response::Ok(std::string(5000, 'b')));
    server.Serve("/slow.mp4", test::HttpServer::Stalled(video, 10));
    server.Serve("/to-ftp", test::HttpServer::Redirect("ftp://127.0.0.1/v.mp4"));
    DownloadQueue::Options o;
    o.limits.timeoutSeconds = 0.5;
    // With 4096 allowed, the 5000 bytes of /big.mp4 are too many, while the clip of some 700 fits.
    o.limits.maxBytes = 4096;
    o.maxAttempts = 2;
    o.retryDelaySeconds = 0;  // retries come at once, so a test never waits on a clock
    queue = std::make_unique<DownloadQueue>(o);
  }

  // Builds a task but does not queue it. An empty `md5` turns the hash comparison off.
  std::shared_ptr<DownloadTask> Task(const std::string& file, const std::string& target, const std::string& md5,
                                     Outcome& out) {
    auto t = std::make_shared<DownloadTask>();
    t->FilePath = dir.File(file);
    t->Url = server.Url(target);
    t->Md5 = md5;
    // Taken here, on the test's thread; asked for inside a callback, it would be compared with
    // itself.
    auto self = std::this_thread::get_id();
    t->OnDownloadComplete = [&out, self](DownloadTask&) {
      ++out.completed;
      out.otherThread |= std::this_thread::get_id() != self;
    };
    t->OnDownloadFailed = [&out, self](DownloadTask& task) {
      ++out.failed;
      out.errors.push_back(task.lastError);
      out.retries.push_back(task.willRetry);
      out.otherThread |= std::this_thread::get_id() != self;
    };
    return t;
  }

  // Deliver results as the frame would until the queue has nothing left.
  void RunUntilIdle() {
    // WaitForWorker lets a result come in and Deliver runs its callback. The 100 rounds bound the
    // loop, so a queue that keeps working fails the assertion below. That assertion leaves only
    // this helper, not the calling test.
    for (int i = 0; i < 100 && !queue->idle(); ++i) {
      queue->WaitForWorker();
      queue->Deliver();
    }
    ASSERT_TRUE(queue->idle());
  }
};

struct FailCase {
  std::string target, md5;
  net::HttpError error;
  int tries;  // requests the server sees
};

TEST_F(DownloadQueueTest, FailuresAreReportedRetriedAndLeaveNoFile) {
  // The 32 letters have the form of an MD5 but do not match the clip, so it arrives whole and
  // fails on the hash alone.
  for (const FailCase& c : std::vector<FailCase>{
           {"/missing.mp4", "", net::HttpError::Status, 2},
           {"/v.mp4", std::string(32, 'a'), net::HttpError::Checksum, 2},
           {"/big.mp4", "", net::HttpError::TooLarge, 2},
           {"/slow.mp4", "", net::HttpError::Timeout, 2},
           {"/to-ftp", "", net::HttpError::BadUrl, 1},  // not worth retrying
       }) {
    SCOPED_TRACE(c.target);
    Outcome out;
    int before = server.Hits(c.target);
    queue->Add(Task("x.mp4", c.target, c.md5, out));
    RunUntilIdle();
    EXPECT_EQ(out.completed, 0);
    EXPECT_EQ(out.failed, c.tries);
    EXPECT_EQ(out.errors, std::vector<net::HttpError>(size_t(c.tries), c.error));
    // Two tries expect {true, false}; a single try expects {false}, as its first failure is
    // already the last.
    std::vector<bool> retries(size_t(c.tries), true);
    retries.back() = false;
    EXPECT_EQ(out.retries, retries);
    EXPECT_EQ(server.Hits(c.target) - before, c.tries);
    EXPECT_TRUE(Listing(dir.path()).empty());
    EXPECT_FALSE(out.otherThread);
  }
}

TEST_F(DownloadQueueTest, GoodFilesLandWhole) {
  Outcome out;
  queue->Add(Task("a.mp4", "/v.mp4", net::Md5Hex(video), out));
  queue->Add(Task("b.mp4", "/v.mp4", "", out));
  RunUntilIdle();
  EXPECT_EQ(out.completed, 2);
  EXPECT_EQ(out.failed, 0);
  EXPECT_FALSE(out.otherThread);
  EXPECT_EQ(ReadAll(dir.File("a.mp4")), video);
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"a.mp4", "b.mp4"}));
}

TEST_F(DownloadQueueTest, RetrySucceedsTheSecondTime) {
  std::atomic<int> calls{0};
  server.Handle("/flaky.mp4", [&](const test::HttpServer::Request&) {
    // The first request gets the 503 and later ones the clip. With two attempts allowed, the
    // single retry must succeed: failed 1, completed 1, calls 2.
    return ++calls == 1 ? Response::Answer(503, "busy") : Response::Ok(video);
  });
  Outcome out;
  queue->Add(Task("f.mp4", "/flaky.mp4", net::Md5Hex(video), out));
  RunUntilIdle();
  EXPECT_EQ(out.failed, 1);
  EXPECT_EQ(out.completed, 1);
  EXPECT_EQ(calls.load(), 2);
  EXPECT_EQ(ReadAll(dir.File("f.mp4")), video);
}

TEST_F(DownloadQueueTest, ExistingFileIsKeptOnlyWhenItsHashMatches) {
  Outcome out;
  std::ofstream(dir.File("good.mp4"), std::ios::binary) << video;
  queue->Add(Task("good.mp4", "/v.mp4", net::Md5Hex(video), out));
  RunUntilIdle();
  EXPECT_EQ(server.Hits("/v.mp4"), 0);  // skipped: no request and no callback
  EXPECT_EQ(out.completed + out.failed, 0);

  std::ofstream(dir.File("stale.mp4"), std::ios::binary) << "old bytes";
  std::ofstream(dir.File("splash.png"), std::ios::binary) << "old picture";
  queue->Add(Task("stale.mp4", "/v.mp4", net::Md5Hex(video), out));
  queue->Add(Task("splash.png", "/v.mp4", "", out));  // no hash: always replaced
  RunUntilIdle();
  EXPECT_EQ(out.completed, 2);
  EXPECT_EQ(ReadAll(dir.File("stale.mp4")), video);
  EXPECT_EQ(ReadAll(dir.File("splash.png")), video);

  // A failed fetch, a wrong body or one that fails the task's check leaves the old file as it was.
  for (const char* target : {"/missing.mp4", "/v.mp4", "/big.mp4"}) {
    std::ofstream(dir.File("kept.mp4"), std::ios::binary) << "old bytes";
    auto t = Task("kept.mp4", target, std::string(target) == "/v.mp4" ? std::string(32, 'c') : "", out);
    if (std::string(target) == "/big.mp4") {
      // The 5000-byte body is swapped for a short one, so the size limit passes and only Check can
      // refuse it.
      server.Serve("/big.mp4", Response::Ok("small but not the right kind"));
      // An empty answer accepts the file; any other text is the reason to refuse it. rfind with
      // position 0 tests whether the content starts with RIFF.
      t->Check = [](const std::string& path) { return ReadAll(path).rfind("RIFF", 0) == 0 ? "" : "not a RIFF file"; };
    }
    queue->Add(t);
    RunUntilIdle();
    EXPECT_EQ(ReadAll(dir.File("kept.mp4")), "old bytes") << target;
  }
  // Two attempts for each of the three targets, in loop order. The earlier successes in the same
  // Outcome added no errors.
  EXPECT_EQ(out.errors, (std::vector<net::HttpError>{net::HttpError::Status, net::HttpError::Status,
                                                     net::HttpError::Checksum, net::HttpError::Checksum,
                                                     net::HttpError::Content, net::HttpError::Content}));
}

TEST_F(DownloadQueueTest, UnreachableNetworkHoldsTasksBack) {
  std::atomic<bool> online{false};
  DownloadQueue::Options o;
  o.reachable = [&] { return online.load(); };
  queue = std::make_unique<DownloadQueue>(o);
  Outcome out;
  queue->Add(Task("a.mp4", "/v.mp4", "", out));
  // A held-back task sends no request, yet counts as work left, so idle() stays false.
  queue->Deliver();
  EXPECT_EQ(server.Hits("/v.mp4"), 0);
  EXPECT_FALSE(queue->idle());
  online = true;
  RunUntilIdle();
  EXPECT_EQ(out.completed, 1);
}

// A server that answers and then goes silent ends as a time-out once the transfer has crawled
// for the stall time, and meanwhile the other tasks are fetched.
TEST_F(DownloadQueueTest, ASilentServerTimesOutAndHoldsNoOtherDownloadBack) {
  DownloadQueue::Options o;
  // Far beyond the stall time, so the one-second low-speed rule is what ends the transfer, not the
  // overall limit.
  o.limits.timeoutSeconds = 120;
  o.limits.lowSpeedSeconds = 1;
  o.maxAttempts = 1;
  queue = std::make_unique<DownloadQueue>(o);
  Outcome slow, good;
  queue->Add(Task("s.mp4", "/slow.mp4", "", slow));
  while (server.Hits("/slow.mp4") == 0) std::this_thread::yield();
  // Added only once the server has seen the slow request, so the two transfers truly overlap.
  queue->Add(Task("g.mp4", "/v.mp4", net::Md5Hex(video), good));
  // Polls without WaitForWorker and stops at the first outcome of either task, so that the checks
  // below see which came first.
  while (good.completed == 0 && slow.failed == 0) {
    queue->Deliver();
    std::this_thread::yield();
  }
  EXPECT_EQ(good.completed, 1);
  EXPECT_EQ(slow.failed, 0);  // still under way when the other one landed
  RunUntilIdle();
  EXPECT_EQ(slow.errors, std::vector<net::HttpError>{net::HttpError::Timeout});
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"g.mp4"});
}

TEST_F(DownloadQueueTest, TwoTasksForOneFileRunOneAfterTheOther) {
  Outcome out;
  // No hash is given, so a finished file does not let the next task be skipped: each of the four
  // fetches and completes.
  for (int i = 0; i < 4; ++i) queue->Add(Task("same.mp4", "/v.mp4", "", out));
  RunUntilIdle();
  EXPECT_EQ(out.completed, 4);
  EXPECT_EQ(ReadAll(dir.File("same.mp4")), video);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"same.mp4"});
}

TEST_F(DownloadQueueTest, DroppingTheQueueMidTransferLeavesNothing) {
  DownloadQueue::Options o;
  o.limits.timeoutSeconds = 60;
  queue = std::make_unique<DownloadQueue>(o);
  Outcome out;
  queue->Add(Task("s.mp4", "/slow.mp4", "", out));
  while (server.Hits("/slow.mp4") == 0) std::this_thread::yield();
  // Destroys the queue while the transfer runs. Deliver was never called, so no callback may have
  // run, and the partial file must be gone once the destructor returns.
  queue.reset();
  EXPECT_EQ(out.completed + out.failed, 0);
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST(DownLoadManager, CreatedOnFirstUseAndDeliversInTheFrame) {
  test::HttpServer server;
  test::TempDir dir;
  server.Serve("/p.png", Response::Ok("picture"));
  // The manager lives on a game object, so a scene is loaded before the first task is added.
  SceneManager::Register(0, {"test", nullptr, [](Scene&) {}});
  SceneManager::LoadScene(0);
  ASSERT_EQ(DownLoad::Instance, nullptr);
  bool done = false;
  auto t = std::make_shared<DownloadTask>();
  t->FilePath = dir.File("p.png");
  t->Url = server.Url("/p.png");
  t->OnDownloadComplete = [&](DownloadTask&) { done = true; };
  DownLoad::AddDownLoadTask(t);
  ASSERT_NE(DownLoad::Instance, nullptr);
  EXPECT_EQ(DownLoad::Instance->gameObject()->name, "DownLoadManager");
  EXPECT_EQ(DownLoad::Get(), DownLoad::Instance);  // one queue
  // Nothing here calls Deliver: the callback has to come from the manager's own work in RunFrame.
  for (int i = 0; i < 1000 && !done; ++i) {
    DownLoad::Instance->queue().WaitForWorker();
    SceneManager::RunFrame(1.0f / 60);
  }
  EXPECT_TRUE(done);
  // Unloading destroys the manager's object and must clear Instance, as the last check asks.
  SceneManager::Unload();
  SceneManager::ClearRegistry();
  EXPECT_EQ(DownLoad::Instance, nullptr);
}

}  // namespace
}  // namespace tr
