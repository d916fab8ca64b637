/*
 * Plays promotion videos on cards, singly or as pages of cards on a canvas. The canvas gathers
 * cards by page from the scene and from a remote layout, and PlayVideo starts those of one page. A
 * card takes the next key from its rotation, looks up the link, title and package in VideoManager
 * and prepares its player. The player reports readiness on a later Update through a callback,
 * which starts playback and shows the content. Stopping sets a flag that makes a late callback do
 * nothing.
 */
#include "game/promo/video_cards.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/promo/click_helper.h"
#include "game/promo/cloud_helper.h"
#include "game/promo/game_center_android_util.h"

namespace tr {

// --- Player ---

void VideoPlayer::Awake() {
  if (target) target->picture = picture_;
}

// Reads the first frame at once, so a picture is there before playback starts. If opening or
// reading fails, all three state flags stay false: the callback is not called and Play has no
// effect.
void VideoPlayer::Prepare() {
  prepared_ = playing_ = false;
  preparing_ = false;
  decoder_.Close();
  if (!decoder_.Open(url, kSize, kSize) || !decoder_.ReadFrame(*picture_)) {
    log::Warn("video card: {}", decoder_.error());
    return;
  }
  if (target) target->picture = picture_;
  // Starting at the first frame's own time keeps Update from skipping ahead when that time is not
  // zero.
  clock_ = decoder_.frameTime();
  preparing_ = true;  // reported on the next frame, as a platform player would
}

void VideoPlayer::Play() {
  if (prepared_) playing_ = true;
}

void VideoPlayer::Stop() {
  playing_ = preparing_ = prepared_ = false;
  decoder_.Close();
}

void VideoPlayer::Update() {
  if (preparing_) {
    preparing_ = false;
    // Set before the callback, because the card's callback calls Play, which does nothing on an
    // unprepared player.
    prepared_ = true;
    if (prepared) prepared(*this);
    return;
  }
  if (!playing_) return;
  // Unscaled time keeps the video at its own speed while game time is slowed or paused.
  clock_ += Time::unscaledDeltaTime();
  // At most a few frames per game frame, so a slow frame does not stall on decoding.
  for (int i = 0; i < 4 && decoder_.frameTime() < clock_; ++i) {
    // With frames 0.04 s apart, a game frame of 0.1 s reads three of them, up to 0.12. A longer
    // delay is not dropped: the clock stays ahead and later updates catch up.
    if (decoder_.ReadFrame(*picture_)) continue;
    // A failed read is first taken as the end of the video, so it loops. Playback stops only when
    // the first frame cannot be read again either.
    if (!decoder_.Rewind() || !decoder_.ReadFrame(*picture_)) {
      log::Warn("video card: {}", decoder_.error());
      playing_ = false;
      return;
    }
    // The clock goes back with the video; otherwise it would stay a full length ahead and each
    // update would read as many frames as it may.
    clock_ = decoder_.frameTime();
  }
}

// --- Card placement ---

void VideoFrameConfig::Awake() {
  config.page = showPage;
  if (auto* rt = gameObject()->GetComponent<ui::RectTransform>()) {
    Vec2 s = rt->size(), p = rt->anchoredPosition();
    config.width = s.x;
    config.height = s.y;
    config.x = p.x;
    config.y = p.y;
  }
}

// --- Card ---

void VideoCardPlayerController::Awake() {
  rotation_.playCountToChangeUi = playCountToChangeUi;
  if (button) {
    button->gameObject()->SetActive(false);
    button->onClick.AddListener([this] { OnClick(); });
  }
  frame_ = UiFrames.empty() ? nullptr : UiFrames.front();
  // One frame shows at a time, whatever the layout left switched on.
  for (GameObject* f : UiFrames)
    if (f) f->SetActive(f == frame_);
  if (player) player->prepared = [this](VideoPlayer&) { OnPrepared(); };
  if (VideoContent) VideoContent->SetActive(false);
}

// The rotation decides whether this request leads to a show. When it refuses, the button, the
// player and the event log are left alone.
void VideoCardPlayerController::Play(int page) {
  page_ = std::to_string(page);
  rotation_.playCountToChangeUi = playCountToChangeUi;
  if (!rotation_.Play(VideoManager::GetEnable(), VideoManager::PlayerIntervalTimes)) return;
  if (button) button->gameObject()->SetActive(true);
  stopped_ = false;
  // Has to come before the events, since it fills in the package, title and play event they send.
  PrepareNext();
  ClickHelper::LogEvent("gc_20001", title_, package_, VideoManager::Label(), std::nullopt,
                        VideoManager::GetInstalledPackages(), page_);
  if (!playEvent_.empty()) ClickHelper::LogEvent(playEvent_, title_, package_, std::nullopt, std::nullopt, std::nullopt, page_);
}

bool VideoCardPlayerController::PrepareNext() {
  // Cleared first, so when the rotation has no video to offer, neither a play event nor this
  // card's click event is sent.
  clickEvent_.clear();
  playEvent_.clear();
  package_.clear();
  std::string key = rotation_.NextVideo();
  if (key.empty()) return false;
  clickEvent_ = "gc_20005";
  playEvent_ = "gc_20002";
  package_ = VideoManager::packages[key];
  link_ = VideoManager::links[key];
  title_ = VideoManager::titles[key];
  if (player) {
    player->url = VideoManager::VideoPath[key];
    player->Prepare();
  }
  // Comes after title_ is set, because ChangeFrame writes it into the frame.
  ChangeFrame();
  return true;
}

void VideoCardPlayerController::ChangeFrame() {
  int next = rotation_.ChangeFrame(int(UiFrames.size()));
  // A negative answer keeps the current frame, and only its title is renewed.
  if (next >= 0) {
    for (GameObject* f : UiFrames)
      if (f) f->SetActive(false);
    frame_ = UiFrames[size_t(next)];
  }
  if (!frame_) return;
  frame_->SetActive(true);
  if (Transform* t = frame_->transform()->Find("Title"))
    if (auto* text = t->gameObject()->GetComponent<ui::Text>()) text->SetText(title_);
}

void VideoCardPlayerController::OnPrepared() {
  // The card may have been stopped between Prepare and this report.
  if (stopped_) return;
  if (player) player->Play();
  if (VideoContent) VideoContent->SetActive(true);
}

void VideoCardPlayerController::StopPlay() {
  stopped_ = true;
  if (VideoContent) VideoContent->SetActive(false);
  if (player && (player->isPlaying() || player->isPrepared() || player->isPreparing())) player->Stop();
  if (button) button->gameObject()->SetActive(false);
}

void VideoCardPlayerController::OnClick() {
  if (!clickEvent_.empty()) ClickHelper::LogEvent(clickEvent_, title_, package_, std::nullopt, std::nullopt, std::nullopt, page_);
  int opened = GameCenterAndroidUtil::OpenUrl(link_);
  ClickHelper::LogEvent("gc_20004", title_, package_, VideoManager::Label(), std::to_string(opened), std::nullopt, page_);
  ClickHelper::RecordClickTime(package_, 1);
}

// --- Single card ---

void PlayerController::Play() {
  VideoManager::GetVideo();
  // Counts down on every call, even while videos are disabled. After a show with
  // PlayerIntervalTimes at 2, the next two calls bring it to 1 and 0 and show nothing; the third
  // reaches -1 and shows.
  --leftIntervalTimes;
  if (leftIntervalTimes >= 0 || !VideoManager::GetEnable()) return;
  leftIntervalTimes = VideoManager::PlayerIntervalTimes;
  if (button) button->gameObject()->SetActive(true);
  stopped_ = false;
  // StopPlay has usually prepared a video already. A prepared one is started here, and one still
  // preparing starts through its own report, now that stopped_ is false.
  if (player && (player->isPrepared() || player->isPreparing())) {
    if (player->isPrepared()) OnPrepared();
  } else {
    PrepareNext();
  }
  ClickHelper::LogEvent("gc_20001", title_, package_, VideoManager::Label(), std::nullopt,
                        VideoManager::GetInstalledPackages());
  if (!playEvent_.empty()) ClickHelper::LogEvent(playEvent_, title_, package_);
}

void PlayerController::StopPlay() {
  // Set before the next video is prepared, so that its report does not start it while the card is
  // hidden.
  stopped_ = true;
  if (VideoContent) VideoContent->SetActive(false);
  if (player) player->Stop();
  if (button) button->gameObject()->SetActive(false);
  // Ready for the next show.
  PrepareNext();
}

void PlayerController::OnClick() {
  if (!clickEvent_.empty()) ClickHelper::LogEvent(clickEvent_, title_, package_);
  int opened = GameCenterAndroidUtil::OpenUrl(link_);
  ClickHelper::LogEvent("gc_20004", title_, package_, VideoManager::Label(), std::to_string(opened));
  ClickHelper::RecordClickTime(package_, 1);
}

// --- Page ---

void VideoCanvasController::Awake() {
  // The first canvas to wake keeps the pointer; a later one does not replace it.
  if (!Instance) Instance = this;
  if (Panel) Panel->SetAnchoredPosition({0, 5000});
  VideoPlayers.clear();
}

// Expects an array of objects such as
// {"page":2,"size":{"width":300,"height":200},"position":{"x":0,"y":-50}}. One bad entry throws
// and so discards the whole layout. The wrapping "data" object gives error paths a common root.
std::vector<VideoFrameConfig::Config> VideoCanvasController::ParseLayout(const std::string& value) {
  std::string text = "{\"data\":" + value + "}";
  nlohmann::json j = ParseJson(text, kLayoutKey);
  if (!j["data"].is_array()) ThrowDataError(kLayoutKey, text, "/data", "expected an array of card layouts");
  std::vector<VideoFrameConfig::Config> out;
  // Every number is checked before it is cast: 1e300 does not fit an int or a float.
  auto number = [&](const nlohmann::json& o, const char* name, const std::string& at, double lo, double hi) {
    if (!o.is_object() || !o.contains(name) || !o[name].is_number())
      ThrowDataError(kLayoutKey, text, at + "/" + name, std::string("expected a number '") + name + "'");
    const double v = o[name].get<double>();
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(v >= lo && v <= hi))
      ThrowDataError(kLayoutKey, text, at + "/" + name,
                     std::string("'") + name + "' is out of range (" + std::to_string(int(lo)) + " to " +
                         std::to_string(int(hi)) + ")");
    return v;
  };
  constexpr double kFar = 100000;  // canvas units: far beyond any screen
  for (size_t i = 0; i < j["data"].size(); ++i) {
    const auto& c = j["data"][i];
    std::string at = "/data/" + std::to_string(i);
    if (!c.is_object()) ThrowDataError(kLayoutKey, text, at, "expected a card layout object");
    VideoFrameConfig::Config k;
    const double page = number(c, "page", at, 0, 1000);
    // 2.0 passes and 2.5 does not. The range check above has already made the cast to int fit.
    if (page != double(int(page))) ThrowDataError(kLayoutKey, text, at + "/page", "'page' must be a whole number");
    k.page = int(page);
    // A missing member becomes a null value, which number() then reports as an expected number.
    // The reference keeps the temporary alive.
    const auto& size = c.contains("size") ? c["size"] : nlohmann::json();
    const auto& pos = c.contains("position") ? c["position"] : nlohmann::json();
    k.width = float(number(size, "width", at + "/size", 0, kFar));
    k.height = float(number(size, "height", at + "/size", 0, kFar));
    k.x = float(number(pos, "x", at + "/position", -kFar, kFar));
    k.y = float(number(pos, "y", at + "/position", -kFar, kFar));
    out.push_back(k);
  }
  return out;
}

