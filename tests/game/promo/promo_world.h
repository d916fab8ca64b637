// A headless host in a fresh data folder, a loaded scene (for the download queue), remote
// configuration values from a table, and the promotion events caught as they are sent.
#pragma once
#include "engine/core/paths.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/promo/click_helper.h"
#include "game/promo/cloud_helper.h"
#include "game/promo/download.h"
#include "game/promo/promo_reset.h"
#include "game/sdk/register.h"
#include "platform/host.h"
#include "platform/kestrove/remote_config.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tr::test {

// One event as the sink below received it; `name` repeats the "name_s" parameter, and values that
// are not strings are dropped.
struct SentEvent {
  std::string name;
  std::map<std::string, std::string> params;
};

// SetUp does not start the host: a test that needs one calls StartHost itself. The sources, the
// sink and the download options are static state that would leak into the next test, so TearDown
// puts them back.
class PromoWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::SetPersistentData(dir.path());
    Prefs::Use(nullptr);
    platform::RemoteConfig::Reset();
    CloudHelper::SetSource([this](const std::string& key, const std::string& def) {
      // Looked up at each request, so a test may change `cloud` midway. A key set to an empty text
      // answers that text; only a missing key gives the default.
      auto it = cloud.find(key);
      return it == cloud.end() ? def : it->second;
    });
    ClickHelper::SetSink([this](const android::os::Bundle& b) {
      SentEvent e;
      for (auto& [k, v] : b.entries())
        if (auto* s = std::get_if<std::string>(&v)) e.params[k] = *s;
      e.name = e.params["name_s"];
      events.push_back(e);
    });
    DownloadQueue::Options o;
    o.retryDelaySeconds = 0;
    o.maxAttempts = 2;
    o.limits.timeoutSeconds = 5;
    DownLoad::options = o;
    ResetPromoStatics();
    SceneManager::Register(0, {"splash", nullptr, [](Scene&) {}});
    SceneManager::LoadScene(0);
  }
  void TearDown() override {
    SceneManager::Unload();
    SceneManager::ClearRegistry();
    platform::Host::Stop();
    ResetPromoStatics();
    ResetSdkStatics();
    // This source and the sink below hold `this`, so they must go before the fixture does.
    CloudHelper::SetSource(nullptr);
    ClickHelper::SetSink(nullptr);
    DownLoad::options = {};
    platform::RemoteConfig::Reset();
  }
  // Installed this long ago (the host reads it from the settings store when it starts).
  void StartHost(std::chrono::hours installedAgo = std::chrono::hours(24 * 30), bool europe = false,
                 std::vector<std::string> installed = {}) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>((system_clock::now() - installedAgo).time_since_epoch()).count();
    // Must be stored before Host::Start. With hours(23) the text is a time 82,800,000 ms before
    // now; another age later in a test needs Host::Stop and a new StartHost.
    Prefs::SetString(platform::kHostFirstInstallKey, std::to_string(ms));
    platform::HostOptions o;
    o.headless = true;
    o.isEurope = europe;
    o.installedPackages = std::move(installed);
    platform::Host::Start(o);
  }
  // Frames until the download queue has nothing left to do.
  void RunDownloads() {
    // Each round waits for the worker, then lets a frame run the callbacks. With no manager there
    // is no queue to drain, so one frame is enough.
    for (int i = 0; i < 200; ++i) {
      if (DownLoad::Instance) DownLoad::Instance->queue().WaitForWorker();
      SceneManager::RunFrame(1.0f / 60);
      if (!DownLoad::Instance || DownLoad::Instance->queue().idle()) return;
    }
    FAIL() << "downloads did not settle";
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.name);
    return out;
  }

  TempDir dir;
  HttpServer server;
  std::map<std::string, std::string> cloud;
  std::vector<SentEvent> events;
};

}  // namespace tr::test
