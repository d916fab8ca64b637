// HTTP over libcurl: GET into a file and form POST, with time-outs, a size cap, cancellation and
// only http/https (redirects included, certificates checked). The calls block, so they run on a
// worker thread; HttpJob runs one off the main thread and is polled from there.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tr::net {

struct HttpLimits {
  double timeoutSeconds = 600;        // the whole transfer
  double connectTimeoutSeconds = 30;
  // A transfer slower than this many bytes a second for lowSpeedSeconds is a time-out: a silent
  // server must not hold a worker for the whole transfer time.
  long lowSpeedBytesPerSecond = 64;
  double lowSpeedSeconds = 30;
  int64_t maxBytes = 64ll << 20;      // bodies larger than this are refused
  int maxRedirects = 5;
};

enum class HttpError {
  None,
  BadUrl,       // not an http or https address (or a redirect to another scheme)
  Network,      // could not connect, connection lost, TLS failure
  Timeout,
  Status,       // the server answered with a status of 400 or more
  TooLarge,     // the size cap was reached
  Cancelled,
  Checksum,     // the body's MD5 is not the expected one
  Content,      // the body failed the caller's check (a picture that does not decode)
  File,         // the local file could not be written
};
const char* HttpErrorName(HttpError e);

struct HttpResult {
  HttpError error = HttpError::None;
  long status = 0;       // the final HTTP status, 0 when none arrived
  std::string message;   // what went wrong, for the log
  std::string body;      // PostForm only
  int64_t bytes = 0;     // body bytes received
  bool ok() const { return error == HttpError::None; }
};

// Set from any thread to stop a transfer; it ends with HttpError::Cancelled.
using CancelFlag = std::atomic<bool>;

// Form fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;
// application/x-www-form-urlencoded: name=value pairs joined with "&", both sides URL-escaped.
std::string EncodeForm(const FormFields& fields);

// Whether `url` is an http or https address libcurl would accept.
bool IsHttpUrl(const std::string& url);

// The scheme and host of an address as libcurl reads it (both lower case; an IPv6 host keeps its
// brackets); none when it is not a URL.
struct UrlParts {
  std::string scheme, host;
};
std::optional<UrlParts> ParseUrl(const std::string& url);
// Whether `host` (as ParseUrl gives it) is this machine: localhost, 127.0.0.0/8 or [::1].
bool IsLoopbackHost(const std::string& host);

// Why a form posted to `from` must not follow a redirect to `to` (another host, a weaker scheme,
// not http at all); empty when it may.
std::string RefusedRedirect(const std::string& from, const std::string& to);

// Looks at a downloaded body in its temporary file before it replaces the target: empty when
// it is good, otherwise what is wrong with it.
using BodyCheck = std::function<std::string(const std::string& path)>;

// GET `url` into `path`. The body goes to a temporary file beside it that is synced and renamed
// over `path` only once complete (and, when `expectedMd5` is given, only when it matches, and
// when `check` is given, only when it passes); on any failure the temporary file is removed and
// `path` is left as it was.
HttpResult GetToFile(const std::string& url, const std::string& path, const HttpLimits& limits = {},
                     const CancelFlag* cancel = nullptr, const std::string& expectedMd5 = "",
                     const BodyCheck& check = {});

// POST the fields as a form and keep the answer's body (capped by limits.maxBytes). Redirects
// are followed only on the same host and never from https to http: the form must not be sent
// anywhere but where it was addressed, nor in the clear.
HttpResult PostForm(const std::string& url, const FormFields& fields, const HttpLimits& limits = {},
                    const CancelFlag* cancel = nullptr);

// One request on its own thread. Poll done() from the main thread, then take result().
// Destroying the job cancels the transfer and waits for the thread.
class HttpJob {
 public:
  using Work = std::function<HttpResult(const CancelFlag& cancel)>;
  explicit HttpJob(Work work);
  ~HttpJob();
  HttpJob(const HttpJob&) = delete;
  HttpJob& operator=(const HttpJob&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  void Cancel() { cancel_ = true; }
  // Valid once done().
  const HttpResult& result() const { return result_; }
  // Blocks until the request ends (tests and shutdown).
  const HttpResult& Wait();

 private:
  CancelFlag cancel_{false};
  std::atomic<bool> done_{false};
  HttpResult result_;
  std::thread thread_;
};

}  // namespace tr::net