void VideoCanvasController::Start() {
  for (auto* cfg : scene()->FindObjectsOfType<VideoFrameConfig>(true))
    // The card itself or the card template placed inside it.
    if (auto* card = cfg->gameObject()->GetComponentInChildren<VideoCardPlayerController>(true))
      VideoPlayers[cfg->showPage].push_back(card);

  std::string value = CloudHelper::GetString(kLayoutKey, "");
  // Cards found in the scene stay registered even when there is no remote layout.
  if (value.empty() || !VideoFrame || !Panel) return;
  std::vector<VideoFrameConfig::Config> layout;
  try {
    layout = ParseLayout(value);
  } catch (const DataError& e) {
    // A layout that cannot be read just adds no cards.
    log::Warn("video cards: {}", e.what());
    return;
  }
  for (const auto& c : layout) {
    GameObject* clone = Templates::Clone(VideoFrame, Panel->transform());
    clone->SetActive(true);
    if (auto* rt = clone->GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition({c.x, c.y});
    // The size is applied as a scale: a width equal to kFrameUnits gives 1, half of it 0.5.
    clone->transform()->SetLocalScale({c.width / kFrameUnits, c.height / kFrameUnits, 1});
    if (auto* card = clone->GetComponent<VideoCardPlayerController>()) VideoPlayers[c.page].push_back(card);
  }
}

void VideoCanvasController::PlayVideo(int page) {
  auto it = VideoPlayers.find(page);
  // A page without cards leaves the page now playing untouched.
  if (it == VideoPlayers.end() || it->second.empty()) return;
  VideoManager::GetVideo();
  if (Panel) Panel->SetAnchoredPosition({0, 0});
  current_ = page;
  for (auto* card : it->second) card->Play(page);
}

void VideoCanvasController::StopPlay() {
  // A negative page means nothing is playing, so a repeated stop does nothing.
  if (current_ < 0) return;
  if (Panel) Panel->SetAnchoredPosition({0, 10000});
  for (auto* card : VideoPlayers[current_]) card->StopPlay();
  current_ = -1;
}

}  // namespace tr
