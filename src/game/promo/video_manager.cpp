/*
 * Keeps the list of promoted video cards, the files behind them and the order in which the cards
 * play them. A fetch parses the library's answer, rebuilds the maps by key, lets the sweep sort
 * the folder into usable and outstanding videos, and queues a download for each outstanding one.
 * Finished downloads join VideoPath, from which NextVideo picks. GetVideo needs no earlier setup
 * call, because GetEnable runs Init first.
 */
#include "game/promo/video_manager.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/net/crypto.h"
#include "engine/storage/atomic_file.h"
#include "game/promo/download.h"
#include "game/promo/splash.h"
#include "game/promo/sqcard_loom.h"
#include "game/promo/utils.h"
#include "platform/android/activity.h"
#include "platform/host.h"
#include "platform/recommend/sqcard.h"

#include <filesystem>
#include <memory>

namespace tr {

namespace fs = std::filesystem;
using org::quillsystem::recommend::cloudv5::SqcardCloudV5;

namespace {

// The fetch is queued for the main thread instead of run inside the callback, because GetVideo
// rewrites static maps that the cards read without a lock.
struct Listener : org::quillsystem::recommend::inter::SqcardCloudInter {
  void getSqinfoState(bool hasData) override {
    if (hasData) SqcardLoom::ExecuteOnMainThread([] { VideoManager::GetVideo(); });
  }
};

// A missing field is tolerated and read as empty, but a field of another type, null included,
// throws with its path, for example /data/2/pkg_url for the third card.
std::string TextField(const nlohmann::json& card, const char* key, const std::string& text, const std::string& at) {
  if (!card.contains(key)) return "";
  if (!card[key].is_string()) ThrowDataError("video cards", text, at + "/" + key, "expected text");
  return card[key].get<std::string>();
}

}  // namespace

std::string VideoManager::Folder() { return paths::PersistentData() + "/" + kFolder; }
std::string VideoManager::FileFor(const std::string& key) { return Folder() + "/" + key + ".mp4"; }

std::string VideoManager::NormalizeKey(const std::string& key) {
  if (!net::IsMd5Hex(key)) return "";
  std::string k = key;
  for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

void VideoManager::Init() {
  if (_isInit) return;
  _isInit = true;
  SqcardLoom::Init();
  auto* activity = android::app::Activity::Current();
  SqcardCloudV5::init(activity);
  SqcardCloudV5::setSqcardCloudInterListener(std::make_shared<Listener>());
  PlayerIntervalTimes = SqcardCloudV5::getPlayerIntervalTimes();
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  if (ec) log::Warn("video cards: cannot create {}: {}", Folder(), ec.message());
}

bool VideoManager::GetEnable() {
  Init();
  return SqcardCloudV5::getSqcardEnable() == 1;
}

std::string VideoManager::Label() { return SqcardCloudV5::GetSqCardLabel(); }
std::string VideoManager::GetInstalledPackages() { return SqcardCloudV5::GetInstalledPackage(); }

std::vector<VideoData> VideoManager::ParseCards(const std::string& answer) {
  // The library answers a bare array; it is read as the value of "data" like every list here.
  std::string text = "{\"data\":" + answer + "}";
  nlohmann::json j = ParseJson(text, "video cards");
  if (!j["data"].is_array()) ThrowDataError("video cards", text, "/data", "expected an array of video cards");
  std::vector<VideoData> out;
  for (size_t i = 0; i < j["data"].size(); ++i) {
    const auto& c = j["data"][i];
    std::string at = "/data/" + std::to_string(i);
    if (!c.is_object()) ThrowDataError("video cards", text, at, "expected a video card object");
    out.push_back({TextField(c, "video_url", text, at), TextField(c, "pkg_url", text, at),
                   TextField(c, "text_title", text, at), TextField(c, "package_name", text, at)});
  }
  return out;
}

void VideoManager::GetVideo() {
  if (!GetEnable()) return;
  auto* activity = android::app::Activity::Current();
  const auto& host = platform::Host::options();
  std::string answer = SqcardCloudV5::getSqcardInfo(activity, host.packageName, host.versionName);
  if (answer.empty() || answer == lastAnswer) return;
  // Remembered before parsing, so an answer that cannot be read is reported once and then skipped
  // until the library gives a different one. The maps are cleared only after parsing succeeds, so
  // the earlier cards stay in use.
  lastAnswer = answer;

  std::vector<VideoData> cards;
  try {
    cards = ParseCards(answer);
  } catch (const DataError& e) {
    log::Error("video cards: {}", e.what());
    return;
  }
  links.clear();
  titles.clear();
  packages.clear();
  pending.clear();
  for (const VideoData& c : cards) {
    PromoAsset a = PromoAsset::Parse(c.video_url);
    std::string key = NormalizeKey(a.md5);
    // The key names a file in the cache, so only the hex MD5 form is taken.
    if (!a.wellFormed || key.empty()) {
      log::Warn("video cards: card '{}' has no usable video key; skipped", c.text_title);
      continue;
    }
    pending[key] = a.url;
    links[key] = c.pkg_url;
    titles[key] = c.text_title;
    packages[key] = c.package_name;
  }

  // VideoPath is not cleared with the other maps: the sweep drops the keys no longer listed and
  // adds the verified files, and then only what remains in pending is downloaded.
  SweepCache(Folder(), pending, VideoPath);
  for (auto& [key, url] : pending) LoadVideo(key, url);
}

void VideoManager::LoadVideo(const std::string& name, const std::string& url) {
  std::string key = NormalizeKey(name);
  if (key.empty()) return;
  Fetch(Folder(), key, url, [key](const std::string& file) { VideoPath.emplace(key, file); });
}

void VideoManager::SweepCache(const std::string& folder, std::map<std::string, std::string>& wanted,
                              std::map<std::string, std::string>& cached) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Left over from downloads the program did not live to finish.
  RemoveLeftoverTemporaries(folder);
  // The paths are gathered first because the loop below deletes files, and whether a running
  // directory iteration notices that is unspecified.
  std::vector<fs::path> files;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  for (const fs::path& p : files) {
    std::string name = p.filename().string();
    if (p.extension() != ".mp4") continue;
    std::string key = name.substr(0, name.find('.'));
    if (!wanted.count(key)) {
      cached.erase(key);
      fs::remove(p, ec);
      continue;
    }
    // A wanted file whose content does not match stays in wanted, so it is fetched again under the
    // same name.
    if (Utils::CalculateMD5Hash(p.string()) == key) {
      cached.emplace(key, p.string());
      wanted.erase(key);
    }
  }
}

void VideoManager::Fetch(const std::string& folder, const std::string& key, const std::string& url,
                         std::function<void(const std::string& file)> landed) {
  auto t = std::make_shared<DownloadTask>();
  t->FilePath = folder + "/" + key + ".mp4";
  t->Url = url;
  t->Md5 = key;
  t->OnDownloadComplete = [landed = std::move(landed)](DownloadTask& task) { landed(task.FilePath); };
  t->OnDownloadFailed = [](DownloadTask& task) { log::Debug("{}下载失败", task.FilePath); };
  DownLoad::AddDownLoadTask(t);
}

// With lastAnswer empty, the same answer is parsed again; the sweep then finds the damaged file
// still listed and leaves its key to be downloaded.
void VideoManager::FileLost(const std::string& key) {
  links.erase(key);
  titles.erase(key);
  packages.erase(key);
  pending.erase(key);
  VideoPath.erase(key);
  // The answer has not changed, yet the cache has: the next fetch must not be skipped.
  lastAnswer.clear();
  GetVideo();
}

void VideoManager::ResetStatics() {
  _isInit = false;
  PlayerIntervalTimes = 0;
  VideoPath.clear();
  links.clear();
  titles.clear();
  packages.clear();
  pending.clear();
  lastAnswer.clear();
}

// With an interval of 2 the counter goes from 0 to -1 and the card plays, then 2 to 1 and 1 to 0
// are skipped, and the next call plays again. While cards are disabled the counter keeps falling,
// so the wait also runs down in that time.
bool VideoCardRotation::Play(bool enabled, int intervalTimes) {
  --leftIntervalTimes;
  if (leftIntervalTimes >= 0 || !enabled) return false;
  ++playCount;
  leftIntervalTimes = intervalTimes;
  return true;
}

std::string VideoCardRotation::NextVideo() {
  auto& cache = VideoManager::VideoPath;
  if (cache.empty()) return "";
  auto it = cache.begin();
  // The index is shared, so the cards take turns through the cache in key order and wrap round:
  // with 3 files, index 4 gives the second.
  std::advance(it, size_t(cacheIndex++) % cache.size());
  // Copies are taken because FileLost erases this map entry, after which references into it would
  // dangle.
  std::string key = it->first;
  std::string file = it->second;
  std::string name = fs::path(file).filename().string();
  if (Utils::CalculateMD5Hash(file) != name.substr(0, name.find('.'))) {
    VideoManager::FileLost(key);
    return "";
  }
  return key;
}

// The shared countdown starts at 0, so the first prepared video already changes the frame, from
// index 0 to 1 when there are 3. With playCountToChangeUi at 2 the next call answers -1 and the
// one after it 2.
int VideoCardRotation::ChangeFrame(int frameCount) {
  if (frameCount <= 0) return -1;
  if (--frameCountdown > 0) return -1;
  frameCountdown = playCountToChangeUi;
  frameIndex = (frameIndex + 1) % frameCount;
  return frameIndex;
}

}  // namespace tr
