// A headless game scene with the ad and analytics managers plus the four economy managers, a fixed
// clock, and helpers to read the economy's tables from text.
#pragma once
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/flow/game_manager.h"
#include "game/progression/currency_manager.h"
#include "game/progression/develop_manager.h"
#include "game/progression/economy_clock.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "tests/game/sdk/sdk_world.h"

namespace tr::test {

inline DateTime At(const std::string& text) {
  auto t = GlobalUtil::ParseDateTime(text);
  EXPECT_TRUE(t.has_value()) << text;
  return t.value_or(DateTime{});
}

class EconomyWorld : public SdkWorld {
 protected:
  void SetUp() override {
    clock = At("2026-03-10 10:00:00");
    EconomyClock::now = [this] { return clock; };
    Random::Seed(7);
    CurrencyManager::ResetStatics();
    LuckyBoxManager::ResetStatics();
    GameManager::ResetStatics();
    MissionData::loaded = MissionLibrary::loaded = LuckyBoxData::loaded = false;
    // Earlier suites may leave the SDK or the time scale as they had them.
    ResetSdkStatics();
    Time::SetTimeScale(1);
    SdkWorld::SetUp();
    GameObject* g = SceneManager::current()->CreateObject("Economy");
    currency = g->AddComponent<CurrencyManager>();
    develop = g->AddComponent<DevelopManager>();
    missions = g->AddComponent<MissionManager>();
    lucky = g->AddComponent<LuckyBoxManager>();
    Frame();
  }
  void TearDown() override {
    SdkWorld::TearDown();
    EconomyClock::now = nullptr;
    CurrencyManager::ResetStatics();
    LuckyBoxManager::ResetStatics();
    DevelopManager::ResetStatics();
    GameManager::ResetStatics();
  }
  static JsonTable Table(const std::string& name, const std::string& text) { return JsonTable::Parse(name, text); }

  DateTime clock;
  CurrencyManager* currency = nullptr;
  DevelopManager* develop = nullptr;
  MissionManager* missions = nullptr;
  LuckyBoxManager* lucky = nullptr;
};

}  // namespace tr::test
