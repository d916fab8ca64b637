// A headless host, a game scene with the ad and analytics managers, and the SDK initialised:
// frames run as the program's loop runs them (host pump, then the game frame unless an ad covers it).
#pragma once
#include "engine/core/paths.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/sdk/kestrove_sdk.h"
#include "game/sdk/loom.h"
#include "game/sdk/register.h"
#include "platform/android/java_class.h"
#include "platform/host.h"
#include "platform/kestrove/remote_config.h"
#include "platform/vorel/simulated_ads.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace tr::test {

using nlohmann::json;
using platform::SimulatedAds;

class SdkWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::SetPersistentData(dir.path());
    Prefs::Use(nullptr);
    platform::RemoteConfig::Reset();
    platform::SimulatedAds::ResetFillMode();
    BeforeHost();
    platform::HostOptions o;
    o.headless = true;
    platform::Host::Start(o);
    SceneManager::Register(0, {"game", nullptr, [](Scene& s) {
                                 GameObject* m = s.CreateObject("Managers");
                                 m->AddComponent<GameADManager>();
                                 m->AddComponent<GameLogManager>();
                               }});
    SceneManager::LoadScene(0);
    KestroveSDK::Init();
  }
  void TearDown() override {
    SceneManager::Unload();
    SceneManager::ClearRegistry();
    platform::Host::Stop();
    ResetSdkStatics();
    platform::JavaClasses::RestoreAll();
    platform::RemoteConfig::Reset();
  }
  // Before the host starts (classes to leave out, settings to store).
  virtual void BeforeHost() {}

  void Frame() {
    platform::Host::Pump(1.0f / 60.0f);
    if (!platform::Host::GameFramesPaused()) SceneManager::RunFrame(1.0f / 60.0f);
  }
  void Seconds(double s) {
    for (int i = 0, n = int(s * 60 + 0.5); i < n; ++i) Frame();
  }
  // Loads a rewarded video and waits for it.
  void LoadedRewardedVideo() {
    GameADManager::LoadRewardAd();
    Seconds(SimulatedAds::timing().loadSeconds + 0.2);
    ASSERT_TRUE(GameADManager::IsRewardAdReady());
  }
  // The whole length of a rewarded video shown now, closing included.
  static double RewardedVideoSeconds() {
    auto t = SimulatedAds::timing();
    return t.rewardSeconds + t.autoCloseSeconds + 0.5;
  }

  std::vector<nlohmann::json> Analytics(const std::string& method = "") {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.File("analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (method.empty() || j["method"] == method) out.push_back(j);
    }
    return out;
  }

  TempDir dir;
};

}  // namespace tr::test
