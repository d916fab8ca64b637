// A headless host and the real game scene (scene 1) built from the packaged content, with a
// private settings store and persistent folder; frames run as the program runs them.
#pragma once
#include "engine/core/frame_clock.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/harness/harness_scene.h"
#include "game/harness/race_loop.h"
#include "game/promo/promo_reset.h"
#include "game/sdk/game_ad_manager.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_data.h"
#include "game/vehicles/vehicles_manager.h"
#include "platform/host.h"
#include "platform/vorel/simulated_ads.h"
#include "tests/game/sdk/sdk_world.h"

#include <gtest/gtest.h>

namespace tr::test {

// On top of the SDK's world (headless host, ads, analytics), so the SDK's statics are reset too.
class RaceWorld : public SdkWorld {
 protected:
  void SetUp() override {
    paths::SetAssets("");
    SdkWorld::SetUp();
    Random::Seed(7);
    Time::SetTimeScale(1);
    // Fixed steps fall on the same frames whatever ran before.
    SceneManager::clock() = FrameClock();
    VehiclesData::ReLoadVehiclesStatus();
    GameManager::ResetStatics();
  }
  void TearDown() override {
    SdkWorld::TearDown();
    ResetPromoStatics();  // the scene asks for the video cards when it starts
    Time::SetTimeScale(1);
    FieldDate::Unload();
  }
  // A track table of our own in place of the packaged one (before LoadGame).
  static void UseTracks(const std::string& json) { FieldDate::LoadFromText("FieldData.json", json); }
  // One track of `length` pieces drawn from `names` with equal weights (empty: all weights 0).
  static std::string Track(int length, const std::string& names, const std::string& weights,
                           const std::string& order = "[]", int startAICont = 4) {
    return R"({"length": )" + std::to_string(length) + R"(, "prefabNameArray": )" + names +
           R"(, "prefabWeightArray": )" + weights + R"(, "partOrder": )" + order +
           R"(, "rankReward": [100, 50], "ai": 1, "aiCount": 2, "background": 1, "startAICont": )" +
           std::to_string(startAICont) + "}";
  }
  // The game scene without its race loop: the test calls the phases.
  void LoadGame(bool autopilot = true) {
    HarnessOptions o;
    o.autopilot = autopilot;
    o.raceLoop = false;
    RegisterHarnessedGameScene(o);
    SceneManager::LoadScene(1);
    Frame();  // Start: the first prepare
  }
  GameManager& gm() { return *GameManager::Instance; }
  FieldManager& field() { return *FieldManager::Instance; }
  VehiclesManager& vehicles() { return *VehiclesManager::Instance; }
  Vehicles* car() { return Player::GetPlayer() ? Player::GetPlayer()->car : nullptr; }
};

}  // namespace tr::test
