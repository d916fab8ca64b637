// The video cards' data: the card list from the cross-promotion library, the cache of videos in
// "Videos" under the persistent folder (each file named by its MD5, which is checked), and the
// downloads that fill it. Everything runs on the main thread; the library's "new data" signal
// comes through SqcardLoom.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tr {

// One card of the library's answer.
struct VideoData {
  std::string video_url;  // address, "&", the video's MD5
  std::string pkg_url;    // store link
  std::string text_title;
  std::string package_name;
};

class VideoManager {
 public:
  static constexpr const char* kFolder = "Videos";

  // Opens the library, registers its listener, reads the play interval, creates the folder.
  static void Init();
  static bool isInit() { return _isInit; }
  // Cards enabled by the library (runs Init the first time).
  static bool GetEnable();
  // Fetches the card list and brings the cache in line with it (only when enabled).
  static void GetVideo();
  // A cached file no longer matches its key: forget the key and fetch the list again.
  static void FileLost(const std::string& key);
  static std::string Label();
  static std::string GetInstalledPackages();
  // Queues the download of `url` into the cache as `name` + ".mp4", checked against `name`.
  static void LoadVideo(const std::string& name, const std::string& url);

  // The sweep of both video caches (this one and the native page's), run when their list is read
  // again: in `folder` the temporaries of interrupted downloads go, and so does every video whose
  // key is not in `wanted` (forgotten in `cached` too); a wanted video whose content matches its
  // key is put in `cached` and taken out of `wanted`, which is left with what is still to fetch.
  static void SweepCache(const std::string& folder, std::map<std::string, std::string>& wanted,
                         std::map<std::string, std::string>& cached);
  // Queues the download of `url` into `folder` as `key` + ".mp4", checked against `key`;
  // `landed` gets the file once it is there.
  static void Fetch(const std::string& folder, const std::string& key, const std::string& url,
                    std::function<void(const std::string& file)> landed);

  // The answer read as {"data": answer}; throws DataError naming the field that is wrong.
  static std::vector<VideoData> ParseCards(const std::string& answer);
  // A video key as it may name a file: 32 hex digits, answered in lower case; empty otherwise.
  static std::string NormalizeKey(const std::string& key);
  static std::string Folder();
  static std::string FileFor(const std::string& key);

  static inline int PlayerIntervalTimes = 0;
  static inline std::map<std::string, std::string> VideoPath;  // key -> cached file
  static inline std::map<std::string, std::string> links, titles, packages;
  static inline std::map<std::string, std::string> pending;    // key -> address still to fetch
  static inline std::string lastAnswer;

  static void ResetStatics();

 private:
  static inline bool _isInit = false;
};

// What one card does with its plays, shared counters included, without the player or the view:
// the play interval, which cached video comes next, and when the decorative frame changes.
class VideoCardRotation {
 public:
  // Shared by every card.
  static inline int playCount = 0, cacheIndex = 0, frameCountdown = 0, frameIndex = 0;
  static void ResetShared() { playCount = cacheIndex = frameCountdown = frameIndex = 0; }

  int playCountToChangeUi = 2;
  int leftIntervalTimes = 0;

  // A call of Play: true when this card plays now (its first call, then every
  // PlayerIntervalTimes + 1-th call), false when it skips or cards are off.
  bool Play(bool enabled, int intervalTimes);
  // The next cached video key in turn; empty when none is cached or the file was found damaged
  // (then VideoManager::FileLost has run).
  std::string NextVideo();
  // Counts a prepared video; answers the frame index to show now (of `frameCount` frames),
  // or -1 when the frame stays as it is.
  int ChangeFrame(int frameCount);
};

}  // namespace tr
