// The feedback upload: the form (fields in a fixed order, the encrypted parameter block), its
// POST off the main thread, and the service's answer. The key and the two endpoints are
// settings; neither the key nor the form is ever written to the log.
#pragma once
#include "engine/net/http.h"
#include "game/rating/feedback_param_util.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tr {

struct FeedbackResult {
  std::string log_id, error_code, error_msg;
  bool accepted() const { return error_code == "0"; }
};

struct FeedbackOutcome {
  bool delivered = false;  // an answer that could be read arrived
  FeedbackResult result;
  std::string error;       // what went wrong otherwise
};

class FeedbackUpload {
 public:
  static constexpr const char* kKeySetting = "feedback_des_key";
  static constexpr const char* kEndpointSetting = "feedback_endpoint";
  static constexpr const char* kTestEndpointSetting = "feedback_test_endpoint";
  // The service's agreed key, kept as the setting's default so a store can replace it.
  static constexpr const char* kDefaultKey = "m%t!e*q~";
  // No service address is built in: a store sets it, and without one nothing is sent (the player
  // is told, and the feedback kept for a later try).
  static constexpr const char* kDefaultEndpoint = "";
  static constexpr const char* kDefaultTestEndpoint = "";
  static constexpr const char* kPath = "help_upload/v1";

  // The suggestion, then "\n用户评价星级:" and the star score.
  static std::string Content(const std::string& suggestion, int score);
  // "email" only when the e-mail is not empty; "contact_way" always.
  static net::FormFields BuildForm(const std::string& email, const std::string& content, const std::string& commonCode,
                                   int64_t requestTime);
  // Whole seconds from 1970-01-01 00:00 to the local wall-clock time now.
  static int64_t RequestTime(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
  // The release endpoint setting, or the test one in debug builds, with the service path added.
  // Empty when the setting is not an https address (http only to this machine).
  static std::string Endpoint();
  // The key setting, or the service's agreed key when none is stored; never logged.
  static std::string DesKey();
  // Reads the service's answer; throws DataError naming the field that is wrong.
  static FeedbackResult ParseAnswer(const std::string& body);

  // Feedback that could not be sent, kept in the settings store for one later try.
  struct Kept {
    std::string email, suggestion;
    int score = 0, productID = 0;
  };
  static constexpr const char* kKeptSetting = "feedback_kept";
  static void KeepForLater(const Kept& kept);
  // The kept feedback, forgotten as it is taken; none when there is none (or it was damaged).
  static std::optional<Kept> TakeKept();

  // Starts the POST. `done` runs on the main thread from Poll, once, with the outcome.
  void Send(const std::string& email, const std::string& suggestion, int score, int productID,
            std::function<void(const FeedbackOutcome&)> done);
  // Each frame on the main thread: delivers the outcome once the POST has ended.
  void Poll();
  bool busy() const { return job_ != nullptr; }

  net::HttpLimits limits{.timeoutSeconds = 30, .connectTimeoutSeconds = 15, .maxBytes = 64 << 10, .maxRedirects = 3};

 private:
  std::unique_ptr<net::HttpJob> job_;
  std::function<void(const FeedbackOutcome&)> done_;
};

}  // namespace tr
