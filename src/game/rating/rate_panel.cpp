/*
 * Runs the rating panel, from the offer after enough wins to the feedback a player sends.
 * ShowPanel stores the callbacks in static members and creates the panel from its template; the
 * buttons then move it between a rating page and a suggestion page by slides, which FixedUpdate
 * advances and which end by running a stored continuation. Update polls the upload, times the
 * failure notice and lifts the form over the keyboard. Close reports the page the panel was on and
 * destroys the object. Feedback that failed is kept in the settings and tried once more by
 * FeedbackRetry.
 */
#include "game/rating/rate_panel.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "game/promo/game_center_android_util.h"
#include "platform/host.h"

namespace tr {

// --- Stars ---

void StarsController::Awake() {
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i])
      if (auto* b = stars[i]->gameObject()->GetComponent<ui::Button>())
        b->onClick.AddListener([this, i] { Click(int(i)); });
  Refresh();
}

void StarsController::Click(int index) {
  score_.Click(index);
  Refresh();
}

void StarsController::Refresh() {
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) {
      bool yellow = score_.IsYellow(int(i));
      const char* name = yellow ? kYellowSprite : kGraySprite;
      // The toolkit's own stars until the game adds the panel's pictures.
      stars[i]->SetSprite(ui::Sprites::Get(name) ? name : (yellow ? "star" : "star_empty"));
    }
}

// --- Pictures ---

void ImageLoad::Reflect(Fields<ImageLoad>& f) {
  f("closeButton", &ImageLoad::closeButton)("likeButton", &ImageLoad::likeButton)(
      "disLikeButton", &ImageLoad::disLikeButton)("likeFace", &ImageLoad::likeFace)(
      "disLikeFace", &ImageLoad::disLikeFace)("externalBackground", &ImageLoad::externalBackground)(
      "internalBackground", &ImageLoad::internalBackground)("suggestionInput", &ImageLoad::suggestionInput)(
      "emailInput", &ImageLoad::emailInput)("titleBackground", &ImageLoad::titleBackground);
}

namespace {
// A picture the game does not have leaves the image as it was, and the pressed look is switched on
// only if its picture exists and the object carries a button.
void Apply(ui::Image* image, const char* normal, const char* clicked = nullptr) {
  if (!image) return;
  if (ui::Sprites::Get(normal)) image->SetSprite(normal);
  if (!clicked || !ui::Sprites::Get(clicked)) return;
  if (auto* b = image->gameObject()->GetComponent<ui::Button>()) {
    b->transition = ui::Transition::SpriteSwap;
    b->pressedSprite = clicked;
  }
}
}  // namespace

void ImageLoad::Start() {
  Apply(closeButton, "Texture/CloseButton_Normal", "Texture/CloseButton_Clicked");
  Apply(likeButton, "Texture/LikeButton_Normal", "Texture/LikeButton_Clicked");
  Apply(disLikeButton, "Texture/DiskLikeButton_Normal", "Texture/DiskLikeButton_Clicke");
  Apply(likeFace, "Texture/LikeFace");
  Apply(disLikeFace, "Texture/DisLikeFace");
  Apply(externalBackground, "Texture/External_BackGround");
  Apply(internalBackground, "Texture/Internal_Background");
  Apply(suggestionInput, "Texture/Input_Background");
  Apply(emailInput, "Texture/Input_Background");
  Apply(titleBackground, "Texture/Tiltle_Background");
}

// --- Panel ---

void RatePanelController::Reflect(Fields<RatePanelController>& f) {
  f("productID", &RatePanelController::productID)("font", &RatePanelController::font)(
      "height", &RatePanelController::height)("RatePanel", &RatePanelController::RatePanel)(
      "Suggestion", &RatePanelController::Suggestion)("SuggestionText", &RatePanelController::SuggestionText)(
      "EmailText", &RatePanelController::EmailText)("CloseButton", &RatePanelController::CloseButton)(
      "LikeButton", &RatePanelController::LikeButton)("DisLikeButton", &RatePanelController::DisLikeButton)(
      "SendButton", &RatePanelController::SendButton)("BackgroundPanel", &RatePanelController::BackgroundPanel)(
      "Notice", &RatePanelController::Notice);
}

bool RatePanelController::ShowPanel(Callback onLike, Callback onDislike, SendCallback onSend, CloseCallback onClose) {
  if (showing_) return false;
  Scene* scene = SceneManager::current();
  if (!scene) return false;
  // Set before the template is built, so a ShowPanel made meanwhile is refused; a failed build
  // takes it back so the panel can be asked for again.
  showing_ = true;
  onLike_ = std::move(onLike);
  onDislike_ = std::move(onDislike);
  onSend_ = std::move(onSend);
  onClose_ = std::move(onClose);
  try {
    Templates::Instantiate(*scene, kResource);
  } catch (const std::exception& e) {
    log::Error("rating panel: {}", e.what());
    showing_ = false;
    return false;
  }
  return true;
}

