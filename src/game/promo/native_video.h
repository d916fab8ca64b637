// The native video page: a promotion video whose list, titles, packages and link come from
// remote configuration values instead of the cross-promotion library. Its videos are cached in
// "Videos/Native", each named by its MD5.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/promo/video_cards.h"

#include <map>
#include <string>

namespace tr {

struct VideoInfo {
  std::string Titles, Package, JumpLink, VideoPath;
};

class VideoCloudAttributeMessage {
 public:
  struct Key {
    static constexpr const char* Switch = "zGtGVen";
    static constexpr const char* Packages = "uGbQeaR";
    static constexpr const char* LinkTemplate = "3GNUX7P";
    static constexpr const char* Channel = "ma3ncA9";
    static constexpr const char* VideoList = "lahpLqo";
    static constexpr const char* Titles = "bGea8Qe";
    static constexpr const char* Image = "ZHAN95a";
    static constexpr const char* Interval = "MH1X53W";
    static constexpr const char* Page = "wUzTN9";
    static constexpr const char* Label = "VHYvCFG";
  };
  static constexpr const char* kFolder = "Videos/Native";

  std::map<std::string, VideoInfo> Infos;
  std::map<std::string, std::string> VideoPath, pending;
  int IntervalTimes = 0, ShouldShowPageId = -1;
  std::string linkTemplate, channel;

  static std::string Folder();
  static bool Enabled();
  // Reads the values again and brings the cache in line (only when switched on).
  void Refresh();
  // The store link of a package: the template with the package and the channel put in.
  std::string LinkFor(const std::string& package) const;

  // Made on first use.
  static VideoCloudAttributeMessage& Get();
  static void Reset();

 private:
  static inline std::unique_ptr<VideoCloudAttributeMessage> instance_;
};

class NativeVideoController : public Component {
 public:
  ui::RawImage* videoCanvas = nullptr;
  VideoPlayer* videoPlayer = nullptr;
  ui::Button* videoButton = nullptr;
  // The card around the video and the promoted game's title on it, shown with the video.
  GameObject* frame = nullptr;
  ui::Text* title = nullptr;
  VideoInfo current;
  int fromLastShowCount = 1;

  // Whether the page `page` shows the video now (then `current` holds it).
  bool ShouldShowNativeVideoPage(int page);
  void Play();
  void StopPlay();
  void OnClick();

  void Awake() override;
  static void Reflect(Fields<NativeVideoController>& f) {
    f("videoCanvas", &NativeVideoController::videoCanvas)("videoPlayer", &NativeVideoController::videoPlayer)(
        "videoButton", &NativeVideoController::videoButton)("frame", &NativeVideoController::frame)(
        "title", &NativeVideoController::title);
  }

 private:
  void SetShown(bool shown);
  size_t next_ = 0;
  bool startedShown_ = false;
};

}  // namespace tr
