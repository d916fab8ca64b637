/*
 * Runs HTTP transfers through libcurl: downloads into a file, form POSTs answered in memory, and
 * jobs that run given work on their own thread. Both transfers check the address, set up a fresh
 * handle, collect data through callbacks sharing one Sink, and let Finish turn the libcurl code
 * into an HttpResult. A download takes its final name only after its checksum, sync and content
 * check pass.
 */
#include "engine/net/http.h"

#include "engine/net/crypto.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tr::net {

namespace {

// GetToFile and PostForm get here through IsHttpUrl, so libcurl is initialised before they create
// a handle, even when several jobs start together.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Easy {
  CURL* h;
  char error[CURL_ERROR_SIZE] = {};
  Easy() : h(curl_easy_init()) {}
  ~Easy() {
    if (h) curl_easy_cleanup(h);
  }
};

// What a transfer's callbacks see.
struct Sink {
  const HttpLimits* limits = nullptr;
  const CancelFlag* cancel = nullptr;
  int fd = -1;             // GET: the temporary file
  std::string* body = nullptr;  // POST: the answer
  Md5Stream md5;
  int64_t bytes = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  int writeErrno = 0;
};

// Returning anything but the offered length makes libcurl stop with CURLE_WRITE_ERROR; tooLarge
// and writeFailed then tell Finish the cause.
size_t OnWrite(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  size_t len = size * n;
  // Checked before anything is stored, and reaching the limit exactly is allowed: with maxBytes
  // 100 and 90 received, a piece of 10 passes and one of 11 is refused.
  if (s->bytes + int64_t(len) > s->limits->maxBytes) {
    s->tooLarge = true;
    return 0;  // abort: the server did not announce the size, or lied about it
  }
  if (s->fd >= 0) {
    size_t off = 0;
    while (off < len) {
      ssize_t w = ::write(s->fd, data + off, len - off);
      if (w < 0) {
        if (errno == EINTR) continue;
        s->writeFailed = true;
        s->writeErrno = errno;
        return 0;
      }
      off += size_t(w);
    }
    s->md5.Update(data, len);
  } else if (s->body) {
    s->body->append(data, len);
  }
  s->bytes += int64_t(len);
  return len;
}

// A nonzero answer aborts the transfer, which Finish reports as Cancelled. With a null flag the
// transfer cannot be cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<Sink*>(user);
  return s->cancel && s->cancel->load() ? 1 : 0;
}

void Setup(Easy& e, const std::string& url, const HttpLimits& limits, Sink& sink) {
  CURL* h = e.h;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, e.error);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "TumbleRally/1.0");
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limits.timeoutSeconds * 1000));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutSeconds * 1000));
  // Both values must be positive, or the stall check is not set. Seconds are rounded: 2.5 gives 3,
  // while 0.2 would give 0 and is raised to 1.
  if (limits.lowSpeedBytesPerSecond > 0 && limits.lowSpeedSeconds > 0) {
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    // libcurl counts whole seconds; a fraction still gets one.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(limits.lowSpeedSeconds + 0.5)));
  }
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
}

HttpResult Finish(Easy& e, CURLcode rc, const Sink& sink) {
  HttpResult r;
  curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &r.status);
  r.bytes = sink.bytes;
  std::string detail = e.error[0] ? e.error : curl_easy_strerror(rc);
  switch (rc) {
    case CURLE_OK:
      // Without CURLOPT_FAILONERROR, as in PostForm, a 404 still ends in CURLE_OK and becomes an
      // error here. A 3xx is left without one, which PostForm's redirect loop relies on.
      if (r.status >= 400) {
        r.error = HttpError::Status;
        r.message = "HTTP status " + std::to_string(r.status);
      }
      return r;
    case CURLE_HTTP_RETURNED_ERROR:
      r.error = HttpError::Status;
      r.message = "HTTP status " + std::to_string(r.status);
      return r;
    case CURLE_OPERATION_TIMEDOUT: r.error = HttpError::Timeout; break;
    case CURLE_FILESIZE_EXCEEDED: r.error = HttpError::TooLarge; break;
    case CURLE_WRITE_ERROR:
      r.error = sink.tooLarge ? HttpError::TooLarge : HttpError::File;
      if (sink.writeFailed) detail = std::strerror(sink.writeErrno);
      break;
    case CURLE_ABORTED_BY_CALLBACK: r.error = HttpError::Cancelled; break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: r.error = HttpError::BadUrl; break;
    default: r.error = HttpError::Network; break;
  }
  if (r.error == HttpError::TooLarge) detail = "larger than " + std::to_string(sink.limits->maxBytes) + " bytes";
  r.message = detail;
  return r;
}

