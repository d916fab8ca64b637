// The rating panel in a scene: one panel at a time, the slide in, like opens the store page,
// dislike turns it into the form, the form posted with stars and e-mail, closing in every case,
// the missing product id, the keyboard lift, the text field and when the panel is offered.
#include "engine/render/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"
#include "game/promo/register.h"
#include "game/rating/rate_panel.h"
#include "tests/game/promo/promo_world.h"

#include <gmock/gmock.h>

#include <thread>

namespace tr::test {
namespace {

using ::testing::ElementsAre;

// Runs the real panel in a scene against a loopback service. Show() opens it and records its
// callbacks, Frames() moves the game's time, and UntilClosed() also gives the network thread real
// time to finish.
class RatePanelView : public PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    // The component types are registered before a test calls ShowPanel(), which needs them to
    // build the panel.
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterPromoComponents();
    StartHost();
    Prefs::SetString(FeedbackUpload::kEndpointSetting, server.Url("/"));
    Prefs::SetString(FeedbackUpload::kTestEndpointSetting, server.Url("/"));
    server.Serve("/help_upload/v1", HttpServer::Response::Ok(R"({"log_id":"5","error_code":"0","error_msg":""})"));
  }
  void Show() {
    ASSERT_TRUE(RatePanelController::ShowPanel([this] { calls.push_back("like"); },
                                               [this] { calls.push_back("dislike"); },
                                               [this](const std::string& c) { sent = c; },
                                               [this](RatePanelType t) { closed = t; }));
    // The one frame lets the panel start before a test touches its parts. It also leaves the panel
    // in the middle of its slide, so a test that needs it at rest runs Frames(0.5f) next.
    SceneManager::RunFrame(0.02f);
    panel = SceneManager::current()->FindObjectOfType<RatePanelController>();
    ASSERT_NE(panel, nullptr);
  }
  void Frames(float seconds) {
    // Steps of 0.02 s without any waiting, so half a second of game time is about 25 frames and
    // passes almost at once.
    for (float t = 0; t < seconds; t += 0.02f) SceneManager::RunFrame(0.02f);
  }
  // Until the panel is gone (the POST runs on its own thread).
  void UntilClosed() {
    // The sleep matters because RunFrame() moves game time only, while the answer needs real time.
    // After 500 rounds the wait gives up and the checks that follow report the panel still open.
    for (int i = 0; i < 500 && RatePanelController::isShowing(); ++i) {
      SceneManager::RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One frame more after the panel stops showing; the tests then expect to find no panel object
    // left in the scene.
    SceneManager::RunFrame(0.02f);
  }
  float BackgroundY() { return panel->BackgroundPanel->anchoredPosition().y; }

  // The scene owns the panel, so this pointer must not be used once the panel has closed. The
  // optionals below tell a callback that never ran from one that ran with an empty or zero value.
  RatePanelController* panel = nullptr;
  std::vector<std::string> calls;
  std::optional<std::string> sent;
  std::optional<RatePanelType> closed;
};

TEST_F(RatePanelView, SlidesInOnTheRatingPageAndIgnoresASecondShow) {
  Show();
  EXPECT_TRUE(panel->RatePanel->activeSelf());
  EXPECT_FALSE(panel->Suggestion->activeSelf());
  float h = panel->BackgroundPanel->size().y;
  // After a single frame the background is on its way: above its hidden place at -h, but still
  // below 0.
  EXPECT_LT(BackgroundY(), 0);
  EXPECT_GT(BackgroundY(), -h);
  EXPECT_FALSE(RatePanelController::ShowPanel(nullptr, nullptr, nullptr, nullptr));
  Frames(0.5f);
  // The resting place is the panel's own height value and not 0.
  EXPECT_FLOAT_EQ(BackgroundY(), panel->height);
  EXPECT_FALSE(panel->sliding());
  EXPECT_EQ(SceneManager::current()->FindObjectsOfType<RatePanelController>().size(), 1u);
}

TEST_F(RatePanelView, LikeOpensTheStorePageAndCloses) {
  Show();
  Frames(0.5f);
  ASSERT_TRUE(panel->LikeButton->Click());
  EXPECT_THAT(calls, ElementsAre("like"));
  UntilClosed();
  // The close callback names the page that was open at the end, here the rating page because the
  // form was never reached.
  EXPECT_EQ(closed, RatePanelType::RatePanel);
  EXPECT_EQ(SceneManager::current()->FindObjectOfType<RatePanelController>(), nullptr);
  auto links = platform::Host::openedLinks();
  ASSERT_FALSE(links.empty());
  EXPECT_THAT(links.back(), ::testing::HasSubstr("details?id=com.tumblerally.game"));
  // Closing has to clear the mark that blocks a second panel. The four nulls also show that a
  // caller may leave out the callbacks.
  EXPECT_TRUE(RatePanelController::ShowPanel(nullptr, nullptr, nullptr, nullptr));  // open again later
}

TEST_F(RatePanelView, DislikeTurnsIntoTheFormThatPostsStarsAndLeavesOutAnEmptyEmail) {
  Show();
  Frames(0.5f);
  ASSERT_TRUE(panel->DisLikeButton->Click());
  // One second covers the change of page, after which the panel rests at the same height as
  // before.
  Frames(1.0f);
  EXPECT_THAT(calls, ElementsAre("dislike"));
  EXPECT_EQ(panel->type(), RatePanelType::Suggestion);
  EXPECT_FALSE(panel->RatePanel->activeSelf());
  EXPECT_TRUE(panel->Suggestion->activeSelf());
  EXPECT_FLOAT_EQ(BackgroundY(), panel->height);

  auto* stars = StarsController::Instance;
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(stars->stars.size(), 5u);
  // Indexes count from zero: tapping 4 lights five stars, then tapping 1 leaves two. Star 1 is
  // therefore the last full one and star 2 the first empty one.
  ASSERT_TRUE(stars->stars[4]->gameObject()->GetComponent<ui::Button>()->Click());
  ASSERT_TRUE(stars->stars[1]->gameObject()->GetComponent<ui::Button>()->Click());
  EXPECT_EQ(stars->Score(), 2);
  EXPECT_EQ(stars->stars[1]->spriteName(), "star");
  EXPECT_EQ(stars->stars[2]->spriteName(), "star_empty");

  // Forwarded text goes to the field that has the focus, so the field must be clicked before
  // anything is typed.
  ASSERT_TRUE(panel->SuggestionText->gameObject()->GetComponent<ui::Button>()->Click());
  TextField::ForwardTextInput("More tracks");
  ASSERT_TRUE(panel->SendButton->Click());
  UntilClosed();
  ASSERT_EQ(server.Hits("/help_upload/v1"), 1);
  std::string body = server.requests().back().body;
  EXPECT_EQ(body.find("email="), std::string::npos);
  // The '&' right after "contact_way=" proves that the value is empty and not merely that the
  // field is there.
  EXPECT_NE(body.find("contact_way=&"), std::string::npos);
  // The callback gets the complete content with its star line, the same text the form carries, and
  // not just what the player typed.
  std::string content = std::string("More tracks\n用户评价星级:") + "2";
  EXPECT_EQ(sent, content);
  EXPECT_EQ(closed, RatePanelType::Suggestion);
  EXPECT_FALSE(RatePanelController::isShowing());
}

// A post that fails, or no service address at all: the player reads that the feedback did not
// go, it is kept for one later try, and the panel closes after the note.
TEST_F(RatePanelView, FeedbackThatCannotBeSentIsToldAndKept) {
  // The order of the two rounds matters: the second deletes both addresses and nothing sets them
  // again.
  for (bool addressSet : {true, false}) {
    SCOPED_TRACE(addressSet ? "the service fails" : "no address set");
    server.Serve("/help_upload/v1", HttpServer::Response::Answer(500, "down"));
    if (!addressSet) {
      Prefs::DeleteKey(FeedbackUpload::kEndpointSetting);
      Prefs::DeleteKey(FeedbackUpload::kTestEndpointSetting);
    }
    // The server's count runs on through both rounds, so the difference is what tells one post
    // from none.
    const int hitsBefore = server.Hits("/help_upload/v1");
    closed.reset();
    Show();
    Frames(0.5f);
    panel->DisLikeButton->Click();
    Frames(1.0f);
    ASSERT_TRUE(panel->SuggestionText->gameObject()->GetComponent<ui::Button>()->Click());
    TextField::ForwardTextInput("Night tracks");
    panel->SendButton->Click();
    // The wait is for the note and not for the closing, since the panel stays open while the
    // player reads it.
    for (int i = 0; i < 500 && !panel->noticeShown(); ++i) {
      SceneManager::RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.Hits("/help_upload/v1") - hitsBefore, addressSet ? 1 : 0);
    ASSERT_TRUE(panel->noticeShown());
    EXPECT_TRUE(RatePanelController::isShowing());
    EXPECT_TRUE(panel->Notice->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->Notice->text, RatePanelController::kNotSentText);
    // With the button gone, the same feedback cannot be sent a second time while the note is up.
    EXPECT_FALSE(panel->SendButton->gameObject()->activeInHierarchy());
    auto kept = FeedbackUpload::TakeKept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->suggestion, "Night tracks");
    // TakeKept() removes the entry, so it is put back after the look. The last check of the round
    // can then show that closing the panel leaves it in place.
    FeedbackUpload::KeepForLater(*kept);
    // Half a second before the note's time is over the panel must still be there; UntilClosed()
    // then runs through the rest.
    Frames(RatePanelController::kNoticeSeconds - 0.5f);
    EXPECT_TRUE(RatePanelController::isShowing());
    UntilClosed();
    EXPECT_EQ(closed, RatePanelType::Suggestion);
    EXPECT_EQ(SceneManager::current()->FindObjectOfType<RatePanelController>(), nullptr);
    EXPECT_TRUE(Prefs::HasKey(FeedbackUpload::kKeptSetting));
  }
}

