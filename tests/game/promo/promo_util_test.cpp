// Remote values read as integers and booleans, promotion event parameters, and link opening
// through the host: store, browser or nothing, other schemes refused, never through a shell.
#include "game/promo/game_center_android_util.h"
#include "game/promo/utils.h"
#include "tests/game/promo/promo_world.h"

#include <gmock/gmock.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tr::test {
namespace {

// The tests feed remote values, event names, files and links to the promotion helpers and compare
// what comes back. Remote values come from the fixture's table and fall back to the caller's
// default when the text is not a number. Event parameters are built as an ordered list and then
// turned into a typed bundle. Links go through the running host, whose record of opened addresses
// is checked beside the returned code, so a refused link must both return -1 and leave the record
// empty.
struct IntCase {
  std::string text;
  int expected;  // with default 7
};

class CloudValues : public PromoWorld {};

TEST_F(CloudValues, IntegersAndBooleansFallBackOnBadText) {
  // The whole text has to be one decimal integer. Outer spaces and a sign touching the digits are
  // accepted, so " 42 " gives 42 but "- 1" gives the default. 99999999999 does not fit a 32-bit
  // int and also gives the default instead of a wrapped number.
  for (const IntCase& c : std::vector<IntCase>{{"12", 12},        {" 42 ", 42},  {"-3", -3},  {"+5", 5},
                                               {"", 7},           {"abc", 7},    {"1.5", 7},  {"12abc", 7},
                                               {"0x10", 7},       {"99999999999", 7}, {"- 1", 7}, {"+", 7}}) {
    cloud["k"] = c.text;
    EXPECT_EQ(CloudHelper::GetInt("k", 7), c.expected) << "'" << c.text << "'";
  }
  cloud.erase("k");
  EXPECT_EQ(CloudHelper::GetInt("k", 7), 7);
  // A readable number decides alone: "2" gives false even with default true, because only 1 means
  // true. "yes" is tried with both defaults to show that the default itself comes back.
  for (auto [text, def, expected] : std::vector<std::tuple<std::string, bool, bool>>{
           {"1", false, true}, {"0", true, false}, {"2", true, false}, {"yes", true, true}, {"yes", false, false},
           {" 1", false, true}}) {
    cloud["b"] = text;
    EXPECT_EQ(CloudHelper::GetBool("b", def), expected) << text << " default " << def;
  }
}

// gc_10001 and gc_1001 differ in length but share "gc_1", so both are GameCenter. Names shorter
// than four characters have to end as Unknown without reading past their end.
TEST(ClickHelperTest, TypeFromTheNamesFirstFourCharacters) {
  for (auto [name, type] : std::vector<std::pair<std::string, ClickType>>{{"gc_10001", ClickType::GameCenter},
                                                                          {"gc_1001", ClickType::GameCenter},
                                                                          {"gc_20004", ClickType::SqCard},
                                                                          {"gc_30001", ClickType::Splash},
                                                                          {"gc_40001", ClickType::Unknown},
                                                                          {"gc_", ClickType::Unknown},
                                                                          {"", ClickType::Unknown}})
    EXPECT_EQ(ClickHelper::TypeOf(name), type) << name;
  EXPECT_STREQ(ClickHelper::TypeName(ClickType::Splash), "Splash");
}

TEST(ClickHelperTest, ParametersInOrderOnlyTheGivenOnes) {
  // The nullopt argument must leave no entry at all, not an empty one, which is why just five keys
  // follow.
  auto p = ClickHelper::BuildParams("gc_30003", std::nullopt, "com.other.game", "label", "1");
  std::vector<std::string> keys;
  for (auto& [k, v] : p) keys.push_back(k);
  EXPECT_THAT(keys, ::testing::ElementsAre("name_s", "type_s", "game_label_s", "target_pkg_name_s", "if_gpstore_s"));
  auto b = ClickHelper::ToBundle(p);
  // The type is not passed in; it is derived from the name, where "gc_3" gives Splash.
  EXPECT_EQ(std::get<std::string>(*b.Find("type_s")), "Splash");
  EXPECT_EQ(std::get<std::string>(*b.Find("if_gpstore_s")), "1");
}

TEST(ClickHelperTest, BundleTypesAndTheRefusedValue) {
  ClickHelper::Params p{{"i", 3}, {"d", 2.5f}, {"b", true}, {"s", std::string("x")}};
  auto b = ClickHelper::ToBundle(p);
  // std::get throws when the variant holds another type, so these lines check the widening (int to
  // int64_t, float to double) as well as the value. 2.5 is exact in binary, so plain equality
  // works.
  EXPECT_EQ(std::get<int64_t>(*b.Find("i")), 3);
  EXPECT_EQ(std::get<double>(*b.Find("d")), 2.5);
  EXPECT_EQ(std::get<bool>(*b.Find("b")), true);
  p.emplace_back("v", std::vector<int>{1});
  try {
    ClickHelper::ToBundle(p);
    // Reached only if nothing was thrown. The expected message ends with the key, so the offending
    // parameter can be found.
    FAIL() << "a vector went into a bundle";
  } catch (const PromoBundleError& e) {
    EXPECT_STREQ(e.what(), "Hashtable里只能放值类型, key=v");
  }
}

TEST(UtilsTest, Md5OfFileAndExactComparison) {
  TempDir dir;
  std::ofstream(dir.File("a")) << "abc";
  EXPECT_EQ(Utils::CalculateMD5Hash(dir.File("a")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Utils::CalculateMD5Hash(dir.File("none")), "");
  EXPECT_TRUE(Utils::FileExists(dir.File("a"), "900150983cd24fb0d6963f7d28e17f72"));
  // Hashes are compared as exact text, so the same digits in upper case do not match.
  EXPECT_FALSE(Utils::FileExists(dir.File("a"), "900150983CD24FB0D6963F7D28E17F72"));
  EXPECT_FALSE(Utils::FileExists(dir.File("none"), ""));
  EXPECT_FALSE(Utils::FileExists(dir.File("a"), ""));
}

// The result is 1 when the link opened and the store package is installed, 0 when it opened
// without that package, and -1 when it was refused. The HTTP row returns 1 for an ordinary web
// address, so 1 does not mean that the store took the link.
struct LinkCase {
  std::string link;
  std::vector<std::string> installed;
  int result;
  std::string opened;  // empty: nothing opened
};

class OpenLinks : public PromoWorld {};

TEST_F(OpenLinks, StoreBrowserOrNothing) {
  const std::string web = "https://play.google.com/store/apps/details?id=com.other.game";
  for (const LinkCase& c : std::vector<LinkCase>{
           {"market://details?id=com.other.game", {"com.android.vending"}, 1, web},
           {"market://details?id=com.other.game", {}, 0, web},
           {"https://example.com/promo", {}, 0, "https://example.com/promo"},
           {"HTTP://example.com/x", {"com.android.vending"}, 1, "HTTP://example.com/x"},
           {"market://search?q=x", {"com.android.vending"}, -1, ""},
           {"javascript:alert(1)", {}, -1, ""},
           {"file:///etc/passwd", {}, -1, ""},
           {"intent://scan/#Intent;scheme=zxing;end", {}, -1, ""},
           {"ftp://example.com/a", {}, -1, ""},
           {"https://example.com/a b", {}, -1, ""},
           {"https://example.com/a\n", {}, -1, ""},
           {"", {}, -1, ""},
       }) {
    SCOPED_TRACE(c.link);
    // Each case starts the host anew with its own package list. The whole record of opened links
    // is compared, so nothing from the case before may remain in it.
    StartHost(std::chrono::hours(24 * 30), false, c.installed);
    EXPECT_EQ(GameCenterAndroidUtil::OpenUrl(c.link), c.result);
    auto opened = platform::Host::openedLinks();
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
  }
  platform::Host::Stop();
  EXPECT_EQ(GameCenterAndroidUtil::OpenUrl("https://example.com/"), -1);  // no host, no Activity
}

TEST_F(OpenLinks, PackagesAndInstallTime) {
  StartHost(std::chrono::hours(48), false, {"com.other.game"});
  EXPECT_TRUE(GameCenterAndroidUtil::IsInstalled("com.other.game"));
  EXPECT_FALSE(GameCenterAndroidUtil::IsInstalled("com.missing"));
  EXPECT_FALSE(GameCenterAndroidUtil::IsInstalled(""));
  // StartHost stored a time 48 hours back; an hour of slack on either side covers the time the
  // test itself takes.
  auto age = std::chrono::system_clock::now() - GameCenterAndroidUtil::GetFirstInstallTime();
  EXPECT_GT(age, std::chrono::hours(47));
  EXPECT_LT(age, std::chrono::hours(49));
  platform::Host::Stop();
  EXPECT_EQ(GameCenterAndroidUtil::GetFirstInstallTime(), std::chrono::system_clock::time_point{});
}

// The window host hands links to an opener program; a stand-in opener on PATH records the
// arguments it got. A shell would have run the command hidden in the address.
TEST_F(OpenLinks, AddressReachesTheOpenerAsOneArgumentNeverThroughAShell) {
  std::string bin = dir.File("bin"), out = dir.File("args.txt"), mark = dir.File("pwned");
  std::filesystem::create_directories(bin);
  {
    std::ofstream s(bin + "/xdg-open");
    // The script writes the argument count and the first argument to a temporary file, then
    // renames it. The wait below looks only for the final name, so it cannot see a half-written
    // file.
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out << "'\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  platform::HostOptions o;
  // StartHost makes a headless host, so this test fills in its own options to have the opener
  // really launched.
  o.headless = false;
  o.launchBrowser = true;
  o.installedPackages = std::vector<std::string>{};
  platform::Host::Start(o);
  // Three forms a shell would run: $(...), backticks and a semicolon. ${IFS} takes the place of a
  // space, since an address with a real space is refused before it gets to the opener.
  std::string link = "https://example.com/$(touch${IFS}" + mark + ")`touch${IFS}" + mark + "`;touch${IFS}" + mark;
  EXPECT_EQ(GameCenterAndroidUtil::OpenUrl(link), 0);
  // The opener runs on its own, so wait up to 500 times 10 ms, five seconds, for its file.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "1|" + link);
  EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
}  // namespace tr::test
