/*
 * Takes a list of promotion videos from remote values, caches the files and plays one in a card on
 * the configured page. Get makes the shared message object, and Refresh fills Infos and pending
 * and starts the fetches; VideoPath gains a key when its file arrives. A page asks
 * ShouldShowNativeVideoPage first, which chooses the video, then calls Play, and the card appears
 * only once the player reports that it is prepared. StopPlay hides it and moves the show counter
 * on.
 */
#include "game/promo/native_video.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/promo/click_helper.h"
#include "game/promo/cloud_helper.h"
#include "game/promo/game_center_android_util.h"
#include "game/promo/splash.h"
#include "game/promo/video_manager.h"

#include <filesystem>
#include <sstream>
#include <vector>

namespace tr {

namespace fs = std::filesystem;

namespace {
// Inner empty parts are kept, so "a;;b" gives three parts and later ones keep their index; a
// single trailing separator adds none.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text. LinkFor's replacements contain the text they
  // replace, so starting again at the same place would never end.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
}
}  // namespace

std::string VideoCloudAttributeMessage::Folder() { return paths::PersistentData() + "/" + kFolder; }

bool VideoCloudAttributeMessage::Enabled() { return CloudHelper::GetBool(Key::Switch, false); }

VideoCloudAttributeMessage& VideoCloudAttributeMessage::Get() {
  if (!instance_) {
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    // The instance is stored before Refresh runs because the fetch callbacks look it up through
    // instance_.
    instance_ = std::make_unique<VideoCloudAttributeMessage>();
    instance_->IntervalTimes = CloudHelper::GetIntInRange(Key::Interval, INT32_MIN, 1'000'000, 0);
    // The default -1 matches no page numbered from 0, so nothing shows until a page is configured.
    instance_->ShouldShowPageId = CloudHelper::GetIntInRange(Key::Page, -1, 1000, -1);
    instance_->Refresh();
  }
  return *instance_;
}

void VideoCloudAttributeMessage::Reset() { instance_.reset(); }

// With package "a.b" and channel "c", "details?id=&referrer=utm_source%3D" becomes
// "details?id=a.b&referrer=utm_source%3Dc". Refresh must set the template and channel before
// calling this.
std::string VideoCloudAttributeMessage::LinkFor(const std::string& package) const {
  std::string link = linkTemplate;
  ReplaceAll(link, "details?id=", "details?id=" + package);
  ReplaceAll(link, "&referrer=utm_source%3D", "&referrer=utm_source%3D" + channel);
  return link;
}

void VideoCloudAttributeMessage::Refresh() {
  // When switched off, the lists of an earlier refresh stay as they are.
  if (!Enabled()) return;
  Infos.clear();
  pending.clear();
  channel = CloudHelper::GetString(Key::Channel, "");
  linkTemplate = CloudHelper::GetString(Key::LinkTemplate, "");
  std::vector<std::string> videos = Split(CloudHelper::GetString(Key::VideoList, ""), ';');
  std::vector<std::string> packages = Split(CloudHelper::GetString(Key::Packages, ""), ';');
  std::vector<std::string> titles = Split(CloudHelper::GetString(Key::Titles, ""), ';');
  // Videos, packages and titles belong together by position; where a shorter list runs out, the
  // field is empty. Two entries with the same key end as one, the later.
  for (size_t i = 0; i < videos.size(); ++i) {
    PromoAsset a = PromoAsset::Parse(videos[i]);
    // The key names a file in the cache: only the hex MD5 form is taken.
    std::string key = VideoManager::NormalizeKey(a.md5);
    if (!a.wellFormed || key.empty()) {
      log::Warn("native video: entry {} of {} has no usable video key; skipped", i, Key::VideoList);
      continue;
    }
    std::string package = i < packages.size() ? packages[i] : "";
    if (GameCenterAndroidUtil::IsInstalled(package)) continue;
    pending[key] = a.url;
    Infos[key] = VideoInfo{i < titles.size() ? titles[i] : "", package, LinkFor(package), ""};
  }

  VideoManager::SweepCache(Folder(), pending, VideoPath);
  for (auto& [name, url] : pending) {
    const std::string key = name;  // a copy the lambda can capture: older clang cannot capture a binding
    VideoManager::Fetch(Folder(), key, url, [key](const std::string& file) {
      // A file can arrive after Reset or another Refresh, so the callback captures only the key
      // and drops the file when there is no instance or the key is no longer listed.
      if (instance_ && instance_->Infos.count(key)) instance_->VideoPath.emplace(key, file);
    });
  }
}

void NativeVideoController::Awake() {
  if (videoButton) videoButton->onClick.AddListener([this] { OnClick(); });
  if (videoPlayer) videoPlayer->prepared = [this](VideoPlayer& p) {
    p.Play();
    SetShown(true);
    // The count restarts only when a video really starts; one that never gets prepared does not
    // use up the turn.
    fromLastShowCount = 0;
  };
  SetShown(false);
}

void NativeVideoController::SetShown(bool shown) {
  // A bare video in a corner reads as a glitch: it comes in its card, named.
  if (title) title->SetText(shown ? current.Titles : std::string());
  if (frame) frame->SetActive(shown);
  if (videoCanvas) videoCanvas->gameObject()->SetActive(shown);
  if (videoButton) videoButton->interactable = shown;
}

bool NativeVideoController::ShouldShowNativeVideoPage(int page) {
  auto& m = VideoCloudAttributeMessage::Get();
  ClickHelper::LogEvent("gc_40001");
  std::vector<std::string> cached;
  for (auto& [key, path] : m.VideoPath)
    if (m.Infos.count(key)) cached.push_back(key);
  // Each refusal, a wrong page included, raises the count. With an interval of 2 and the count at
  // 1, two calls are refused and the third can show; an interval of 0 allows the first call, and a
  // negative one never holds a video back.
  if (m.IntervalTimes >= fromLastShowCount || !VideoCloudAttributeMessage::Enabled() || page != m.ShouldShowPageId ||
      cached.empty()) {
    ++fromLastShowCount;
    return false;
  }
  // Goes round the cached videos in key order: with three of them the picks are 0, 1, 2, 0. The
  // list is known not to be empty here, so the modulo is valid.
  const std::string& key = cached[next_++ % cached.size()];
  m.Infos[key].VideoPath = m.VideoPath[key];
  // A copy, so a later Refresh that clears Infos does not change the video being shown.
  current = m.Infos[key];
  return true;
}

void NativeVideoController::Play() {
  ClickHelper::LogEvent("gc_40002");
  if (!videoPlayer || current.VideoPath.empty()) return;
  videoPlayer->url = current.VideoPath;
  videoPlayer->Prepare();
}

void NativeVideoController::StopPlay() {
  if (videoPlayer) videoPlayer->Stop();
  SetShown(false);
  // After a video that played, this takes the count from 0 to 1, the value a new controller starts
  // with.
  ++fromLastShowCount;
}

void NativeVideoController::OnClick() {
  ClickHelper::LogEvent("gc_40003");
  // An empty link template gives an empty link, and the click is then logged but opens nothing.
  if (!current.JumpLink.empty()) GameCenterAndroidUtil::OpenUrl(current.JumpLink);
}

}  // namespace tr
