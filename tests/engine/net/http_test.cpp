// GET into a file and form POST against a loopback server: what lands on disk for each kind of
// answer (good, error status, too large, stalled, wrong checksum, redirects), cancellation, and
// the form body as it arrives.
#include "engine/net/crypto.h"
#include "engine/net/http.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tr::net {
namespace {

namespace fs = std::filesystem;
using Response = test::HttpServer::Response;

using test::Listing;
using test::ReadAll;

class HttpGet : public ::testing::Test {
 protected:
  test::HttpServer server;
  test::TempDir dir;
  // Each test gets a fresh fixture, so a test can change its limits without affecting the others.
  HttpLimits limits = Limits();
  static HttpLimits Limits() {
    HttpLimits l;
    l.timeoutSeconds = 5;
    l.connectTimeoutSeconds = 5;
    // One byte less than the 1001-byte body served below, so the too-large cases test the exact
    // edge.
    l.maxBytes = 1000;
    return l;
  }
  const std::string good = "PNG-ish bytes \x01\x02\x03 and more";
  void SetUp() override {
    server.Serve("/good", Response::Ok(good));
    Response big = Response::Ok(std::string(1001, 'b'));
    server.Serve("/big", big);
    // Without an announced length the client cannot refuse from the header; it has to notice the
    // excess while the body arrives.
    big.sendLength = false;
    server.Serve("/big-unannounced", big);
    server.Serve("/slow", test::HttpServer::Stalled(std::string(500, 's'), 100));
    server.Serve("/redirect-ftp", test::HttpServer::Redirect("ftp://127.0.0.1/x"));
    server.Serve("/redirect-file", test::HttpServer::Redirect("file:///etc/hostname"));
    server.Serve("/redirect-good", test::HttpServer::Redirect(server.Url("/good")));
    server.Serve("/error", Response::Answer(500, "oops"));
  }
};

// An empty md5 asks for no checksum. The expected error also decides the file's content: None
// means the new body, anything else the old one.
struct GetCase {
  std::string target, md5;
  HttpError error;
};

TEST_F(HttpGet, OnlyCompleteCheckedBodiesReplaceTheTarget) {
  const std::string old = "the previous file";
  for (const GetCase& c : std::vector<GetCase>{
           {"/good", "", HttpError::None},
           {"/good", Md5Hex(good), HttpError::None},
           {"/good", std::string(32, '0'), HttpError::Checksum},
           {"/missing", "", HttpError::Status},
           {"/error", "", HttpError::Status},
           {"/big", "", HttpError::TooLarge},
           {"/big-unannounced", "", HttpError::TooLarge},
           {"/redirect-ftp", "", HttpError::BadUrl},
           {"/redirect-file", "", HttpError::BadUrl},
           {"/redirect-good", Md5Hex(good), HttpError::None},
       }) {
    SCOPED_TRACE(c.target + " md5 " + c.md5);
    std::string target = dir.File("out.bin");
    // Written anew for every case, so a body stored by an earlier success cannot pass for this
    // case's result. The temporary stream is closed before the download starts.
    std::ofstream(target, std::ios::binary) << old;
    HttpResult r = GetToFile(server.Url(c.target), target, limits, nullptr, c.md5);
    EXPECT_EQ(r.error, c.error) << r.message;
    // A failed transfer must leave the old bytes whole, not merely some file: this catches a
    // target that was truncated or partly overwritten before the error was known.
    EXPECT_EQ(ReadAll(target), c.error == HttpError::None ? good : old);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"out.bin"});  // no temporary left behind
  }
}

TEST_F(HttpGet, StalledBodyTimesOutAndLeavesNothing) {
  // Shortened from the fixture's 5 s to keep the test quick. No target is created beforehand, so
  // an empty listing shows that neither a partial file nor a temporary remains.
  limits.timeoutSeconds = 0.5;
  HttpResult r = GetToFile(server.Url("/slow"), dir.File("slow.bin"), limits);
  EXPECT_EQ(r.error, HttpError::Timeout) << r.message;
  EXPECT_TRUE(Listing(dir.path()).empty());
}

