// The video-card cache: downloads land only when their MD5 matches, identical answers cause no
// work, stale videos are deleted, keys from the network never name a file outside the cache,
// a damaged file is dropped and fetched again, and both caches sweep out old clips and
// interrupted downloads alike; and the card rotation's interval and frames.
#include "engine/core/data_error.h"
#include "engine/net/crypto.h"
#include "game/promo/native_video.h"
#include "game/promo/sqcard_loom.h"
#include "game/promo/video_manager.h"
#include "platform/recommend/sqcard.h"
#include "tests/game/promo/promo_world.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace tr::test {
namespace {

namespace fs = std::filesystem;

class VideoCards : public PromoWorld {
 protected:
  const std::string videoA = "first video bytes", videoB = "second video bytes";
  std::string keyA = net::Md5Hex(videoA), keyB = net::Md5Hex(videoB);
  void SetUp() override {
    PromoWorld::SetUp();
    server.Serve("/a.mp4", HttpServer::Response::Ok(videoA));
    server.Serve("/b.mp4", HttpServer::Response::Ok(videoB));
    StartHost();
  }
  nlohmann::json Card(const std::string& videoUrl, const std::string& title) {
    return {{"video_url", videoUrl}, {"pkg_url", "market://details?id=com." + title}, {"text_title", title},
            {"package_name", "com." + title}};
  }
  void WriteCards(const std::vector<nlohmann::json>& cards, int interval = 2) {
    nlohmann::json j{{"enable", 1}, {"intervalTimes", interval}, {"label", "cards"}, {"cards", nlohmann::json(cards)}};
    std::ofstream(dir.File("sqcard.json")) << j.dump();
  }
  // What a folder under the data folder holds, by name.
  std::vector<std::string> Files(const std::string& folder) const {
    return fs::exists(dir.File(folder)) ? Listing(dir.File(folder)) : std::vector<std::string>{};
  }
  std::vector<std::string> Cached() const { return Files("Videos"); }
};

TEST_F(VideoCards, OnlyMatchingDownloadsLand) {
  // Thirty-two f's have the length and alphabet of a real digest, so the second card can only fail
  // when the downloaded bytes are hashed.
  WriteCards({Card(server.Url("/a.mp4") + "&" + keyA, "a"), Card(server.Url("/b.mp4") + "&" + std::string(32, 'f'), "b")});
  VideoManager::GetVideo();
  RunDownloads();
  EXPECT_THAT(Cached(), ::testing::ElementsAre(keyA + ".mp4"));
  // The size is checked first because operator[] below would insert an empty entry for a missing
  // key.
  EXPECT_EQ(VideoManager::VideoPath.size(), 1u);
  EXPECT_EQ(VideoManager::VideoPath[keyA], VideoManager::FileFor(keyA));
  EXPECT_EQ(VideoManager::links[keyA], "market://details?id=com.a");
  EXPECT_EQ(server.Hits("/b.mp4"), 2);  // tried again, then given up
  EXPECT_EQ(VideoManager::PlayerIntervalTimes, 2);
}

TEST_F(VideoCards, IdenticalAnswerTwiceIsNoWork) {
  WriteCards({Card(server.Url("/a.mp4") + "&" + keyA, "a")});
  VideoManager::GetVideo();
  RunDownloads();
  fs::remove(VideoManager::FileFor(keyA));  // would be fetched again if the answer were looked at
  VideoManager::GetVideo();
  RunDownloads();
  EXPECT_EQ(server.Hits("/a.mp4"), 1);
  // A second fetch would have put the file back and raised the hit count to 2.
  EXPECT_TRUE(Cached().empty());
}

// Both caches, the cards' and the native page's, sweep alike when they start: the clip no longer
// promoted and a download cut short go, the current clip stays and is not fetched again.
TEST_F(VideoCards, StaleVideosAndLeftoversAreDeletedFromEveryCache) {
  using Cache = std::map<std::string, std::string>;
  using NativeKey = VideoCloudAttributeMessage::Key;
  struct Case {
    std::string folder;
    std::function<const Cache&()> start;  // lists the current clip, then starts as the game does
  };
  const Case cases[] = {
      {"Videos",
       [&]() -> const Cache& {
         WriteCards({Card(server.Url("/a.mp4") + "&" + keyA, "a")});
         VideoManager::VideoPath[keyB] = VideoManager::FileFor(keyB);
         VideoManager::GetVideo();
         return VideoManager::VideoPath;
       }},
      {"Videos/Native",  // second: a folder inside the cards' one
       [&]() -> const Cache& {
         cloud[NativeKey::Switch] = "1";
         cloud[NativeKey::VideoList] = server.Url("/a.mp4") + "&" + keyA;
         return VideoCloudAttributeMessage::Get().VideoPath;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::create_directories(dir.File(c.folder));
    std::ofstream(dir.File(c.folder + "/" + keyB + ".mp4")) << videoB;                // no longer promoted
    std::ofstream(dir.File(c.folder + "/" + keyA + ".mp4.part-abc123")) << "half";  // an interrupted download
    std::ofstream(dir.File(c.folder + "/" + keyA + ".mp4")) << videoA;                // still wanted, intact
    const Cache& cached = c.start();
    RunDownloads();
    EXPECT_THAT(Files(c.folder), ::testing::ElementsAre(keyA + ".mp4"));
    EXPECT_EQ(cached.count(keyB), 0u);
    EXPECT_EQ(cached.count(keyA), 1u);
  }
  EXPECT_EQ(server.Hits("/a.mp4"), 0);  // the cached copies were good
}

TEST_F(VideoCards, KeysFromTheNetworkNeverLeaveTheCache) {
  // Six characters of path plus 26 letters make 32, the length of an MD5 key, so a length check
  // alone would let this through.
  std::string evil = "../../" + std::string(26, 'a');
  WriteCards({Card(server.Url("/a.mp4") + "&" + evil, "evil"), Card(server.Url("/a.mp4") + "&/etc/passwd", "abs"),
              Card(server.Url("/a.mp4"), "nokey"), Card(server.Url("/a.mp4") + "&" + keyA, "good")});
  VideoManager::GetVideo();
  RunDownloads();
  EXPECT_THAT(Cached(), ::testing::ElementsAre(keyA + ".mp4"));
  EXPECT_EQ(VideoManager::titles.size(), 1u);
  std::vector<std::string> top;
  for (auto& e : fs::directory_iterator(dir.path())) top.push_back(e.path().filename().string());
  // Beside the cache folder only the card list may exist.
  EXPECT_THAT(top, ::testing::UnorderedElementsAre("Videos", "sqcard.json"));
  // Sixteen characters of a real key plus sixteen upper-case hex digits make a full-length key,
  // which comes back in lower case.
  EXPECT_EQ(VideoManager::NormalizeKey(keyA.substr(0, 16) + "ABCDEF0123456789"), keyA.substr(0, 16) + "abcdef0123456789");
}

TEST_F(VideoCards, MalformedAnswersChangeNothing) {
  // Three wrong shapes: an object where the array belongs, a number as video_url, and array
  // elements that are not objects. An exception escaping GetVideo would fail the test as well.
  for (std::string cards : {R"({"video_url": 3})", R"([{"video_url": 3}])", R"([1, 2])"}) {
    std::ofstream(dir.File("sqcard.json")) << R"({"enable": 1, "cards": )" + cards + "}";
    VideoManager::GetVideo();
    EXPECT_TRUE(VideoManager::pending.empty()) << cards;
  }
  try {
    // The first card parses, so the reported path must carry index 1 and the name of the bad
    // field.
    VideoManager::ParseCards(R"([{"video_url": "a&b"}, {"text_title": 5}])");
    FAIL();
  } catch (const DataError& e) {
    EXPECT_EQ(e.path, "/data/1/text_title");
  }
}

TEST_F(VideoCards, DamagedCachedFileIsDroppedAndFetchedAgain) {
  WriteCards({Card(server.Url("/a.mp4") + "&" + keyA, "a")});
  VideoManager::GetVideo();
  RunDownloads();
  // The name still matches the key, so only hashing the content can reveal the damage.
  std::ofstream(VideoManager::FileFor(keyA)) << "bit rot";
  VideoCardRotation card;
  // The call that finds the damage returns no key, but it also leads to the second download that
  // RunDownloads completes.
  EXPECT_EQ(card.NextVideo(), "");
  RunDownloads();
  EXPECT_EQ(server.Hits("/a.mp4"), 2);
  EXPECT_EQ(card.NextVideo(), keyA);
}

TEST_F(VideoCards, LibrarySignalFetchesOnTheMainThread) {
  WriteCards({Card(server.Url("/a.mp4") + "&" + keyA, "a")});
  EXPECT_TRUE(VideoManager::GetEnable());
  // Allows up to two simulated seconds, stopping once a download is queued or already landed. The
  // test itself makes no GetVideo call.
  for (int i = 0; i < 120 && VideoManager::pending.empty() && VideoManager::VideoPath.empty(); ++i) {
    platform::Host::Pump(1.0f / 60);
    SceneManager::RunFrame(1.0f / 60);
  }
  RunDownloads();
  EXPECT_EQ(VideoManager::VideoPath.count(keyA), 1u);
}

TEST(VideoCardRotationTest, IntervalTwoPlaysOnCallsOneFourSeven) {
  VideoCardRotation card;
  std::vector<int> played;
  // With interval 2, two calls are skipped after each play: call 1 plays, 2 and 3 do not, 4 plays
  // again.
  for (int call = 1; call <= 9; ++call)
    if (card.Play(true, 2)) played.push_back(call);
  EXPECT_THAT(played, ::testing::ElementsAre(1, 4, 7));
  VideoCardRotation off;
  EXPECT_FALSE(off.Play(false, 2));
}

TEST(VideoCardRotationTest, FrameChangesOnTheFirstPreparedThenEverySecond) {
  VideoCardRotation::ResetShared();
  VideoCardRotation card;
  std::vector<int> changes;
  // A negative result means no change. Each change is packed as video times ten plus frame, so 32
  // is frame 2 at the third video, and 50 shows the frame wrapping to 0 after 2.
  for (int prepared = 1; prepared <= 7; ++prepared)
    if (int f = card.ChangeFrame(3); f >= 0) changes.push_back(prepared * 10 + f);
  EXPECT_THAT(changes, ::testing::ElementsAre(11, 32, 50, 71));  // prepared video, frame shown
  VideoCardRotation::ResetShared();
}

}  // namespace
}  // namespace tr::test
