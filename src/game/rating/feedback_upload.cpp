/*
 * Sends a player's feedback to the configured service and reports how it went. Send builds the
 * address, parameters and form on the calling thread and gives the job its own copies; Poll,
 * called each frame, turns the finished job's result into a FeedbackOutcome and hands it to the
 * caller. One upload runs at a time per object. KeepForLater and TakeKept work apart from this,
 * holding a single unsent feedback in the settings.
 */
#include "game/rating/feedback_upload.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/storage/prefs.h"


#include <ctime>

namespace tr {

namespace {

// https anywhere; plain http only to this machine (a local test service).
// The host is compared as libcurl parses it: a text prefix would let "127.0.0.1.example.test"
// or "localhost@example.test" pass for this machine.
bool SafeEndpoint(const std::string& url) {
  if (!net::IsHttpUrl(url)) return false;
  std::optional<net::UrlParts> u = net::ParseUrl(url);
  if (!u) return false;
  if (u->scheme == "https") return true;
  return u->scheme == "http" && net::IsLoopbackHost(u->host);
}

// Integers are accepted as well as text, so an error_code of 0 or "0" gives the same "0" that
// accepted() compares with; missing and null both give an empty string.
std::string Field(const nlohmann::json& j, const char* key, const std::string& text) {
  if (!j.contains(key) || j[key].is_null()) return "";
  if (j[key].is_string()) return j[key].get<std::string>();
  if (j[key].is_number_integer()) return std::to_string(j[key].get<long long>());
  ThrowDataError("feedback answer", text, std::string("/") + key, "expected text");
}

}  // namespace

std::string FeedbackUpload::Content(const std::string& suggestion, int score) {
  return suggestion + "\n用户评价星级:" + std::to_string(score);
}

net::FormFields FeedbackUpload::BuildForm(const std::string& email, const std::string& content,
                                          const std::string& commonCode, int64_t requestTime) {
  net::FormFields f;
  f.emplace_back("feedback_id", "0");
  if (!email.empty()) f.emplace_back("email", email);
  f.emplace_back("contact_way", email);
  f.emplace_back("content", content);
  f.emplace_back("common_code", commonCode);
  f.emplace_back("request_time", std::to_string(requestTime));
  return f;
}

int64_t FeedbackUpload::RequestTime(std::chrono::system_clock::time_point now) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&t, &lt);
  // Adding the local offset, daylight saving included, shifts the UTC count to wall-clock time: at
  // UTC+8, 1000 becomes 29800.
  return int64_t(t) + lt.tm_gmtoff;
}

std::string FeedbackUpload::Endpoint() {
#ifdef NDEBUG
  std::string base = Prefs::GetString(kEndpointSetting, kDefaultEndpoint);
#else
  std::string base = Prefs::GetString(kTestEndpointSetting, kDefaultTestEndpoint);
#endif
  if (base.empty()) {
    log::Warn("feedback: no feedback service address is set; nothing is sent");
    return "";
  }
  // The base may end with a slash or not: both "/api" and "/api/" lead to "/api/help_upload/v1".
  // The check below sees the full address that will be posted to.
  if (base.back() != '/') base += '/';
  std::string url = base + kPath;
  if (!SafeEndpoint(url)) {
    log::Error("feedback: the endpoint setting is not an https address; nothing is sent");
    return "";
  }
  return url;
}

std::string FeedbackUpload::DesKey() { return Prefs::GetString(kKeySetting, kDefaultKey); }

FeedbackResult FeedbackUpload::ParseAnswer(const std::string& body) {
  nlohmann::json j = ParseJson(body, "feedback answer");
  if (!j.is_object()) ThrowDataError("feedback answer", body, "", "expected an object");
  FeedbackResult r;
  r.log_id = Field(j, "log_id", body);
  r.error_code = Field(j, "error_code", body);
  r.error_msg = Field(j, "error_msg", body);
  // Only error_code is required, because without it acceptance cannot be told from refusal.
  if (r.error_code.empty()) ThrowDataError("feedback answer", body, "/error_code", "missing");
  return r;
}

void FeedbackUpload::KeepForLater(const Kept& k) {
  nlohmann::json j{{"email", k.email}, {"suggestion", k.suggestion}, {"score", k.score}, {"productID", k.productID}};
  Prefs::SetString(kKeptSetting, j.dump());
}

std::optional<FeedbackUpload::Kept> FeedbackUpload::TakeKept() {
  if (!Prefs::HasKey(kKeptSetting)) return std::nullopt;
  std::string text = Prefs::GetString(kKeptSetting);
  // Removed before it is parsed, so a damaged entry is not met again at the next start and a good
  // one is handed out once.
  Prefs::DeleteKey(kKeptSetting);
  try {
    nlohmann::json j = ParseJson(text, kKeptSetting);
    Kept k;
    k.email = j.at("email").get<std::string>();
    k.suggestion = j.at("suggestion").get<std::string>();
    k.score = j.at("score").get<int>();
    k.productID = j.at("productID").get<int>();
    return k;
  } catch (const std::exception& e) {
    log::Warn("feedback: the kept feedback cannot be read ({}); dropped", e.what());
    return std::nullopt;
  }
}

void FeedbackUpload::Send(const std::string& email, const std::string& suggestion, int score, int productID,
                          std::function<void(const FeedbackOutcome&)> done) {
  // The done of a dropped call does not run, so callers that need an outcome check busy() first.
  if (job_) {
    log::Warn("feedback: an upload is under way; this one is dropped");
    return;
  }
  done_ = std::move(done);
  std::string url = Endpoint();
  std::string code = FeedbackParamUtil::Encrypted(FeedbackParamUtil::Collect(productID), DesKey());
  net::FormFields form = BuildForm(email, Content(suggestion, score), code, RequestTime());
  net::HttpLimits l = limits;
  job_ = std::make_unique<net::HttpJob>([url, form = std::move(form), l](const net::CancelFlag& cancel) {
    // A missing address still goes through a job, so the caller hears of it from Poll like other
    // failures and not in the middle of Send.
    if (url.empty()) {
      net::HttpResult r;
      r.error = net::HttpError::BadUrl;
      r.message = "no usable endpoint";
      return r;
    }
    return net::PostForm(url, form, l, &cancel);
  });
}

void FeedbackUpload::Poll() {
  if (!job_ || !job_->done()) return;
  net::HttpResult r = job_->result();
  job_.reset();
  FeedbackOutcome out;
  if (!r.ok()) {
    out.error = std::string(net::HttpErrorName(r.error)) + ": " + r.message;
  } else {
    try {
      out.result = ParseAnswer(r.body);
      out.delivered = true;
      // A refusal sets both delivered and error, so a caller has to ask accepted() as well as
      // delivered.
      if (!out.result.accepted())
        out.error = "refused (" + out.result.error_code + "): " + out.result.error_msg;
    } catch (const DataError& e) {
      out.error = e.what();
    }
  }
  if (!out.error.empty()) log::Warn("feedback upload failed: {}", out.error);
  else log::Info("feedback uploaded (log id {})", out.result.log_id);
  // By now job_ is cleared, and done_ is moved out before the call, so the callback may start
  // another Send on this object without its new callback being wiped.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(out);
}

}  // namespace tr
