// The real game scene (headless host, ads, economy, track, vehicles and its canvas), with the
// end-of-race panels the test looks at: the revive offer, the result panel, the currency bar. The test
// calls the race phases; helpers put the player's car past the revive line and end the race.
#pragma once
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shared/global_util.h"
#include "game/ai/ranking_manager.h"
#include "game/harness/race_pilot.h"
#include "game/progression/currency_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/gaming_panel.h"
#include "game/ui/reborn_panel.h"
#include "game/ui/settlement_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/track/field_manager_fixture.h"

#include <fstream>

namespace tr::test {

class ResultWorld : public RaceWorld {
 protected:
  void SetUp() override {
    // Earlier suites may leave the SDK as they had it (a video asked for and never shown).
    ResetSdkStatics();
    RaceWorld::SetUp();
    GlobalUtil::SetDevRun(false);
    LoadGame(false);
    result = dynamic_cast<SettlementPanel*>(UIManager::GetPanel("SettlementPanel"));
    reborn = dynamic_cast<RebornPanel*>(UIManager::GetPanel("RebornPanel"));
    bar = dynamic_cast<CurrencyPanel*>(UIManager::GetPanel("CurrencyPanel"));
    ASSERT_TRUE(result && reborn && bar);
    Frame();
  }
  void TearDown() override {
    GlobalUtil::SetDevRun(false);
    RaceWorld::TearDown();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done` holds, at most `limit`; answers the frames run.
  template <class F>
  int FramesUntil(F done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      Frame();
      ++n;
    }
    EXPECT_TRUE(done()) << "still waiting after " << limit << " frames";
    return n;
  }
  static bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }
  template <class C>
  static bool Shown(C* c) {
    return c && c->gameObject()->activeInHierarchy();
  }

  // Starts a race and ends it at once, the player's car at x and past (or short of) the revive line.
  void RaceAndEnd(bool clear, float x = 0, bool pastReviveLine = true) {
    gm().OnGameStart();
    Frame();
    if (Vehicles* v = car()) {
      v->transform()->SetPosition(Vec3(x, 2, field().zReborn + (pastReviveLine ? 30 : -1)));
      Frame();
    }
    gm().OnGameEnd(clear);
  }
  // No rewarded video to be had: the stand-in stops filling and the ready one is used up.
  void NoVideo() {
    platform::SimulatedAds::SetFillMode(platform::AdFillMode::NoFill);
    // A load asked for before the switch may still fill: it is let land, and each is used up.
    Seconds(platform::SimulatedAds::timing().loadSeconds + 0.2);
    for (int i = 0; i < 4 && GameADManager::IsRewardAdReady(); ++i) {
      GameADManager::ShowRewardAd("drain");
      Seconds(RewardedVideoSeconds());
    }
    ASSERT_FALSE(GameADManager::IsRewardAdReady());
  }
  // The player ended in `place`: the ranking is frozen there at once (it would freeze when the
  // delayed end runs), so nothing the race does in the delay moves it.
  void EndInPlace(int place) {
    RankingManager& ranking = *RankingManager::Instance;
    ranking.OnGameEnd();
    ranking.playerRanking = place;
  }
  // Through the 1 s delay of the end (scaled time, so none passes while the race is frozen).
  void ThroughEndDelay() { FramesUntil([this] { return !gm().waitToEnd; }, 200); }

  // Through the end-of-race panels before the result (missions moved, a lucky box picked), their
  // buttons pressed as a player would; the result panel is open at the end.
  void UntilResult() {
    RacePilot hands;
    hands.pressDelay = 0;
    hands.Hear(RaceEvent::Started);  // a race at its end, not over: the home screen is not its to play
    FramesUntil([&] {
      if (result->is_active) return true;
      hands.Step(1.0f / 60);
      return false;
    }, 1500);
  }
  // The result panel's reveal to its end: the collect button is in.
  int UntilCollect() {
    return FramesUntil([this] { return result->collectShown(); }, 600);
  }
  // A rewarded video through the ad stand-in: watched to its end, or closed before it pays.
  void WatchVideo(bool toTheEnd) {
    FramesUntil([] { return platform::SimulatedAds::FullScreen().has_value(); }, 120);
    if (!toTheEnd) {
      Frames(10);
      platform::SimulatedAds::CloseFullScreen();
    }
    FramesUntil([] { return !platform::SimulatedAds::FullScreen().has_value(); }, 60 * 12);
    Frames(3);  // the listener callbacks reach the main thread
  }

  // Opponents' place labels and first-place crowns standing in the world.
  static int PlaceLabelsShown() {
    int n = 0;
    for (Vehicles* v : SceneManager::current()->FindObjectsOfType<Vehicles>())
      n += Shown(v->ranking ? v->ranking->gameObject() : nullptr) + Shown(v->crown);
    return n;
  }
  // What of the race HUD is drawn: the place, the level, the progress bar.
  static std::vector<std::string> HudShown() {
    std::vector<std::string> out;
    GamingPanel* hud = GamingPanel::Get();
    if (!hud) return out;
    if (Shown(hud->rankingText)) out.push_back("place");
    if (Shown(hud->levelText)) out.push_back("level");
    if (Shown(hud->processBar)) out.push_back("progress");
    return out;
  }

  std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& e : Analytics("logClick"))
      if (e["name"] == name) out.push_back(e);
    return out;
  }

  SettlementPanel* result = nullptr;
  RebornPanel* reborn = nullptr;
  CurrencyPanel* bar = nullptr;
};

}  // namespace tr::test
