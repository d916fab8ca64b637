// The host's settings, the analytics log, remote configuration, package information and links.
#include "host_fixture.h"

#include "platform/android/activity.h"
#include "platform/kestrove/kest_rove_sdk.h"
#include "platform/recommend/sqcard.h"

#include <filesystem>

namespace tr::platform::test {
namespace {

using com::kestrove::library::KestRoveSDK;
using android::app::Activity;
using android::content::Intent;

// These tests drive the desktop host that answers the game's Android-style calls, and check its
// replies along with the files it keeps in the test's directory. Most follow one path: store
// settings or write a file, start the host if the call needs one, ask through the SDK or activity
// classes, then compare the reply and what is on disk. Settings and a fill mode chosen by the
// program have to be in place before StartHost. The remote configuration and cross-promotion files
// can change while the program runs. The link tests call plain functions and need no host.
void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class HostServices : public HostTest {};

TEST_F(HostServices, ClientIdIsCreatedOnceAndKeptAcrossRestarts) {
  StartHost();
  auto first = KestRoveSDK::getCID();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 32u);
  // Stopping and starting again within the process stands for a restart, so the id has to come
  // from storage the second time.
  Host::Stop();
  EXPECT_FALSE(KestRoveSDK::getCID());  // no host, no id
  StartHost();
  EXPECT_EQ(KestRoveSDK::getCID(), first);
}

TEST_F(HostServices, CommandLineOverridesWinAndAreNotStored) {
  // The stored settings say the opposite of the options below, so each check shows which of the
  // two won.
  Prefs::SetInt(kHostIsEuropeKey, 0);
  Prefs::SetString(kHostAdFillModeKey, "fail");
  HostOptions o;
  o.isEurope = true;
  o.clientId = "cid-from-flag";
  o.installedPackages = std::vector<std::string>{"com.other.game"};
  o.adFillMode = AdFillMode::NoFill;
  StartHost(o);
  EXPECT_TRUE(KestRoveSDK::isEurope());
  EXPECT_EQ(KestRoveSDK::getCID(), "cid-from-flag");
  EXPECT_EQ(SimulatedAds::fillMode(), AdFillMode::NoFill);
  // An id given by flag is not stored, so it cannot become the kept id of later starts without the
  // flag.
  EXPECT_FALSE(Prefs::HasKey(kHostClientIdKey));
  EXPECT_EQ(Prefs::GetInt(kHostIsEuropeKey), 0);
  EXPECT_TRUE(Activity::Current()->getPackageManager()->getPackageInfo("com.other.game", 0));
}

TEST_F(HostServices, SettingsChooseRegionPackagesAndFillMode) {
  Prefs::SetInt(kHostIsEuropeKey, 1);
  // The list is split at semicolons, names are trimmed and empty pieces dropped: this text yields
  // com.a and com.b. That is why asking for an empty name below finds nothing.
  Prefs::SetString(kHostInstalledPackagesKey, " com.a ; com.b;;");
  Prefs::SetString(kHostAdFillModeKey, "nofill");
  StartHost();
  EXPECT_TRUE(KestRoveSDK::isEurope());
  EXPECT_EQ(SimulatedAds::fillMode(), AdFillMode::NoFill);
  auto* pm = Activity::Current()->getPackageManager();
  EXPECT_TRUE(pm->getPackageInfo("com.a", 0));
  EXPECT_TRUE(pm->getPackageInfo("com.b", 0));
  EXPECT_FALSE(pm->getPackageInfo("com.c", 0));
  EXPECT_FALSE(pm->getPackageInfo("", 0));
  // The game's own package counts as installed although the setting does not list it.
  auto own = pm->getPackageInfo(Activity::Current()->getPackageName(), 0);
  ASSERT_TRUE(own);
  EXPECT_GT(own->firstInstallTime, 0);
}

// Starting the host must not replace a mode already chosen with the stored "fail".
TEST_F(HostServices, ProgramsFillModeChoiceBeatsTheSetting) {
  Prefs::SetString(kHostAdFillModeKey, "fail");
  SimulatedAds::SetFillMode(AdFillMode::NoFill);  // the command line, before the host starts
  StartHost();
  EXPECT_EQ(SimulatedAds::fillMode(), AdFillMode::NoFill);
}

TEST_F(HostServices, AnalyticsCallsAreAppendedWithTypedBundleValues) {
  android::os::Bundle b;
  b.putInt("position_x_l", 1);
  // Too large for 32 bits, so a long that was narrowed on its way to the log would show up as a
  // different number.
  b.putLong("big", 5000000000LL);
  // 0.5 is exact in binary, so the float and the parsed value can be compared for equality.
  b.putFloat("ratio", 0.5f);
  b.putString("id_s", "3");
  b.putBoolean("flag", true);
  KestRoveSDK::logClick("StartGame", b);
  KestRoveSDK::logAdvRewarded("Revive_Reborn_open");
  auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 2u);
  // Parsed objects compare equal whatever the order of their keys, so the order needs its own
  // check on the raw text below.
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"method":"logClick","name":"StartGame","bundle":
      {"position_x_l":1,"big":5000000000,"ratio":0.5,"id_s":"3","flag":true}})"));
  EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"method":"logAdvRewarded","trigger":"Revive_Reborn_open"})"));
  // The method comes first on each line, as a reader scanning the file expects.
  EXPECT_EQ(tr::test::ReadAll(dir.File("analytics.jsonl")).rfind("{\"method\":\"logClick\"", 0), 0u);
}