void RatePanelController::ResetStatics() {
  showing_ = false;
  onLike_ = onDislike_ = nullptr;
  onSend_ = nullptr;
  onClose_ = nullptr;
}

void RatePanelController::Awake() {
  if (font.empty()) return;
  ui::FontStyle style = font == "Normal" ? ui::FontStyle::Normal : ui::FontStyle::Bold;
  gameObject()->Walk(true, [style](GameObject* go) {
    if (auto* t = go->GetComponent<ui::Text>()) t->fontStyle = style;
    return true;
  });
}

void RatePanelController::Start() {
  if (productID <= 0) {
    // The panel cannot send anything without its product: it never opens.
    log::Error("rating panel: {}", kNoProductId);
    // Tells Close to finish at once: the panel has not been measured or slid in, so there is
    // nothing to slide out.
    failed_ = true;
    Close();
    return;
  }
  backgroundHeight_ = BackgroundPanel ? BackgroundPanel->size().y : 0;
  // Distance per second, in proportion to the panel: at a height of 600 it moves 2400, so a slide
  // from -600 to a resting height of 0 takes a quarter of a second.
  speed_ = 4 * backgroundHeight_;
  type_ = RatePanelType::RatePanel;
  if (CloseButton) CloseButton->onClick.AddListener([this] { Close(); });
  if (LikeButton) LikeButton->onClick.AddListener([this] { OnLike(); });
  if (DisLikeButton) DisLikeButton->onClick.AddListener([this] { OnDislike(); });
  if (SendButton) SendButton->onClick.AddListener([this] { OnSend(); });
  if (SuggestionText) SuggestionText->onEndEdit.AddListener([this] { EndEdit(); });
  if (EmailText) EmailText->onEndEdit.AddListener([this] { EndEdit(); });
  if (RatePanel) RatePanel->SetActive(true);
  if (Suggestion) Suggestion->SetActive(false);
  if (Notice) Notice->gameObject()->SetActive(false);
  SlideIn();
}

float RatePanelController::Y() { return BackgroundPanel ? BackgroundPanel->anchoredPosition().y : 0; }

void RatePanelController::SetY(float y) {
  if (BackgroundPanel) BackgroundPanel->SetAnchoredPosition({BackgroundPanel->anchoredPosition().x, y});
}

void RatePanelController::SlideIn(std::function<void()> then) {
  SetY(-backgroundHeight_);
  slide_ = Slide::In;
  then_ = std::move(then);
}

// Starting a slide replaces one under way together with its continuation, so closing during the
// change to the suggestion page means that page is not shown.
void RatePanelController::SlideOut(std::function<void()> then) {
  SetY(height);
  slide_ = Slide::Out;
  then_ = std::move(then);
}

void RatePanelController::FixedUpdate() {
  if (slide_ == Slide::None) return;
  float step = speed_ * Time::deltaTime();
  bool done = false;
  if (slide_ == Slide::In) {
    float y = Y() + step;
    // A speed of 0, as when no BackgroundPanel is set, ends the slide on its first step; otherwise
    // it might not arrive and its continuation would not run.
    done = y >= height || speed_ <= 0;
    SetY(done ? height : y);
  } else {
    float y = Y() - step;
    done = y <= -backgroundHeight_ || speed_ <= 0;
    SetY(done ? -backgroundHeight_ : y);
  }
  if (!done) return;
  // The slide is marked as ended before the continuation runs, because that may start the next
  // one, as OnDislike does; clearing afterwards would cancel it.
  slide_ = Slide::None;
  if (auto then = std::move(then_)) then();
}

void RatePanelController::Update() {
  upload_.Poll();
  // A negative noticeLeft_ means no countdown. Unscaled time lets the notice run out even while
  // game time is stopped.
  if (noticeLeft_ >= 0 && !closing_) {
    noticeLeft_ -= Time::unscaledDeltaTime();
    if (noticeLeft_ < 0) Close();
  }
  // Lift the form above the on-screen keyboard while a field is edited.
  bool sugg = SuggestionText && SuggestionText->isFocused() && TextField::keyboardVisible();
  bool mail = EmailText && EmailText->isFocused() && TextField::keyboardVisible();
  // The raised flags make this happen once per edit, until EndEdit clears them; otherwise the wait
  // would start anew each frame and the form would stay at 0.
  if ((sugg && !raisedForSuggestion_) || (mail && !raisedForEmail_)) {
    raisedForSuggestion_ = raisedForSuggestion_ || sugg;
    raisedForEmail_ = raisedForEmail_ || mail;
    raiseWait_ = 0.5f;
    // With a keyboard height of 300 the target is 970 for the suggestion and 1100 for the e-mail.
    raiseTarget_ = TextField::keyboardHeight + (sugg ? 670.0f : 800.0f);
    SetY(0);
  }
  // The raise waits for a slide to end, since both set the same position.
  if (raiseWait_ >= 0 && slide_ == Slide::None) {
    raiseWait_ -= Time::unscaledDeltaTime();
    if (raiseWait_ < 0) SetY(raiseTarget_);
  }
}