// A server that sends a little and then nothing ends at the stall limit, long before the
// transfer's own time-out.
TEST_F(HttpGet, ASilentServerEndsAtTheStallLimit) {
  limits.timeoutSeconds = 120;
  // Both limits report Timeout, so the error alone does not tell them apart. With 120 s allowed
  // for the whole transfer, a test that ends after about a second was ended by this one.
  limits.lowSpeedSeconds = 1;
  HttpResult r = GetToFile(server.Url("/slow"), dir.File("slow.bin"), limits);
  EXPECT_EQ(r.error, HttpError::Timeout) << r.message;
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST_F(HttpGet, ABodyThatFailsTheCallersCheckLeavesTheOldFile) {
  const std::string target = dir.File("pic.png");
  std::ofstream(target, std::ios::binary) << "old";
  std::string seen;
  // The callback gets the path of the downloaded body before the target is replaced. A non-empty
  // return refuses the body and becomes the result's message; an empty one accepts it, as in the
  // second download below.
  HttpResult r = GetToFile(server.Url("/good"), target, limits, nullptr, "", [&](const std::string& path) {
    seen = ReadAll(path);
    return std::string("not a picture");
  });
  EXPECT_EQ(r.error, HttpError::Content);
  EXPECT_EQ(r.message, "not a picture");
  EXPECT_EQ(seen, good);  // the check saw the whole body
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"pic.png"});
  r = GetToFile(server.Url("/good"), target, limits, nullptr, "", [](const std::string&) { return std::string(); });
  EXPECT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(ReadAll(target), good);
}

// The host is expected in lower case and without its port, and an IPv6 address keeps its brackets.
struct HostCase {
  std::string url, scheme, host;
  bool loopback;
};

TEST(Urls, TheHostIsWhatLibcurlReads) {
  for (const HostCase& c : std::vector<HostCase>{
           {"http://127.0.0.1:8080/x", "http", "127.0.0.1", true},
           {"http://127.1.2.3/", "http", "127.1.2.3", true},
           {"HTTP://LocalHost/", "http", "localhost", true},
           {"http://[::1]:9/", "http", "[::1]", true},
           {"http://127.0.0.1.example.test/", "http", "127.0.0.1.example.test", false},
           {"http://localhost@example.test/", "http", "example.test", false},
           {"http://127.0.0.1:80@example.test/", "http", "example.test", false},
           {"http://localhost.example.test/", "http", "localhost.example.test", false},
           {"https://example.test/", "https", "example.test", false},
       }) {
    std::optional<UrlParts> u = ParseUrl(c.url);
    // An assertion rather than an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(u) << c.url;
    EXPECT_EQ(u->scheme, c.scheme) << c.url;
    EXPECT_EQ(u->host, c.host) << c.url;
    EXPECT_EQ(IsLoopbackHost(u->host), c.loopback) << c.url;
  }
  EXPECT_FALSE(ParseUrl("not a url"));
}

struct RedirectCase {
  std::string from, to;
  bool followed;
};

// Where a posted form may be sent on: the host it was addressed to, never in the clear after https.
TEST(Urls, AFormFollowsRedirectsOnlyOnItsHostAndNeverToAWeakerScheme) {
  for (const RedirectCase& c : std::vector<RedirectCase>{
           {"https://fb.example.test/v1", "https://fb.example.test/v2", true},
           {"https://fb.example.test/v1", "https://FB.example.test:8443/v2", true},
           {"http://127.0.0.1:8080/v1", "https://127.0.0.1/v1", true},  // stronger is fine
           {"https://fb.example.test/v1", "http://fb.example.test/v1", false},
           {"https://fb.example.test/v1", "https://evil.example.test/v1", false},
           {"https://fb.example.test/v1", "https://fb.example.test.evil.test/v1", false},
           {"https://fb.example.test/v1", "https://fb.example.test@evil.test/v1", false},
           {"http://127.0.0.1:8080/v1", "http://localhost:8080/v1", false},
           {"https://fb.example.test/v1", "ftp://fb.example.test/v1", false},
           {"https://fb.example.test/v1", "not a url", false},
       })
    EXPECT_EQ(RefusedRedirect(c.from, c.to).empty(), c.followed) << c.from << " -> " << c.to;
}

