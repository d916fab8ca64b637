// The video cards' views: a looping player that decodes a cached video into a picture, the card
// that plays the next cached video in its decorative frame and opens the store when tapped, the
// page controller that places the cards (from the scene and from the remote layout) and plays a
// page of them, and the single-card variant.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_decoder.h"
#include "game/promo/video_manager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tr {

// Plays one video file in a loop into `picture`, shown by `target`.
class VideoPlayer : public Component {
 public:
  static constexpr int kSize = 256;  // the cards' render target, square
  ui::RawImage* target = nullptr;

  std::string url;  // the file to play
  // Opens the file; `prepared` runs on the next frame once the first picture is ready.
  void Prepare();
  void Play();
  void Stop();
  bool isPrepared() const { return prepared_; }
  bool isPreparing() const { return preparing_; }
  bool isPlaying() const { return playing_; }
  const std::shared_ptr<Image>& picture() const { return picture_; }

  std::function<void(VideoPlayer&)> prepared;

  void Awake() override;
  void Update() override;
  static void Reflect(Fields<VideoPlayer>& f) { f("target", &VideoPlayer::target); }

 private:
  VideoDecoder decoder_;
  std::shared_ptr<Image> picture_ = std::make_shared<Image>();
  bool preparing_ = false, prepared_ = false, playing_ = false;
  double clock_ = 0;
};

// A card placed in the scene on a page.
class VideoFrameConfig : public Component {
 public:
  struct Config {
    int page = 0;
    float width = 450, height = 450;
    float x = 0, y = 0;
  };
  int showPage = 0;
  Config config;  // taken from the card's own rect when it starts
  void Awake() override;
  static void Reflect(Fields<VideoFrameConfig>& f) { f("showPage", &VideoFrameConfig::showPage); }
};

class VideoCardPlayerController : public Component {
 public:
  GameObject* VideoContent = nullptr;  // shows the video
  std::vector<GameObject*> UiFrames;   // decorative frames, at least one
  int playCountToChangeUi = 2;
  ui::Button* button = nullptr;
  VideoPlayer* player = nullptr;

  void Awake() override;
  void Play(int page);
  void StopPlay();
  void OnClick();

  GameObject* currentFrame() const { return frame_; }
  const std::string& link() const { return link_; }
  bool stopped() const { return stopped_; }

  static void Reflect(Fields<VideoCardPlayerController>& f) {
    f("VideoContent", &VideoCardPlayerController::VideoContent)("UiFrames", &VideoCardPlayerController::UiFrames)(
        "playCountToChangeUi", &VideoCardPlayerController::playCountToChangeUi)(
        "button", &VideoCardPlayerController::button)("player", &VideoCardPlayerController::player);
  }

 protected:
  // Takes the next cached video and starts preparing it; false when there is none.
  bool PrepareNext();
  void ChangeFrame();
  void OnPrepared();

  VideoCardRotation rotation_;
  std::string page_;
  bool stopped_ = true;
  GameObject* frame_ = nullptr;
  std::string link_, title_, package_, clickEvent_, playEvent_;
};

// The single-card variant: its play interval is shared and its first call is skipped; a video
// already prepared plays at once, and stopping prepares the next one.
class PlayerController : public VideoCardPlayerController, public Singleton<PlayerController> {
 public:
  static inline int leftIntervalTimes = 1;
  void Play();
  void StopPlay();
  void OnClick();
};

class VideoCanvasController : public Component {
 public:
  // The page controller awake in the scene.
  static inline VideoCanvasController* Instance = nullptr;
  ~VideoCanvasController() override {
    if (Instance == this) Instance = nullptr;
  }
  static constexpr const char* kLayoutKey = "JHrhRSq";
  static constexpr float kFrameUnits = 450;  // a card's size at scale 1

  GameObject* VideoFrame = nullptr;  // the card cloned for the remote layout
  ui::RectTransform* Panel = nullptr;
  std::map<int, std::vector<VideoCardPlayerController*>> VideoPlayers;

  void Awake() override;
  void Start() override;
  // A page with cards is shown: fetch the list, bring the panel in, play its cards.
  void PlayVideo(int page);
  void StopPlay();
  int currentPage() const { return current_; }

  // The remote layout read as {"data": value}; throws DataError naming the entry that is wrong.
  static std::vector<VideoFrameConfig::Config> ParseLayout(const std::string& value);

  static void Reflect(Fields<VideoCanvasController>& f) {
    f("VideoFrame", &VideoCanvasController::VideoFrame)("Panel", &VideoCanvasController::Panel);
  }

 private:
  int current_ = -1;
};

}  // namespace tr
