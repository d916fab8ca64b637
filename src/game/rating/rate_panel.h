// The rating panel: a page asking whether the player likes the game (like opens the store
// page, dislike turns it into the suggestion form), the form with its e-mail field and five
// stars, posted to the feedback service; and the rule that decides when the panel is offered.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/rating/feedback_upload.h"
#include "game/rating/star_score.h"
#include "game/rating/text_field.h"

#include <functional>
#include <string>
#include <vector>

namespace tr {

enum class RatePanelType { RatePanel = 0, Suggestion = 1 };

class StarsController : public Component, public Singleton<StarsController> {
 public:
  static constexpr const char* kGraySprite = "Texture/star_gray";
  static constexpr const char* kYellowSprite = "Texture/star_yellow";

  std::vector<ui::Image*> stars;  // five, in order; each with a Button

  void Awake() override;
  // Star `index` (0 to 4) tapped: it and the stars before it turn yellow.
  void Click(int index);
  int Score() const { return score_.Score(); }

  static void Reflect(Fields<StarsController>& f) { f("stars", &StarsController::stars); }

 private:
  void Refresh();
  StarScore score_;
};

// Puts the panel's own pictures on its images, each only when the game has that sprite; the
// "Clicked" ones become the buttons' pressed pictures.
class ImageLoad : public Component {
 public:
  ui::Image *closeButton = nullptr, *likeButton = nullptr, *disLikeButton = nullptr, *likeFace = nullptr,
            *disLikeFace = nullptr, *externalBackground = nullptr, *internalBackground = nullptr,
            *suggestionInput = nullptr, *emailInput = nullptr, *titleBackground = nullptr;
  void Start() override;
  static void Reflect(Fields<ImageLoad>& f);
};

class RatePanelController : public Component {
 public:
  static constexpr const char* kResource = "UI/RateCanvas";
  static constexpr const char* kNoProductId = "请填写ProductID";

  using Callback = std::function<void()>;
  using SendCallback = std::function<void(const std::string& content)>;
  using CloseCallback = std::function<void(RatePanelType)>;

  // Instantiates the panel in the current scene unless one is showing. False when ignored.
  static bool ShowPanel(Callback onLike, Callback onDislike, SendCallback onSend, CloseCallback onClose);
  static bool isShowing() { return showing_; }
  static void ResetStatics();

  int productID = 0;
  std::string font;  // "Normal" or "Bold": applied to every text of the panel; empty keeps them
  float height = 0;  // the background's resting vertical position
  GameObject* RatePanel = nullptr;
  GameObject* Suggestion = nullptr;
  TextField* SuggestionText = nullptr;
  TextField* EmailText = nullptr;
  ui::Button *CloseButton = nullptr, *LikeButton = nullptr, *DisLikeButton = nullptr, *SendButton = nullptr;
  ui::RectTransform* BackgroundPanel = nullptr;
  // Tells the player the feedback could not be sent (hidden until then).
  ui::Text* Notice = nullptr;
  // How long that note stays before the panel closes by itself.
  static constexpr float kNoticeSeconds = 3.0f;
  static constexpr const char* kNotSentText =
      "Your feedback could not be sent right now. We will try again the next time you play.";

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  void OnLike();
  void OnDislike();
  void OnSend();
  void Close();

  RatePanelType type() const { return type_; }
  bool sliding() const { return slide_ != Slide::None; }
  bool failed() const { return failed_; }
  bool noticeShown() const { return noticeLeft_ >= 0; }
  FeedbackUpload& upload() { return upload_; }

  static void Reflect(Fields<RatePanelController>& f);

 private:
  enum class Slide { None, In, Out };
  void SlideIn(std::function<void()> then = nullptr);
  void SlideOut(std::function<void()> then);
  void SetY(float y);
  float Y();
  void EndEdit();

  static inline bool showing_ = false;
  static inline Callback onLike_, onDislike_;
  static inline SendCallback onSend_;
  static inline CloseCallback onClose_;

  RatePanelType type_ = RatePanelType::RatePanel;
  float backgroundHeight_ = 0, speed_ = 0;
  Slide slide_ = Slide::None;
  std::function<void()> then_;
  bool failed_ = false, closing_ = false;
  bool raisedForSuggestion_ = false, raisedForEmail_ = false;
  float raiseWait_ = -1, raiseTarget_ = 0;
  float noticeLeft_ = -1;
  FeedbackUpload upload_;
};

// Sends feedback kept from an earlier failed send once, when the game scene starts; whatever
// the outcome, it is not kept again.
class FeedbackRetry : public Component {
 public:
  void Start() override;
  void Update() override { upload_.Poll(); }
  bool busy() const { return upload_.busy(); }

 private:
  FeedbackUpload upload_;
};

// When the panel is offered: once, after the third race won (counted across sessions), never
// again after it was shown. The race flow calls RaceWon when a race ends with a win; the offer
// waits for the home panel, which calls OfferIfDue when it opens, so that it never covers the
// result of the race.
class RateOffer {
 public:
  static constexpr const char* kWinsKey = "rate_panel_wins";
  static constexpr const char* kShownKey = "rate_panel_shown";
  static constexpr int kWinsBeforeOffer = 3;
  // Counts the win; answers true when the offer is due from now on.
  static bool RaceWon();
  // Shows the panel when the offer is due; answers true when it is shown now.
  static bool OfferIfDue();
};

}  // namespace tr
