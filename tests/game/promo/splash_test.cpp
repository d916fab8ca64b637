// The splash decision: consent and first-day rules, the interval and the daily limit with the
// defaults, image values with and without "&", the downloads it queues, the countdown and taps.
#include "engine/net/crypto.h"
#include "game/promo/splash.h"
#include "tests/game/promo/promo_world.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace tr::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using Clock = std::chrono::system_clock;

// A PNG of `w` x `h` pixels of one grey, as bytes.
std::string Png(int w, int h, uint8_t grey) {
  std::vector<uint8_t> px(size_t(w * h * 4), grey);
  std::string out;
  stbi_write_png_to_func([](void* to, void* data, int n) { static_cast<std::string*>(to)->append(static_cast<char*>(data), size_t(n)); },
                         &out, w, h, 4, px.data(), w * 4);
  return out;
}

class Splash : public PromoWorld {
 protected:
  const std::string picture = Png(6, 4, 90);
  void SetUp() override {
    PromoWorld::SetUp();
    server.Serve("/splash.png", HttpServer::Response::Ok(picture));
    cloud[CloudHelper::kSplashEnabled] = "1";
    cloud[CloudHelper::kPromotedPackage] = "com.other.game";
    cloud[CloudHelper::kGameLabel] = "Other";
    cloud[CloudHelper::kSplashLink] = "market://details?id=com.other.game";
    cloud[CloudHelper::kSplashImageSmall] = server.Url("/splash.png") + "&" + net::Md5Hex(picture);
  }
  void PictureOnDisk() { std::ofstream(dir.File("splash.png"), std::ios::binary) << picture; }
  SplashLogic::Decision Decide(Clock::time_point now = Clock::now()) {
    logic = SplashLogic{};
    logic.enqueue = [this](std::shared_ptr<DownloadTask> t) { queued.push_back(t); };
    return logic.Decide(540, now);
  }
  SplashLogic logic;
  std::vector<std::shared_ptr<DownloadTask>> queued;
};

TEST_F(Splash, EuropeWithoutConsentNeverShowsAndLeavesConsentUnstored) {
  StartHost(hours(24 * 30), /*europe=*/true);
  PictureOnDisk();
  EXPECT_FALSE(Decide().stay);
  // Leaving the key unset keeps the question open, so consent given later is still picked up by
  // the next decision.
  EXPECT_FALSE(Prefs::HasKey("agree_gdpr"));
  EXPECT_TRUE(events.empty());

  Prefs::SetInt(platform::kHostPersonalizedAdKey, 1);  // agreed since
  EXPECT_TRUE(Decide().stay);
  EXPECT_EQ(Prefs::GetInt("agree_gdpr"), 1);
}

TEST_F(Splash, NeverOnTheFirstDay) {
  StartHost(hours(23));
  PictureOnDisk();
  EXPECT_FALSE(Decide().stay);
  EXPECT_EQ(Prefs::GetInt("agree_gdpr"), 1);  // outside Europe consent is stored at once
}

TEST_F(Splash, SwitchAndStayTime) {
  StartHost();
  PictureOnDisk();
  for (auto [enabled, stay, shows] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"1", "8", true}, {"0", "8", false}, {"1", "0", false}, {"1", "-2", false}, {"1", "x", true}, {"", "8", false}}) {
    cloud[CloudHelper::kSplashEnabled] = enabled;
    cloud[CloudHelper::kStaySeconds] = stay;
    auto d = Decide();
    EXPECT_EQ(d.stay, shows) << enabled << "/" << stay;
    if (shows) { EXPECT_EQ(d.staySeconds, stay == "x" ? 8 : std::stoi(stay)); }
  }
}