void RatePanelController::EndEdit() {
  // Drops a raise still waiting, which would otherwise lift the form after the edit has ended.
  raiseWait_ = -1;
  raisedForSuggestion_ = raisedForEmail_ = false;
  SetY(height);
}

void RatePanelController::OnLike() {
  if (closing_) return;
  if (onLike_) onLike_();
  // The store app when there is one, the store's web page otherwise.
  std::string package = platform::Host::running() ? platform::Host::options().packageName : "";
  if (!package.empty()) GameCenterAndroidUtil::OpenUrl(std::string(GameCenterAndroidUtil::kStoreScheme) + package);
  Close();
}

void RatePanelController::OnDislike() {
  if (closing_ || type_ == RatePanelType::Suggestion) return;
  if (onDislike_) onDislike_();
  type_ = RatePanelType::Suggestion;
  SlideOut([this] {
    if (RatePanel) RatePanel->SetActive(false);
    if (Suggestion) Suggestion->SetActive(true);
    SlideIn();
  });
}

void RatePanelController::OnSend() {
  if (closing_ || upload_.busy()) return;
  std::string email = EmailText ? EmailText->text() : "";
  std::string suggestion = SuggestionText ? SuggestionText->text() : "";
  int score = StarsController::Instance ? StarsController::Instance->Score() : 0;
  if (SendButton) SendButton->interactable = false;
  // Captured by value, so what is kept is what was sent even if the fields change before the
  // answer comes.
  FeedbackUpload::Kept kept{email, suggestion, score, productID};
  upload_.Send(email, suggestion, score, productID, [this, kept](const FeedbackOutcome& o) {
    if (o.delivered && o.result.accepted()) {
      log::Info("feedback: accepted, log id {}", o.result.log_id);
      Close();
      return;
    }
    // Not lost in silence: the player reads that it did not go, and it is kept for one more try.
    if (!o.delivered) log::Warn("feedback: not delivered ({})", o.error);
    else log::Warn("feedback: refused ({} {})", o.result.error_code, o.result.error_msg);
    // Done before the closing check, so a failure that arrives while the panel slides out is still
    // kept.
    FeedbackUpload::KeepForLater(kept);
    if (closing_) return;
    if (!Notice) {
      Close();
      return;
    }
    if (SendButton) SendButton->gameObject()->SetActive(false);
    Notice->SetText(kNotSentText);
    Notice->gameObject()->SetActive(true);
    noticeLeft_ = kNoticeSeconds;
  });
  if (onSend_) onSend_(FeedbackUpload::Content(suggestion, score));
}

void RatePanelController::Close() {
  if (closing_) return;
  closing_ = true;
  if (TextField* f = TextField::Focused(); f && f->gameObject()->transform()->IsChildOf(transform())) f->EndEdit();
  auto finish = [this] {
    showing_ = false;
    // The callback is copied and the statics are cleared before it runs, so it may call ShowPanel
    // for a new panel without that panel's callbacks being wiped.
    CloseCallback cb = onClose_;
    onLike_ = onDislike_ = nullptr;
    onSend_ = nullptr;
    onClose_ = nullptr;
    if (cb) cb(type_);
    scene()->Destroy(gameObject());
  };
  if (failed_) finish();
  else SlideOut(finish);
}

// --- A later try ---

void FeedbackRetry::Start() {
  std::optional<FeedbackUpload::Kept> kept = FeedbackUpload::TakeKept();
  if (!kept) return;
  log::Info("feedback: sending the feedback kept from an earlier try");
  // The entry is already gone from the settings and a failure does not put it back, so kept
  // feedback gets one retry and not one at each start.
  upload_.Send(kept->email, kept->suggestion, kept->score, kept->productID, [](const FeedbackOutcome& o) {
    if (o.delivered && o.result.accepted()) log::Info("feedback: the kept feedback was accepted");
    else log::Warn("feedback: the kept feedback could not be sent either; dropped");
  });
}

// --- When it is offered ---

bool RateOffer::RaceWon() {
  // Wins are counted until the offer has been shown. If kWinsBeforeOffer were 3, the third win and
  // later ones would answer true.
  if (Prefs::GetInt(kShownKey, 0) == 1) return false;
  int wins = Prefs::GetInt(kWinsKey, 0) + 1;
  Prefs::SetInt(kWinsKey, wins);
  return wins >= kWinsBeforeOffer;
}

bool RateOffer::OfferIfDue() {
  if (Prefs::GetInt(kShownKey, 0) == 1 || Prefs::GetInt(kWinsKey, 0) < kWinsBeforeOffer) return false;
  if (RatePanelController::isShowing()) return false;
  if (!RatePanelController::ShowPanel(nullptr, nullptr, nullptr, nullptr)) return false;
  // Marked only once the panel has been created, so a failed attempt leaves the offer due at a
  // later call.
  Prefs::SetInt(kShownKey, 1);
  return true;
}

}  // namespace tr
