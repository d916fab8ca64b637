// Eight downloads at once, each on its own worker, while the main thread polls them: every file
// lands whole under its own name. Run under ThreadSanitizer (the thread build) for the workers'
// hand-over of their results.
#include "engine/net/http.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tr::net {
namespace {

// Appended, not concatenated: GCC 12 warns falsely of overlapping copies in `"f" + to_string(i)`.
std::string Name(int i, const char* prefix = "f") {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

TEST(HttpWorkers, EightAtOnceEachLandWholeUnderItsOwnName) {
  constexpr int kJobs = 8;
  test::HttpServer server;
  test::TempDir dir;
  for (int i = 0; i < kJobs; ++i) server.Serve(Name(i, "/f"), test::HttpServer::Response::Ok(std::string(300 + i, char('a' + i))));
  HttpLimits limits;
  limits.timeoutSeconds = 20;
  limits.connectTimeoutSeconds = 20;
  std::vector<std::unique_ptr<HttpJob>> jobs;
  for (int i = 0; i < kJobs; ++i) {
    std::string url = server.Url(Name(i, "/f")), target = dir.File(Name(i));
    jobs.push_back(std::make_unique<HttpJob>([=](const CancelFlag& cancel) { return GetToFile(url, target, limits, &cancel); }));
  }
  // The main loop polls, as the download queue does once a frame.
  for (bool all = false; !all; std::this_thread::yield()) {
    all = true;
    for (auto& j : jobs) all = all && j->done();
  }
  for (int i = 0; i < kJobs; ++i) {
    EXPECT_EQ(jobs[size_t(i)]->result().error, HttpError::None) << i << ": " << jobs[size_t(i)]->result().message;
    EXPECT_EQ(test::ReadAll(dir.File(Name(i))), std::string(300 + i, char('a' + i))) << i;
  }
}

}  // namespace
}  // namespace tr::net