TEST_F(HttpGet, RefusesOtherSchemesWithoutAnyRequest) {
  // The last entry has an accepted scheme but no host, so checking the prefix alone would let it
  // through.
  for (std::string url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url", "",
                          "http://"}) {
    EXPECT_FALSE(IsHttpUrl(url)) << url;
    EXPECT_EQ(GetToFile(url, dir.File("x"), limits).error, HttpError::BadUrl) << url;
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(Listing(dir.path()).empty());
  // The scheme is matched without regard to case.
  EXPECT_TRUE(IsHttpUrl("HTTPS://example.com/a?b=c"));
}

TEST_F(HttpGet, UnwritableFolderIsAFileError) {
  // The server would answer this request well, so the error can only come from the target: missing
  // parent folders are not created.
  HttpResult r = GetToFile(server.Url("/good"), dir.File("no/such/folder/x"), limits);
  EXPECT_EQ(r.error, HttpError::File);
}

TEST_F(HttpGet, CancelStopsATransferOffTheMainThread) {
  // Long enough that the transfer cannot end by its own time-out before the cancellation is seen.
  limits.timeoutSeconds = 60;
  std::string target = dir.File("c.bin");
  // The worker uses target and limits by reference, so both must outlive the job. The loop below
  // waits until the server has seen the request; cancelling earlier could stop the job before any
  // transfer had begun.
  HttpJob job([&](const CancelFlag& cancel) { return GetToFile(server.Url("/slow"), target, limits, &cancel); });
  while (server.Hits("/slow") == 0) std::this_thread::yield();
  job.Cancel();
  // Wait blocks until the worker has finished, so done() must be true afterwards and the folder
  // can be listed without racing the worker.
  EXPECT_EQ(job.Wait().error, HttpError::Cancelled);
  EXPECT_TRUE(job.done());
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST(HttpPost, FormArrivesInOrderEscapedAndTheAnswerIsKept) {
  test::HttpServer server;
  server.Handle("/help_upload/v1", [](const test::HttpServer::Request& req) {
    return Response::Ok(R"({"error_code":"0"})");
  });
  // The second value holds the characters that would break a form apart, and the third looks
  // escaped already.
  FormFields fields{{"feedback_id", "0"}, {"content", "a b&c=d\n星"}, {"common_code", "x%2By"}};
  HttpResult r = PostForm(server.Url("/help_upload/v1"), fields);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.body, R"({"error_code":"0"})");
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].Header("content-type"), "application/x-www-form-urlencoded");
  // A space becomes +, & becomes %26, = becomes %3D, and the star becomes its three UTF-8 bytes.
  // The percent sign is escaped too, so x%2By is sent as x%252By and decodes to the text the
  // caller gave, not to x+y.
  EXPECT_EQ(reqs[0].body, "feedback_id=0&content=a+b%26c%3Dd%0A%E6%98%9F&common_code=x%252By");
}

TEST(HttpPost, ErrorStatusKeepsTheBodyAndCapsIt) {
  test::HttpServer server;
  server.Serve("/bad", Response::Answer(500, "broken"));
  server.Serve("/huge", Response::Ok(std::string(5000, 'h')));
  HttpLimits small;
  small.maxBytes = 100;
  HttpResult r = PostForm(server.Url("/bad"), {{"a", "1"}});
  EXPECT_EQ(r.error, HttpError::Status);
  EXPECT_EQ(r.status, 500);
  // Unlike a download to a file, a post keeps the body of an error answer, so the caller can read
  // the server's explanation.
  EXPECT_EQ(r.body, "broken");
  // 5000 bytes against a cap of 100: the size limit applies to answers held in memory as well,
  // even for a form without fields.
  EXPECT_EQ(PostForm(server.Url("/huge"), {}, small).error, HttpError::TooLarge);
}

}  // namespace
}  // namespace tr::net