TEST_F(Splash, DefaultsNeedTheIntervalAndStopAtTwoADay) {
  StartHost();
  PictureOnDisk();
  // Six in the morning, so that every show below falls on the same calendar day.
  std::time_t t = Clock::to_time_t(Clock::now());
  std::tm lt{};
  localtime_r(&t, &lt);
  // The latest decision of the day is 181 + 200 = 381 minutes after six, at 12:21, well before
  // midnight whatever the time the test runs.
  lt.tm_hour = 6;
  lt.tm_min = lt.tm_sec = 0;
  Clock::time_point morning = Clock::from_time_t(std::mktime(&lt));

  ASSERT_TRUE(Decide(morning).stay);
  logic.OnStayStarted("Tumble Rally", morning);
  EXPECT_EQ(Prefs::GetInt("splash_show_times"), 1);
  // 179 minutes is too soon and 181 is enough, which pins the default interval between them.
  EXPECT_FALSE(Decide(morning + minutes(179)).stay);
  ASSERT_TRUE(Decide(morning + minutes(181)).stay);
  logic.OnStayStarted("Tumble Rally", morning + minutes(181));
  // 200 minutes have passed since the second show, so the interval is met and only the limit of
  // two can refuse this one.
  EXPECT_FALSE(Decide(morning + minutes(181 + 200)).stay);  // third one that day
  EXPECT_EQ(Prefs::GetInt("splash_show_times"), 2);
  // The next day the count starts over.
  EXPECT_TRUE(Decide(morning + hours(24)).stay);
  // The decision itself clears the old day's count; the new show is not counted until
  // OnStayStarted.
  EXPECT_EQ(Prefs::GetInt("splash_show_times"), 0);
}

// The daily count belongs to one calendar date: the same day of the month in another month or
// year starts it over, as the next day does.
TEST_F(Splash, DailyLimitHoldsForTheWholeDateOnly) {
  StartHost(hours(24 * 800));
  PictureOnDisk();
  auto at = [](int y, int mo, int d, int h) {
    std::tm lt{};
    lt.tm_year = y - 1900;
    lt.tm_mon = mo - 1;
    lt.tm_mday = d;
    lt.tm_hour = h;
    lt.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&lt));
  };
  struct Case {
    Clock::time_point last, now;
    bool shows;
  };
  for (const Case& c : std::vector<Case>{{at(2026, 12, 1, 10), at(2027, 1, 1, 18), true},
                                        {at(2026, 1, 1, 10), at(2027, 1, 1, 18), true},
                                        {at(2026, 12, 31, 10), at(2027, 1, 1, 18), true},
                                        {at(2027, 1, 1, 10), at(2027, 1, 1, 18), false}}) {
    Prefs::SetString("splash_last_show_time", SplashLogic::FormatTime(c.last));
    Prefs::SetInt("splash_show_times", 2);
    EXPECT_EQ(Decide(c.now).stay, c.shows) << SplashLogic::FormatTime(c.last);
    EXPECT_EQ(Prefs::GetInt("splash_show_times"), c.shows ? 0 : 2);
  }
}

struct IntervalCase {
  std::string interval;
  int minutesAgo;
  bool shows;
};

// Remote numbers out of range answer the default: 153,722,868 minutes and more overflow the
// clock, and the splash would show again an hour after the last one.
TEST_F(Splash, AnIntervalOutOfRangeAnswersTheDefault) {
  StartHost();
  PictureOnDisk();
  const auto now = Clock::from_time_t(Clock::to_time_t(Clock::now()));
  for (const IntervalCase& c : std::vector<IntervalCase>{
           {"60", 61, true},
           {"60", 59, false},
           {"153722868", 60, false},   // the default 180 minutes: not yet
           {"2147483647", 60, false},
           {"153722868", 181, true},
           {"99999999999", 60, false},  // not an int at all
           {"0", 1, true},
           {"-5", 1, true}}) {
    SCOPED_TRACE(c.interval + " / " + std::to_string(c.minutesAgo));
    cloud[CloudHelper::kIntervalMinutes] = c.interval;
    Prefs::SetString("splash_last_show_time", SplashLogic::FormatTime(now - minutes(c.minutesAgo)));
    Prefs::SetInt("splash_show_times", 0);
    EXPECT_EQ(Decide(now).stay, c.shows);
  }
}

