// The race life cycle: the delayed end, the revive rule, the level and play counters and the
// race events, on a headless scene with the ad and analytics managers.
#include "engine/core/time.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "game/ai/ranking_manager.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/promo/register.h"
#include "game/rating/rate_panel.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "tests/game/sdk/sdk_world.h"

namespace tr::test {
namespace {

class RaceLifeCycle : public SdkWorld {
 protected:
  using json = nlohmann::json;
  void SetUp() override {
    SdkWorld::SetUp();
    GlobalUtil::SetDevRun(false);
    GameManager::ResetStatics();
    gm = SceneManager::current()->CreateObject("GameManager")->AddComponent<GameManager>();
    Frame();  // Start: the first prepare
    // The player's car, bare (no body): where it is decides the revive and the crash events.
    GameObject* go = SceneManager::current()->CreateObject("Player");
    Player* p = go->AddComponent<Player>();
    p->car = go->AddComponent<Vehicles>();
    Player::SetPlayer(p);
    Put(Vec3(0, 0, 100));
  }
  void TearDown() override {
    Player::SetPlayer(nullptr);
    GameManager::rebornLineZ = 0;
    Time::SetTimeScale(1);
    SdkWorld::TearDown();
  }
  std::vector<json> Events(const std::string& name) {
    std::vector<json> out;
    for (auto& e : Analytics("logClick"))
      if (e["name"] == name) out.push_back(e);
    return out;
  }
  void Put(const Vec3& at) { Player::GetPlayer()->car->transform()->SetPosition(at); }
  GameManager* gm = nullptr;
};

// isGameCompUpdate is true only while a race runs unpaused. Ending the race drops isGaming at once
// and lifts a pause, but isClear waits for the delayed end work.
TEST_F(RaceLifeCycle, PhasesSetTheFlags) {
  EXPECT_TRUE(GameManager::isOutOfGame);
  EXPECT_FALSE(GameManager::isGameCompUpdate());
  gm->OnGameStart();
  EXPECT_TRUE(GameManager::isGaming);
  EXPECT_FALSE(GameManager::isOutOfGame);
  EXPECT_TRUE(GameManager::isGameCompUpdate());
  gm->OnGamePause();
  EXPECT_FALSE(GameManager::isGameCompUpdate());
  gm->OnGameEnd(true);
  EXPECT_FALSE(GameManager::isGaming);
  EXPECT_FALSE(GameManager::isPause);
  // Slightly more than the one-second delay of OnGameEnd, so the end work has run.
  Seconds(1.2);
  EXPECT_TRUE(GameManager::isClear);
  gm->OnGameOver();
  EXPECT_FALSE(GameManager::isClear);
  EXPECT_TRUE(GameManager::isOutOfGame);
}

TEST_F(RaceLifeCycle, StartCountsRacesAndSendsStartGame) {
  gm->OnGameStart();
  gm->OnGameEnd(true);
  Seconds(1.2);
  gm->OnGameOver();
  gm->OnGameStart();
  EXPECT_EQ(GameManager::playGameTimes(), 2);
  auto starts = Events("StartGame");
  ASSERT_EQ(starts.size(), 2u);
  // The event carries the play count, already raised for this race: 2 for the second start.
  EXPECT_EQ(starts[1]["bundle"]["position_y_l"], 2);
}

TEST_F(RaceLifeCycle, ASecondEndWhileOneIsPendingIsIgnored) {
  gm->OnGameStart();
  gm->OnGameEnd(true);
  Seconds(0.5);
  // The clock is not restarted either: 0.5 + 0.7 seconds pass the delay counted from the first
  // call, but not one counted from here.
  gm->OnGameEnd(false);  // the first call's clear wins
  Seconds(0.7);
  EXPECT_TRUE(GameManager::isClear);
  EXPECT_EQ(Events("GameWin").size(), 1u);
  EXPECT_TRUE(Events("GameOver").empty());
}

TEST_F(RaceLifeCycle, ARaceWhoseEndWorkRanStaysOverWhateverComesLate) {
  GameManager::rebornLineZ = 1e9f;  // short of the revive line: the end work runs after the delay
  gm->OnGameStart();
  gm->OnGameEnd(false);
  Seconds(1.2);
  ASSERT_EQ(Events("GameOver").size(), 1u);
  ASSERT_FALSE(gm->hasReborn);
  // A late continue tap, a second crash report and a second hand-over from the revive panel.
  gm->OnGameContinue();
  EXPECT_FALSE(GameManager::isGaming);
  EXPECT_FALSE(GameManager::isGameCompUpdate());
  gm->OnGameEnd(false);
  EXPECT_FALSE(gm->waitToEnd);
  RaceEvents::Of(*SceneManager::current()).Raise(race::ReviveDeclined{});
  Seconds(1.2);
  EXPECT_EQ(Events("GameOver").size(), 1u);
  EXPECT_EQ(Events("GameOverPos").size(), 1u);
  // The next race ends and logs as its own.
  gm->OnGameOver();
  gm->OnGameContinue();  // nothing to continue between races
  EXPECT_FALSE(GameManager::isGaming);
  gm->OnGameStart();
  gm->OnGameEnd(false);
  Seconds(1.2);
  EXPECT_EQ(Events("GameOver").size(), 2u);
}

TEST_F(RaceLifeCycle, TheEndWaitsOneSecondOfGameTime) {
  gm->OnGameStart();
  gm->OnGameEnd(true);
  Time::SetTimeScale(0);
  Seconds(3);
  EXPECT_FALSE(GameManager::isClear);  // frozen: the delay does not run
  Time::SetTimeScale(1);
  Seconds(1.1);
  EXPECT_TRUE(GameManager::isClear);
}

// The scene has no ranking here, and a win then counts as first place. Level and track each go up
// by one, and the play count of the level starts again at 0.
TEST_F(RaceLifeCycle, FirstPlaceAdvancesLevelAndTrack) {
  int before = GameManager::level();
  gm->OnGameStart();
  gm->OnGameEnd(true);
  Seconds(1.2);
  EXPECT_EQ(GameManager::level(), before + 1);
  EXPECT_EQ(Prefs::GetInt("racingTrackId"), 1);
  EXPECT_EQ(GameManager::levelPlayCount(), 0);
  auto win = Events("GameWin");
  ASSERT_EQ(win.size(), 1u);
  // The event reports the level that was won, not the one just reached.
  EXPECT_EQ(win[0]["bundle"]["position_x_l"], before);
  EXPECT_EQ(Events("FPSGame").size(), 1u);
}

// The win is counted at the race's end; the panel itself waits for the home panel.
TEST_F(RaceLifeCycle, TheThirdWinMakesTheRatingDueWithoutShowingItOverTheRace) {
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterPromoComponents();
  auto race = [this](bool win) {
    gm->OnGameStart();
    gm->OnGameEnd(win);
    Seconds(1.2);
    gm->OnGameOver();
    Frame();
  };
  for (bool win : {true, false, true}) {
    race(win);
    EXPECT_FALSE(RatePanelController::isShowing()) << "a crash counts no win";
  }
  race(true);
  EXPECT_FALSE(RatePanelController::isShowing());
  EXPECT_EQ(Prefs::GetInt(RateOffer::kWinsKey), 3);
  EXPECT_EQ(Prefs::GetInt(RateOffer::kShownKey, 0), 0);
}

// Reaching the goal is not enough: with a ranking in the scene, places 2 and 5 keep level, track
// and play count as they were.
TEST_F(RaceLifeCycle, OnlyAFirstPlaceFromTheRankingAdvancesTheLevel) {
  auto* ranking = SceneManager::current()->CreateObject("RankingManager")->AddComponent<RankingManager>();
  struct Case {
    int place;
    bool advances;
  };
  for (const Case c : {Case{2, false}, Case{5, false}, Case{1, true}}) {
    const int level = GameManager::level(), track = Prefs::GetInt("racingTrackId", 0);
    gm->OnGameStart();
    // Read after the start, so that any change the start makes is already in the number to compare
    // with.
    const int played = GameManager::levelPlayCount();
    // With ranking on, a frame during the delay would replace the place set below.
    ranking->isRanking = false;  // the place is the test's
    ranking->playerRanking = c.place;
    gm->OnGameEnd(true);
    Seconds(1.2);
    EXPECT_EQ(GameManager::level(), level + (c.advances ? 1 : 0)) << "place " << c.place;
    EXPECT_EQ(Prefs::GetInt("racingTrackId", 0), track + (c.advances ? 1 : 0)) << "place " << c.place;
    EXPECT_EQ(GameManager::levelPlayCount(), c.advances ? 0 : played) << "place " << c.place;
    EXPECT_EQ(Events("GameWin").back()["bundle"]["position_y_l"], c.place);
    gm->OnGameOver();
  }
}

TEST_F(RaceLifeCycle, ReviveRule) {
  GameManager::rebornLineZ = 60;
  LoadedRewardedVideo();
  struct Case {
    bool clear, used;
    float z;
    bool adReady, expected;
  };
  const Case cases[] = {
      {true, false, 100, true, false},   // never at the goal
      {false, true, 100, true, false},   // at most once a race
      {false, false, 50, true, false},   // not before the revive line
      {false, false, 100, true, true},
  };
  for (const Case& c : cases) {
    gm->hasReborn = c.used;
    Put(Vec3(0, 0, c.z));
    EXPECT_EQ(gm->CheckCanReborn(c.clear), c.expected) << c.clear << c.used << c.z;
  }
  platform::SimulatedAds::SetFillMode(platform::AdFillMode::NoFill);
  GameADManager::ShowRewardAd("drain");  // the ready video is used up
  Seconds(SdkWorld::RewardedVideoSeconds());
  gm->hasReborn = false;
  EXPECT_FALSE(gm->CheckCanReborn(false));  // no video ready
  GlobalUtil::SetDevRun(true);
  Put(Vec3(0));
  EXPECT_TRUE(gm->CheckCanReborn(false));  // development runs skip the ad and the line
  GlobalUtil::SetDevRun(false);
}

// The first crash meets the revive rule, which sets hasReborn and holds the end work back. That
// flag then refuses the second crash, whose end work runs and logs the only GameOver.
TEST_F(RaceLifeCycle, ACrashOfferedAReviveRunsNoEndWorkAndTheSecondCrashDoes) {
  GameManager::rebornLineZ = 10;
  LoadedRewardedVideo();
  gm->OnGameStart();
  gm->OnGameEnd(false);
  Seconds(1.2);
  EXPECT_TRUE(gm->hasReborn);
  EXPECT_TRUE(Events("GameOver").empty());
  gm->OnGameContinue();
  EXPECT_TRUE(GameManager::isGameCompUpdate());
  gm->OnGameEnd(false);
  Seconds(1.2);
  EXPECT_EQ(Events("GameOver").size(), 1u);
}

TEST_F(RaceLifeCycle, CrashEventsCarryTheSideValueAndThePosition) {
  Put(Vec3(12.34f, 0.3f, 412.0f));  // off the band, before any revive line
  GameManager::rebornLineZ = 1e9f;
  gm->OnGameStart();
  gm->OnGameEnd(false);
  Seconds(1.2);
  auto over = Events("GameOver");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0]["bundle"]["position_y_l"], 1);
  auto pos = Events("GameOverPos");
  ASSERT_EQ(pos.size(), 1u);
  EXPECT_EQ(pos[0]["bundle"]["position_s"], "(12.3, 0.3, 412.0)");
  EXPECT_EQ(Events("GameOverTime").size(), 1u);
  EXPECT_EQ(Events("GameOverCount")[0]["bundle"]["position_y_l"], 1);
  // A crash on the band reports 2.
  gm->OnGameOver();
  Put(Vec3(3, 0, 200));
  gm->OnGameStart();
  gm->OnGameEnd(false);
  Seconds(1.2);
  EXPECT_EQ(Events("GameOver").back()["bundle"]["position_y_l"], 2);
  EXPECT_EQ(GameManager::level(), 1);  // a crash keeps the level
}

