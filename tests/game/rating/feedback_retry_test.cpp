// Feedback kept from a failed send, on the real game scene: the scene's start sends it once,
// and whether that try lands or not, it is not kept again.
#include "game/rating/feedback_upload.h"
#include "tests/game/track/field_manager_fixture.h"
#include "tests/support/http_server.h"

#include <thread>

namespace tr::test {
namespace {

class FeedbackRetryWorld : public RaceWorld {
 protected:
  // Frames until the service has heard `hits` posts or a few seconds have passed.
  void UntilHits(int hits) {
    for (int i = 0; i < 400 && server.Hits("/help_upload/v1") < hits; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Seconds(0.2);  // the answer is read on the main thread
  }
  HttpServer server;
};

TEST_F(FeedbackRetryWorld, KeptFeedbackGetsOneMoreTryAsTheGameStarts) {
  struct Case {
    HttpServer::Response answer;
    const char* what;
  };
  for (const Case& c : {Case{HttpServer::Response::Ok(R"({"log_id":"7","error_code":"0","error_msg":""})"), "accepted"},
                        Case{HttpServer::Response::Answer(503, "down"), "down again"}}) {
    SCOPED_TRACE(c.what);
    server.Serve("/help_upload/v1", c.answer);
    const int before = server.Hits("/help_upload/v1");
    Prefs::SetString(FeedbackUpload::kEndpointSetting, server.Url("/"));
    Prefs::SetString(FeedbackUpload::kTestEndpointSetting, server.Url("/"));
    FeedbackUpload::KeepForLater({"", "Night tracks", 3, 7});
    LoadGame();
    UntilHits(before + 1);
    ASSERT_EQ(server.Hits("/help_upload/v1"), before + 1);
    EXPECT_NE(server.requests().back().body.find("Night+tracks"), std::string::npos);
    EXPECT_FALSE(Prefs::HasKey(FeedbackUpload::kKeptSetting));
    // The next start has nothing left to send.
    LoadGame();
    Seconds(1);
    EXPECT_EQ(server.Hits("/help_upload/v1"), before + 1);
  }
}

}  // namespace
}  // namespace tr::test