TEST_F(Splash, LastShowTimeRoundTripsAndDamagedTextCountsAsNever) {
  // The stored text holds whole seconds, so the fraction is cut off first; otherwise the round
  // trip could not compare equal.
  auto now = Clock::from_time_t(Clock::to_time_t(Clock::now()));
  EXPECT_EQ(SplashLogic::ParseTime(SplashLogic::FormatTime(now)), now);
  // 13/01/2024 is refused because the month comes first. Missing seconds and trailing text are
  // refused as well.
  for (std::string bad : {"", "yesterday", "13/01/2024 10:00:00", "01/01/2024 10:00", "01/01/2024 10:00:00 x"})
    EXPECT_EQ(SplashLogic::ParseTime(bad), std::nullopt) << bad;
  StartHost();
  PictureOnDisk();
  Prefs::SetString("splash_last_show_time", "garbage");
  // The count is already at the daily limit, yet the splash shows: without a readable last time,
  // neither the count nor the interval holds it back.
  Prefs::SetInt("splash_show_times", 2);
  EXPECT_TRUE(Decide().stay);
}

TEST_F(Splash, ValueWithoutAmpersandIsNeverReadyNorDownloaded) {
  StartHost();
  PictureOnDisk();
  // Downloads are switched on so that an empty queue below can only come from the malformed value.
  // Two ampersands are as bad as none.
  cloud[CloudHelper::kDownloadEnabled] = "1";
  for (std::string value : {server.Url("/splash.png"), net::Md5Hex(picture), std::string(""),
                            server.Url("/splash.png") + "&" + net::Md5Hex(picture) + "&x"}) {
    cloud[CloudHelper::kSplashImageSmall] = value;
    queued.clear();
    EXPECT_FALSE(Decide().stay) << value;
    EXPECT_TRUE(queued.empty()) << value;
  }
}

TEST_F(Splash, DownloadsWhenAllowedAndThePromotedGameIsMissing) {
  cloud[CloudHelper::kDownloadEnabled] = "1";
  cloud[CloudHelper::kButtonImage] = server.Url("/button.png") + "&" + std::string(32, 'b');
  StartHost();
  auto d = Decide();
  EXPECT_FALSE(d.stay);  // not on disk yet: this time the game opens at once
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0]->FilePath, dir.File("splash.png"));
  EXPECT_EQ(queued[0]->Md5, net::Md5Hex(picture));
  EXPECT_EQ(queued[1]->FilePath, dir.File("button.png"));
  EXPECT_TRUE(logic.downloadingSplash());

  // Run the real queue: the picture lands and its arrival is reported.
  DownLoad::AddDownLoadTask(queued[0]);
  RunDownloads();
  EXPECT_THAT(EventNames(), ::testing::ElementsAre("gc_30001", "gc_30005"));
  EXPECT_EQ(events[1].params["target_pkg_name_s"], "com.other.game");
  EXPECT_EQ(events[1].params["type_s"], "Splash");
  queued.clear();
  EXPECT_TRUE(Decide().stay);
  EXPECT_TRUE(queued.size() == 1 && queued[0]->FilePath == dir.File("button.png"));

  platform::Host::Stop();
  StartHost(hours(24 * 30), false, {"com.other.game"});
  std::filesystem::remove(dir.File("splash.png"));
  queued.clear();
  Decide();
  EXPECT_TRUE(queued.empty());  // the promoted game is installed already
}

struct ReplaceCase {
  const char* name;
  HttpServer::Response answer;
  bool md5InValue;  // the remote value names the new picture's MD5
  bool replaced;
};