TEST_F(RatePanelView, DeliveredFeedbackKeepsNothing) {
  Show();
  Frames(0.5f);
  panel->DisLikeButton->Click();
  Frames(1.0f);
  // Nothing was typed and no star tapped, yet the form is posted: an empty suggestion is not held
  // back.
  panel->SendButton->Click();
  UntilClosed();
  EXPECT_EQ(server.Hits("/help_upload/v1"), 1);
  EXPECT_FALSE(Prefs::HasKey(FeedbackUpload::kKeptSetting));
}

TEST_F(RatePanelView, WithoutAProductIdThePanelNeverOpens) {
  // Show() is not used here because it runs a frame itself, which would be too late for changing
  // the id.
  ASSERT_TRUE(RatePanelController::ShowPanel(nullptr, nullptr, nullptr, [this](RatePanelType t) { closed = t; }));
  // Set before the panel's first frame, as a layout without the id would.
  SceneManager::current()->FindObjectOfType<RatePanelController>()->productID = 0;
  SceneManager::RunFrame(0.02f);
  SceneManager::RunFrame(0.02f);
  EXPECT_FALSE(RatePanelController::isShowing());
  // The caller still hears that the panel closed, so code waiting for that callback goes on.
  EXPECT_EQ(closed, RatePanelType::RatePanel);
  EXPECT_EQ(SceneManager::current()->FindObjectOfType<RatePanelController>(), nullptr);
}

