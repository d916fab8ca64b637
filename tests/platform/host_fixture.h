// A headless host in a fresh data folder with a private settings store, and a listener that
// records what the ad library reports.
#pragma once
#include "engine/core/paths.h"
#include "engine/storage/prefs.h"
#include "platform/android/java_class.h"
#include "platform/host.h"
#include "platform/kestrove/remote_config.h"
#include "platform/vorel/ad_sdk.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace tr::platform::test {

namespace listener = org::pellam::vorel::game::ads::listener;

// One object implements all four listener interfaces, so a test can pass it wherever the ad
// library wants one and compare the calls as plain strings in order of arrival.
struct Recorder : listener::AdLoadListener,
                  listener::GameRewardAdListener,
                  listener::GameInterstitialAdListener,
                  listener::GameBannerEventAdListener {
  std::mutex m;
  std::vector<std::string> events;
  void Add(std::string e) {
    std::lock_guard lock(m);
    events.push_back(std::move(e));
  }
  // Swaps the list for an empty one under the same lock that Add takes, so an event is handed out
  // by one Take and a later one waits for the next.
  std::vector<std::string> Take() {
    std::lock_guard lock(m);
    return std::exchange(events, {});
  }
  void onAdLoadSuccess() override { Add("loaded"); }
  void onAdFail(const std::string& msg) override { Add("fail:" + msg); }
  void onAdImpressed() override { Add("impressed"); }
  void onAdClicked() override { Add("clicked"); }
  void onAdClosed() override { Add("closed"); }
  void onRewarded() override { Add("rewarded"); }
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::SetPersistentData(dir.path());
    Prefs::Use(nullptr);
    RemoteConfig::Reset();
    SimulatedAds::ResetFillMode();
  }
  void TearDown() override {
    // The host stops first, while the Java classes and remote configuration it ran with are still
    // in place.
    Host::Stop();
    JavaClasses::RestoreAll();
    RemoteConfig::Reset();
  }
  void StartHost(HostOptions o = {}) {
    o.headless = true;
    Host::Start(o);
  }
  // Moves the host on as the program's loop would, one 1/60 s frame at a time.
  void Pump(double seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame: 0.01 s is 0.6 of a frame and gives
    // one step.
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) Host::Pump(1.0f / 60.0f);
  }
  std::vector<nlohmann::json> AnalyticsLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.File("analytics.jsonl"));
    // A missing file gives an empty list, and a malformed line makes parse throw, which fails the
    // test.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  tr::test::TempDir dir;
};

}  // namespace tr::platform::test