// The picture already on disk stays until a complete and sound new one takes its place: no
// failed, cut-short or wrong download leaves the splash without its picture.
TEST_F(Splash, AFailedOrWrongDownloadKeepsThePictureThatWasThere) {
  const std::string fresh = Png(8, 8, 200), old = Png(8, 8, 30);
  HttpServer::Response cut = HttpServer::Response::Ok(fresh.substr(0, fresh.size() / 2));
  cut.sendLength = false;
  DownLoad::options.limits.timeoutSeconds = 1;
  StartHost();
  for (const ReplaceCase& c : std::vector<ReplaceCase>{
           {"good", HttpServer::Response::Ok(fresh), true, true},
           {"good, no MD5 given", HttpServer::Response::Ok(fresh), false, true},
           {"error status", HttpServer::Response::Answer(500, "down"), true, false},
           {"another file", HttpServer::Response::Ok(Png(8, 8, 201)), true, false},
           {"cut short", cut, true, false},
           {"cut short, no MD5 given", cut, false, false},
           {"not a picture, no MD5 given", HttpServer::Response::Ok("<html>sorry</html>"), false, false},
           {"stalled", HttpServer::Stalled(fresh, 20), true, false},
       }) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.File("splash.png"), std::ios::binary) << old;
    server.Serve("/new.png", c.answer);
    cloud[CloudHelper::kDownloadEnabled] = "1";
    cloud[CloudHelper::kSplashImageSmall] = server.Url("/new.png") + "&" + (c.md5InValue ? net::Md5Hex(fresh) : "");
    queued.clear();
    Decide();
    ASSERT_EQ(queued.size(), 1u);
    DownLoad::AddDownLoadTask(queued[0]);
    RunDownloads();
    std::ifstream in(dir.File("splash.png"), std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(now, c.replaced ? fresh : old);
    for (const std::string& name : Listing(dir.path()))
      EXPECT_EQ(name.find(".part-"), std::string::npos) << name;  // no temporary left behind
  }
}

TEST_F(Splash, StayCountdownAndTaps) {
  StartHost(hours(24 * 30), false, {"com.android.vending"});
  PictureOnDisk();
  std::ofstream(dir.File("button.png")) << "button";
  // The address is not fetched; the button file is already on disk and matches this hash.
  cloud[CloudHelper::kButtonImage] = "http://x/b.png&" + net::Md5Hex("button");
  cloud[CloudHelper::kButtonOffset] = "240";
  cloud[CloudHelper::kStaySeconds] = "3";
  auto d = Decide();
  ASSERT_TRUE(d.stay);
  EXPECT_EQ(d.splashUrl, "file://" + dir.File("splash.png"));
  EXPECT_TRUE(d.showButton);
  EXPECT_EQ(d.buttonOffset, 240);
  EXPECT_EQ(SplashLogic::Label, "Other");
  EXPECT_EQ(logic.OnStayStarted("Tumble Rally"), "Tumble Rally Family");

  std::vector<std::string> texts{logic.countdownText()};
  bool activated = false;
  // At most 300 frames, five seconds, for a stay of three. Only changes of the text are collected,
  // so each number appears once.
  for (int frame = 0; frame < 60 * 5 && !activated; ++frame) {
    activated = logic.Advance(1.0f / 60);
    if (texts.back() != logic.countdownText()) texts.push_back(logic.countdownText());
  }
  EXPECT_TRUE(activated);
  EXPECT_THAT(texts, ::testing::ElementsAre("3", "2", "1", "0"));
  EXPECT_FALSE(logic.Advance(5));  // once only

  EXPECT_TRUE(logic.OnSplashClicked());
  EXPECT_THAT(EventNames(), ::testing::ElementsAre("gc_30001", "gc_30002", "gc_30003"));
  EXPECT_EQ(events[2].params["if_gpstore_s"], "1");
  EXPECT_EQ(platform::Host::openedLinks(),
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.other.game"});
  // The link is read at the moment of the tap, so emptying it now affects this same logic object.
  cloud[CloudHelper::kSplashLink] = "";
  EXPECT_FALSE(logic.OnSplashClicked());  // no link: nothing
  EXPECT_TRUE(logic.OnCountdownTapped());
  EXPECT_EQ(EventNames().back(), "gc_30004");
}

}  // namespace
}  // namespace tr::test