TEST_F(RatePanelView, TheFormRisesAboveTheKeyboardAndSettlesWhenTheEditEnds) {
  Show();
  Frames(0.5f);
  panel->DisLikeButton->Click();
  Frames(1.0f);
  TextField::keyboardHeight = 300;
  panel->EmailText->Focus();
  // The lift comes with a delay: 0.3 s after the focus the background is at 0, and by 0.7 s it
  // stands at the keyboard's 300 plus 800, which is 1100.
  Frames(0.3f);
  EXPECT_FLOAT_EQ(BackgroundY(), 0);  // waits for the keyboard to come up
  Frames(0.4f);
  EXPECT_FLOAT_EQ(BackgroundY(), 300 + 800);
  TextField::ForwardKey(TextField::Key::Enter);  // one-line field: ends the edit
  SceneManager::RunFrame(0.02f);
  // A single frame is enough for the way back: the panel is set to its resting height at once,
  // without a slide.
  EXPECT_FLOAT_EQ(BackgroundY(), panel->height);
  EXPECT_EQ(TextField::Focused(), nullptr);
}

TEST_F(RatePanelView, OfferedOnceAfterTheThirdWin) {
  EXPECT_FALSE(RateOffer::OfferIfDue());
  EXPECT_FALSE(RateOffer::RaceWon());
  EXPECT_FALSE(RateOffer::RaceWon());
  EXPECT_FALSE(RateOffer::OfferIfDue());
  // RaceWon() answers true on the win that makes the offer due. Opening is left to OfferIfDue(),
  // so the caller chooses the moment.
  EXPECT_TRUE(RateOffer::RaceWon());
  EXPECT_FALSE(RatePanelController::isShowing()) << "the win only makes it due";
  EXPECT_TRUE(RateOffer::OfferIfDue());
  EXPECT_TRUE(RatePanelController::isShowing());
  EXPECT_FALSE(RateOffer::OfferIfDue()) << "one at a time";
  SceneManager::RunFrame(0.02f);
  SceneManager::current()->FindObjectOfType<RatePanelController>()->Close();
  Frames(1.0f);
  ASSERT_FALSE(RatePanelController::isShowing());
  // Five more wins would pass the mark of three again if the count simply started over. The stored
  // shown key is what keeps the offer from returning.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(RateOffer::RaceWon());
  EXPECT_FALSE(RateOffer::OfferIfDue());
  EXPECT_EQ(Prefs::GetInt(RateOffer::kShownKey), 1);
}