TEST_F(HostServices, MissingRemoteConfigIsWrittenWithTheDefaults) {
  EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("AaBqUlG", "x"), "8");
  // A key that the defaults lack gives back the caller's fallback.
  EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("MaUZDJ0", "none"), "none");  // no default: absent
  // The first lookup has already written the file.
  EXPECT_EQ(tr::test::ReadAll(dir.File("remote_config.json")), RemoteConfig::DefaultText());
}

TEST_F(HostServices, RemoteConfigAnswersTextNumbersAsTextAndNullAsAbsent) {
  // The number comes back as the text "1". A null counts as an absent key, so the caller's
  // fallback is used.
  Write(dir.File("remote_config.json"), R"({"UPYiRXX": 1, "AHrFuup": "https://x.test/", "EHEn37U": null})");
  EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("UPYiRXX", "0"), "1");
  EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("AHrFuup", ""), "https://x.test/");
  EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("EHEn37U", "dflt"), "dflt");
}

// A damaged file (a kill during its first write left it empty, or a bad edit) is kept aside and
// replaced by the defaults, so the next start finds a sound file.
TEST_F(HostServices, DamagedRemoteConfigIsKeptAsideAndReplacedByTheDefaults) {
  // One text is not valid JSON, one is empty, and one is valid JSON but a list where an object is
  // needed.
  for (const std::string& broken : {std::string("{\"UPYiRXX\": \"1\",\n  oops }"), std::string(""),
                                   std::string("[\"UPYiRXX\"]")}) {
    SCOPED_TRACE(broken);
    // Files set aside in an earlier round would otherwise be counted again, and the check for
    // exactly one would fail.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    RemoteConfig::Reset();
    Write(dir.File("remote_config.json"), broken);
    // The answer "0" comes from the defaults: the fallback passed here is "x", and the broken text
    // says "1" where it has a value at all.
    EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("UPYiRXX", "x"), "0");
    EXPECT_EQ(tr::test::ReadAll(dir.File("remote_config.json")), RemoteConfig::DefaultText());
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("remote_config.json.damaged-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(tr::test::ReadAll(aside[0]), broken);
  }
  // No Reset this time: the changed file is picked up by the next lookup.
  Write(dir.File("remote_config.json"), R"({"UPYiRXX": "1"})");  // edited while running
  EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("UPYiRXX", "0"), "1");
}

// Printing a value nested this deep recursed once a level and ended the program at every start
// until the file was removed; it is refused like any other damage: kept aside as it was, and the
// defaults take its place.
TEST_F(HostServices, DeeplyNestedRemoteDataIsDamageNotACrash) {
  namespace cv5 = org::quillsystem::recommend::cloudv5;
  // The brackets balance, so the text is well-formed JSON and its depth alone is the reason to
  // refuse it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The sound "9" beside the deep value shows whether the file is refused as a whole or read in
  // part.
  const std::string config = "{\"AaBqUlG\": \"9\", \"UPYiRXX\": " + deep + "}";
  Write(dir.File("remote_config.json"), config);
  Write(dir.File("sqcard.json"), "{\"enable\": 1, \"cards\": " + deep + "}");
  // The defaults' value, not the damaged file's 9.
  EXPECT_EQ(KestRoveSDK::getCloudAttributeValue("AaBqUlG", "x"),
            nlohmann::json::parse(RemoteConfig::DefaultText())["AaBqUlG"].get<std::string>());
  // The cross-promotion file says 1, but damage reads as switched off, with no cards.
  EXPECT_EQ(cv5::SqcardCloudV5::getSqcardEnable(), 0);
  EXPECT_EQ(cv5::SqcardCloudV5::getSqcardInfo(nullptr, "", ""), "");
  EXPECT_EQ(tr::test::ReadAll(dir.File("remote_config.json")), RemoteConfig::DefaultText());
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("remote_config.json.damaged-", 0) == 0) keptAside = tr::test::ReadAll(e.path()) == config;
  EXPECT_TRUE(keptAside);
}

TEST_F(HostServices, CloudFilesAreReadOnlyByPlainName) {
  std::filesystem::create_directories(dir.File("cloud"));
  Write(dir.File("cloud/layout.json"), "[1]");
  // This file lies one level above the cloud folder, so "../secret.txt" would lead to a real file.
  // The empty answer below therefore means the name was refused, not that nothing was there.
  Write(dir.File("secret.txt"), "nope");
  EXPECT_EQ(KestRoveSDK::getCloudFileContent("layout.json"), "[1]");
  EXPECT_EQ(KestRoveSDK::getCloudFileContent("../secret.txt"), "");
  EXPECT_EQ(KestRoveSDK::getCloudFileContent(".."), "");
  // A refused name and a missing file look the same to the caller: both give empty text.
  EXPECT_EQ(KestRoveSDK::getCloudFileContent("missing"), "");
}