// The temporary file and folder are synced so a rename never publishes a file whose bytes are
// still only in the page cache.
bool SyncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

const char* HttpErrorName(HttpError e) {
  switch (e) {
    case HttpError::None: return "none";
    case HttpError::BadUrl: return "bad address";
    case HttpError::Network: return "network";
    case HttpError::Timeout: return "time-out";
    case HttpError::Status: return "error status";
    case HttpError::TooLarge: return "too large";
    case HttpError::Cancelled: return "cancelled";
    case HttpError::Checksum: return "checksum";
    case HttpError::Content: return "bad content";
    case HttpError::File: return "file";
  }
  return "?";
}

std::string EncodeForm(const FormFields& fields) {
  std::string out;
  for (auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    out += UrlEscape(k);
    out += '=';
    out += UrlEscape(v);
  }
  return out;
}

bool IsHttpUrl(const std::string& url) {
  GlobalInit();
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = false;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK)
      ok = (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0) && host[0];
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return ok;
}

std::optional<UrlParts> ParseUrl(const std::string& url) {
  GlobalInit();
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<UrlParts> out;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      out = UrlParts{scheme, host};
      // Case carries no meaning in a scheme or host, and RefusedRedirect compares them as plain
      // strings. The cast keeps negative chars out of tolower.
      for (std::string* part : {&out->scheme, &out->host})
        for (char& c : *part) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return out;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 in the four-number form only: libcurl has already normalised other spellings.
  unsigned a, b, c, d;
  // Takes any character after the fourth number, which makes sscanf return 5 and fail the test.
  // Signs and spaces, which %u accepts, are caught by the digits-and-dots check.
  char tail;
  if (std::sscanf(host.c_str(), "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &tail) != 4) return false;
  return a == 127 && b < 256 && c < 256 && d < 256 &&
         host.find_first_not_of("0123456789.") == std::string::npos;
}

// Returns the reason to refuse, or an empty string when the redirect may be followed. Going from
// http to https on the same host passes.
std::string RefusedRedirect(const std::string& from, const std::string& to) {
  const std::optional<UrlParts> a = ParseUrl(from), b = ParseUrl(to);
  if (!b || (b->scheme != "http" && b->scheme != "https")) return "redirect to a non-http address";
  if (!a || b->host != a->host) return "redirect to another host (" + b->host + ")";
  if (a->scheme == "https" && b->scheme != "https") return "redirect from https to plain http";
  return "";
}

// Whatever is at path stays untouched until the rename, so a failed download keeps the older file.
// An empty expectedMd5 or check skips that test; expectedMd5 must be lower case, as the comparison
// is exact.
HttpResult GetToFile(const std::string& url, const std::string& path, const HttpLimits& limits,
                     const CancelFlag* cancel, const std::string& expectedMd5, const BodyCheck& check) {
  namespace fs = std::filesystem;
  HttpResult r;
  if (!IsHttpUrl(url)) {
    r.error = HttpError::BadUrl;
    r.message = "not an http or https address";
    return r;
  }
  // Placed beside path so the rename stays within one file system and replaces the target in a
  // single step. mkstemp fills in the X's in place, so the real name is known only afterwards.
  std::string tmpl = path + ".part-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    r.error = HttpError::File;
    r.message = "cannot create " + tmpl + ": " + std::strerror(errno);
    return r;
  }
  const std::string tmp = tmpl;
  // Shared by the error returns once the file exists. fd is -1 after closing, so the number is not
  // closed twice, when another thread may already have reused it. The error_code keeps a failed
  // removal from throwing.
  auto discard = [&] {
    if (fd >= 0) ::close(fd);
    fd = -1;
    std::error_code ec;
    fs::remove(tmp, ec);
  };

  Easy e;
  if (!e.h) {
    discard();
    r.error = HttpError::Network;
    r.message = "libcurl could not start a transfer";
    return r;
  }
  Sink sink;
  sink.limits = &limits;
  sink.cancel = cancel;
  sink.fd = fd;
  Setup(e, url, limits, sink);
  curl_easy_setopt(e.h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e.h, CURLOPT_FAILONERROR, 1L);
  r = Finish(e, curl_easy_perform(e.h), sink);
  if (!r.ok()) {
    discard();
    return r;
  }
  if (!expectedMd5.empty()) {
    std::string got = sink.md5.FinishHex();
    if (got != expectedMd5) {
      discard();
      r.error = HttpError::Checksum;
      r.message = "MD5 " + got + ", expected " + expectedMd5;
      return r;
    }
  }
  bool synced = ::fsync(fd) == 0;
  // close stands left of && so that it runs even when fsync failed; the other way round the
  // descriptor would stay open.
  synced = ::close(fd) == 0 && synced;
  fd = -1;
  if (check) {
    std::string why = check(tmp);
    if (!why.empty()) {
      discard();
      r.error = HttpError::Content;
      r.message = why;
      return r;
    }
  }
  std::error_code ec;
  if (synced) fs::rename(tmp, path, ec);
  if (!synced || ec) {
    r.error = HttpError::File;
    r.message = "cannot store " + path + (ec ? ": " + ec.message() : std::string(": sync failed"));
    discard();
    return r;
  }
  // Makes the rename itself durable. The file already has its final name, so the outcome does not
  // change the result.
  SyncFolder(fs::path(path).parent_path());
  return r;
}

HttpResult PostForm(const std::string& url, const FormFields& fields, const HttpLimits& limits,
                    const CancelFlag* cancel) {
  HttpResult r;
  if (!IsHttpUrl(url)) {
    r.error = HttpError::BadUrl;
    r.message = "not an http or https address";
    return r;
  }
  Easy e;
  if (!e.h) {
    r.error = HttpError::Network;
    r.message = "libcurl could not start a transfer";
    return r;
  }
  std::string answer;
  Sink sink;
  sink.limits = &limits;
  sink.cancel = cancel;
  sink.body = &answer;
  Setup(e, url, limits, sink);
  std::string body = EncodeForm(fields);
  curl_easy_setopt(e.h, CURLOPT_POST, 1L);
  // libcurl keeps this pointer instead of copying the bytes, so body must live unchanged through
  // every pass of the loop below.
  curl_easy_setopt(e.h, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(e.h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  // Redirects are looked at here, one by one: libcurl would follow one to any host. A followed
  // one stays a POST.
  curl_easy_setopt(e.h, CURLOPT_FOLLOWLOCATION, 0L);
  std::string current = url;
  // hops counts the redirects already followed: with maxRedirects 2, passes 0 and 1 may go on, and
  // a redirect answered on pass 2 is refused.
  for (int hops = 0;; ++hops) {
    answer.clear();
    sink.bytes = 0;
    r = Finish(e, curl_easy_perform(e.h), sink);
    char* next = nullptr;
    if (!r.ok() || r.status < 300 || r.status >= 400 ||
        curl_easy_getinfo(e.h, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
      break;
    // Copied because the string belongs to the handle and may be gone once the next transfer
    // starts.
    const std::string target = next;
    // Each target is compared with the first address, not the previous hop, so a chain cannot
    // leave the host or https step by step.
    std::string refused = hops >= limits.maxRedirects
                              ? "more than " + std::to_string(limits.maxRedirects) + " redirects"
                              : RefusedRedirect(url, target);
    if (!refused.empty()) {
      r.error = HttpError::BadUrl;
      r.message = refused + ": " + target;
      break;
    }
    current = target;
    curl_easy_setopt(e.h, CURLOPT_URL, current.c_str());
  }
  r.body = std::move(answer);
  return r;
}

HttpJob::HttpJob(Work work) {
  thread_ = std::thread([this, work = std::move(work)] {
    HttpResult r;
    try {
      r = work(cancel_);
    } catch (const std::exception& ex) {
      r.error = HttpError::Network;
      r.message = ex.what();
    }
    result_ = std::move(r);
    // Stored after result_ with release order, so a thread that reads true with an acquire load
    // also sees the finished result.
    done_.store(true, std::memory_order_release);
  });
}

// Blocks until the work returns. The flag is only a request: GetToFile and PostForm heed it when
// it is passed to them, other work must test it itself.
HttpJob::~HttpJob() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

// Waits without cancelling. The join makes result_ visible to the caller, and a later call returns
// the same result at once.
const HttpResult& HttpJob::Wait() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

}  // namespace tr::net