// Typing into a field: code points, limits, line breaks and control characters.
TEST(TextFieldInput, EditsByCodePoint) {
  struct Case {
    const char* name;
    bool multiLine;
    int limit;
    std::vector<std::string> typed;  // "\b" is a backspace
    std::string expected;
  };
  // A limit of 0 means no limit. Each 星 takes three bytes in UTF-8, so the limit of 3 keeps nine
  // of the twelve bytes typed, and one backspace has to remove three bytes to leave "a".
  const Case cases[] = {
      {"plain", false, 0, {"ab", "c"}, "abc"},
      {"backspace removes a whole character", false, 0, {"a星", "\b"}, "a"},
      {"backspace on empty", false, 0, {"\b", "x"}, "x"},
      {"limit counts code points", false, 3, {"星星星星"}, "星星星"},
      {"control characters dropped", false, 0, {"a\tb\x01"}, "ab"},
      {"line break only when multi-line", true, 0, {"a\nb"}, "a\nb"},
      {"line break dropped on one line", false, 0, {"a\nb"}, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextField f;
    f.multiLine = c.multiLine;
    f.characterLimit = c.limit;
    f.Focus();
    for (const std::string& t : c.typed) {
      if (t == "\b") TextField::ForwardKey(TextField::Key::Backspace);
      else TextField::ForwardTextInput(t);
    }
    EXPECT_EQ(f.text(), c.expected);
    // The focus is shared by all fields and f ends with this round, so the edit is ended before f
    // is destroyed.
    f.EndEdit();
  }
  TextField::ForwardTextInput("nobody listens");  // no focused field: ignored
  EXPECT_EQ(TextField::Focused(), nullptr);
}

}  // namespace
}  // namespace tr::test