TEST_F(HostServices, PersonalisedAdsSwitchIsKept) {
  // Consent is off until it is given.
  EXPECT_FALSE(KestRoveSDK::isPersonalizedAdEnable());
  KestRoveSDK::setPersonalizedAdAgree(true);
  EXPECT_TRUE(KestRoveSDK::isPersonalizedAdEnable());
  KestRoveSDK::setPersonalizedAdAgree(false);
  EXPECT_FALSE(KestRoveSDK::isPersonalizedAdEnable());
}

struct LinkCase {
  const char* url;
  bool openable;
};

class Links : public ::testing::TestWithParam<LinkCase> {};

TEST_P(Links, OnlyWebAddressesReachTheBrowser) {
  // The yes-or-no check and the command builder are held to the same answer, so a link reported as
  // openable also has a command.
  EXPECT_EQ(IsOpenableLink(GetParam().url), GetParam().openable);
  auto cmd = BrowserCommand(GetParam().url);
  EXPECT_EQ(cmd.has_value(), GetParam().openable);
  if (cmd) {
    EXPECT_EQ(*cmd, (std::vector<std::string>{"xdg-open", GetParam().url}));
  }
}

INSTANTIATE_TEST_SUITE_P(Schemes, Links,
                         ::testing::Values(LinkCase{"https://example.test/privacy", true},
                                           LinkCase{"HTTP://example.test/a?b=c&d=e", true},
                                           LinkCase{"http://", false}, LinkCase{"file:///etc/passwd", false},
                                           LinkCase{"javascript:alert(1)", false},
                                           LinkCase{"market://details?id=x", false},
                                           LinkCase{"https://a.test/ b", false},
                                           LinkCase{"https://a.test/\n--x", false}, LinkCase{"", false},
                                           LinkCase{"-https://a.test", false}));

TEST_F(HostServices, StartActivityOpensOnlyWhatResolves) {
  StartHost();
  Activity* a = Activity::Current();
  EXPECT_TRUE(a->startActivity(Intent(Intent::ACTION_VIEW, "https://example.test/terms")));
  EXPECT_FALSE(a->startActivity(Intent(Intent::ACTION_VIEW, "file:///etc/passwd")));
  // Restricted to the store app, which the desktop does not have: not resolvable.
  Intent store(Intent::ACTION_VIEW, "https://play.test/details?id=x");
  // Without the package this is a web address like the first one; the restriction alone makes it
  // unresolvable.
  store.setPackage("com.android.vending");
  EXPECT_FALSE(a->getPackageManager()->resolveActivity(store));
  EXPECT_FALSE(a->startActivity(store));
  // Refused intents leave no entry, so the list holds just the one link that opened.
  EXPECT_EQ(Host::openedLinks(), std::vector<std::string>{"https://example.test/terms"});
}

TEST_F(HostServices, GoingToTheBackgroundCallsTheMinimiseHook) {
  StartHost();
  int minimised = 0;
  // The hook holds a reference to the local counter, so it is removed at the end, before the
  // counter goes out of scope.
  Host::SetMinimizeHook([&] { ++minimised; });
  EXPECT_TRUE(Activity::Current()->moveTaskToBack(false));
  EXPECT_TRUE(Host::inBackground());
  EXPECT_EQ(minimised, 1);
  Host::OnResumed();
  EXPECT_FALSE(Host::inBackground());
  Host::SetMinimizeHook(nullptr);
}

TEST_F(HostServices, CrossPromotionReadsItsFileAndTreatsDamageAsOff) {
  namespace cv5 = org::quillsystem::recommend::cloudv5;
  // With no file, the feature is off and the card text is empty.
  EXPECT_EQ(cv5::SqcardCloudV5::getSqcardEnable(), 0);
  EXPECT_EQ(cv5::SqcardCloudV5::getSqcardInfo(nullptr, "", ""), "");
  Write(dir.File("sqcard.json"), R"({"enable": 1, "intervalTimes": 2, "label": "L",
      "cards": [{"video_url": "https://v.test/a.mp4&abc", "pkg_url": "", "text_title": "T", "package_name": "p"}]})");
  // The file appeared after the first question and is still seen, so the earlier "off" was not
  // kept.
  EXPECT_EQ(cv5::SqcardCloudV5::getSqcardEnable(), 1);
  EXPECT_EQ(cv5::SqcardCloudV5::getPlayerIntervalTimes(), 2);
  EXPECT_EQ(cv5::SqcardCloudV5::GetSqCardLabel(), "L");
  // The cards come back as JSON text, so they are parsed before they are checked.
  auto cards = nlohmann::json::parse(cv5::SqcardCloudV5::getSqcardInfo(nullptr, "", ""));
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]["package_name"], "p");
  // Well-formed JSON with text where a number belongs counts as damage too, and the earlier 1 does
  // not linger.
  Write(dir.File("sqcard.json"), R"({"enable": "yes"})");
  EXPECT_EQ(cv5::SqcardCloudV5::getSqcardEnable(), 0);
}

}  // namespace
}  // namespace tr::platform::test
