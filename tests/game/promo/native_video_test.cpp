// The native video page from remote values: the store link built from the template, installed
// packages and unusable keys left out, stale cached files removed, and when a page shows it.
#include "engine/net/crypto.h"
#include "game/promo/native_video.h"
#include "tests/game/promo/promo_world.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace tr::test {
namespace {

namespace fs = std::filesystem;
using Key = VideoCloudAttributeMessage::Key;

class NativeVideo : public PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    StartHost(std::chrono::hours(24 * 30), false, {"com.installed"});
    key = net::Md5Hex(bytes);
    fs::create_directories(dir.File("Videos/Native"));
    std::ofstream(dir.File("Videos/Native/" + key + ".mp4"), std::ios::binary) << bytes;
    std::ofstream(dir.File("Videos/Native/" + std::string(32, 'a') + ".mp4")) << "no longer listed";
    cloud[Key::Switch] = "1";
    cloud[Key::Page] = "3";
    cloud[Key::Interval] = "1";
    cloud[Key::Channel] = "rally";
    cloud[Key::LinkTemplate] = "market://details?id=&referrer=utm_source%3D";
    cloud[Key::VideoList] = "https://example.com/a.mp4&" + key + ";https://example.com/b.mp4&../../x;" +
                            "https://example.com/c.mp4&" + std::string(32, 'c');
    cloud[Key::Packages] = "com.first;com.second;com.installed";
    cloud[Key::Titles] = "First;Second;Third";
  }
  std::string bytes = "native clip", key;
};

TEST_F(NativeVideo, ListLinkAndCache) {
  auto& m = VideoCloudAttributeMessage::Get();
  ASSERT_EQ(m.Infos.size(), 1u);  // bad key and installed package left out
  const VideoInfo& info = m.Infos.at(key);
  EXPECT_EQ(info.Titles, "First");
  EXPECT_EQ(info.JumpLink, "market://details?id=com.first&referrer=utm_source%3Drally");
  EXPECT_EQ(m.VideoPath.count(key), 1u);
  EXPECT_FALSE(fs::exists(dir.File("Videos/Native/" + std::string(32, 'a') + ".mp4")));
  EXPECT_TRUE(m.pending.empty());  // the listed file was already good
}

TEST_F(NativeVideo, WhenAPageShowsIt) {
  NativeVideoController c;
  // Interval 1: the first ask only counts (1 >= 1), the second shows.
  EXPECT_FALSE(c.ShouldShowNativeVideoPage(3));
  EXPECT_EQ(c.fromLastShowCount, 2);
  EXPECT_FALSE(c.ShouldShowNativeVideoPage(4));  // another page
  EXPECT_TRUE(c.ShouldShowNativeVideoPage(3));
  EXPECT_EQ(c.current.Package, "com.first");
  EXPECT_THAT(c.current.VideoPath, ::testing::EndsWith(key + ".mp4"));

  cloud[Key::Switch] = "0";
  c.fromLastShowCount = 5;
  EXPECT_FALSE(c.ShouldShowNativeVideoPage(3));
  int asked = 0;
  for (auto& e : events) asked += e.name == "gc_40001";
  EXPECT_EQ(asked, 4);
}

}  // namespace
}  // namespace tr::test
