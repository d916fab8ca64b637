// A headless scene with its own clock for the effect tests, and helpers to write effect
// templates into a private assets folder.
#pragma once
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/scene/prefab.h"
#include "game/media/effect_manager.h"
#include "game/media/effect_register.h"
#include "game/media/lucky_box_pick_effect.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tr::test {

class EffectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEffectComponents(); }
  void SetUp() override {
    Time::Use(&clock);
    Templates::ClearCache();
  }
  void TearDown() override {
    scene.Clear();
    Time::Use(nullptr);
    Templates::ClearCache();
  }

  // One headless frame: the clock, starts, Update, routines, LateUpdate, end of frame.
  void Frame() {
    clock.BeginFrame(FrameClock::kHeadlessFrameTime);
    scene.RunStarts();
    scene.Update();
    scene.TickRoutines(clock.time(), clock.unscaledTime());
    scene.LateUpdate();
    scene.EndFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done` holds (at most `limit`); answers how many it took.
  int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }

  // A manager whose fields are set before it wakes, as a template does.
  EffectManager* MakeManager(std::vector<std::string> paths) {
    GameObject* go = scene.CreateObject("EffectManager");
    go->SetActive(false);
    auto* m = go->AddComponent<EffectManager>();
    for (auto& p : paths) m->effects.push_back({p});
    go->SetActive(true);
    return m;
  }

  FrameClock clock;
  Scene scene{2, "game"};
};

// Effect tests that read their templates from a private assets folder.
class EffectTemplateTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    paths::SetAssets(assets.path());
    std::filesystem::create_directories(assets.File("prefabs/Effects"));
  }
  void TearDown() override {
    EffectTest::TearDown();
    paths::SetAssets("");
  }
  // Writes assets/prefabs/Effects/<file>.json; answers its resource path.
  std::string Effect(const std::string& file, const std::string& json) {
    std::ofstream(assets.File("prefabs/Effects/" + file + ".json"), std::ios::binary) << json;
    return "Prefabs/Effects/" + file;
  }

  TempDir assets;
};

// Collects what is logged while it lives (debug lines included).
class EffectLogCapture {
 public:
  EffectLogCapture()
      : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32)), level_(spdlog::default_logger()->level()) {
    spdlog::default_logger()->sinks().push_back(sink_);
    spdlog::default_logger()->set_level(spdlog::level::debug);
  }
  ~EffectLogCapture() {
    spdlog::default_logger()->set_level(level_);
    auto& s = spdlog::default_logger()->sinks();
    s.erase(std::remove(s.begin(), s.end(), sink_), s.end());
  }
  std::vector<std::string> lines() const { return sink_->last_formatted(); }
  bool Has(const std::string& text) const {
    for (auto& l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  spdlog::level::level_enum level_;
};

}  // namespace tr::test