// While the tutorial flag is on, level() answers 0 and stores nothing. Both a win and a crash are
// played to show that neither path counts or logs.
TEST_F(RaceLifeCycle, ATutorialRaceMovesNoCountersAndSendsNoRaceEvents) {
  RookieGuideManager::isAcitve = true;  // switched on and not yet cleared
  EXPECT_EQ(GameManager::level(), 0);
  EXPECT_FALSE(Prefs::HasKey("GamingLevel"));  // the read does not touch the key
  gm->OnGameStart();
  gm->OnGameEnd(true);
  Seconds(1.2);
  gm->OnGameOver();
  gm->OnGameStart();
  gm->OnGameEnd(false);
  Seconds(1.2);
  // Switched off before the counters are read, since the flag can change what a getter answers, as
  // it does for level().
  RookieGuideManager::isAcitve = false;
  EXPECT_EQ(GameManager::playGameTimes(), 0);
  EXPECT_EQ(GameManager::levelPlayCount(), 0);
  for (const char* e : {"StartGame", "GameWin", "GameOver"}) EXPECT_TRUE(Events(e).empty()) << e;
}

// Without a stored level, the getter takes the track id plus one, here 4 + 1, and writes it back.
// A plain read therefore changes the settings.
TEST_F(RaceLifeCycle, LevelIsDerivedFromTheTrackKeyWhenMissing) {
  Prefs::DeleteKey("GamingLevel");
  Prefs::SetInt("racingTrackId", 4);
  EXPECT_EQ(GameManager::level(), 5);
  EXPECT_EQ(Prefs::GetInt("GamingLevel"), 5);
}

}  // namespace
}  // namespace tr::test
