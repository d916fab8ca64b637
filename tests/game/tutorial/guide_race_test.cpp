// The tutorial played headless by the built-in driver through the real life cycle, from the start
// to the goal; the next race is a normal one. And with the switch off, the tutorial never runs.
#include "game/harness/race_runner.h"
#include "tests/game/tutorial/tutorial_world.h"

#include <algorithm>

namespace tr::test {
namespace {

class GuideRace : public TutorialWorld {
 protected:
  std::vector<RaceOutcome> Run(int races) {
    RaceRunOptions o;
    o.races = races;
    o.seed = 11;
    o.report = "";
    o.freshProgress = false;  // on this test's own settings store, so what it stores can be read after
    o.maxRaceSeconds = 120;
    o.frame = [this](float) {
      Frame();
      if (!GameManager::isGaming || !SkidlarkGuideManager::Instance) return;
      frozenFrames += frozen();
      if (Player::awaitedFinger != FingerWait::None) waitsSeen.push_back(Player::awaitedFinger);
    };
    std::vector<RaceOutcome> out;
    o.onRace = [&out](const RaceOutcome& r) { out.push_back(r); };
    EXPECT_EQ(RunHeadlessRaces(o), 0);
    return out;
  }
  int frozenFrames = 0;
  std::vector<FingerWait> waitsSeen;
};

TEST_F(GuideRace, TheDriverPlaysEveryPhaseToTheGoalAndTheNextRaceIsNormal) {
  std::vector<RaceOutcome> races = Run(2);
  ASSERT_EQ(races.size(), 2u);
  const RaceOutcome& tutorial = races[0];
  EXPECT_EQ(tutorial.result, "finished");
  EXPECT_EQ(tutorial.endPiece, SkidlarkGuideManager::kFieldName);
  EXPECT_EQ(tutorial.level, 0);  // the level reads 0 during the tutorial
  EXPECT_EQ(tutorial.racers, 4);
  EXPECT_EQ(races[1].level, 1);
  EXPECT_NE(races[1].endPiece, SkidlarkGuideManager::kFieldName);
  EXPECT_EQ(Prefs::GetInt(RookieGuideManager::kClearKey, 0), 1);
  EXPECT_TRUE(RookieGuideManager::isClear());

  // Every step of the tutorial in its order; landings may repeat.
  std::vector<std::string> events = TrainEvents();
  events.erase(std::unique(events.begin(), events.end()), events.end());
  const std::vector<std::string> expected = {"TrainStart",  "TrainStraight", "TrainFirstWall", "TrainSecondWall",
                                             "TrainFlipLand", "TrainLastCar", "TrainFinish"};
  EXPECT_EQ(events, expected);
  // The tutorial race counts nothing; the normal race after it does.
  auto count = [this](const char* name) {
    int n = 0;
    for (auto& e : Analytics("logClick")) n += e["name"] == name;
    return n;
  };
  EXPECT_EQ(count("StartGame"), 1);
  EXPECT_EQ(GameManager::playGameTimes(), 1);
  // The driver met waits (at least the first frames, when its car is still dropping onto the
  // road and it does not hold) and answered each: no race stays frozen for long.
  EXPECT_FALSE(waitsSeen.empty());
  EXPECT_LT(frozenFrames, 60);
}

TEST_F(GuideRace, OnceClearedTheGameOpensOnANormalTrack) {
  Prefs::SetInt(RookieGuideManager::kClearKey, 1);
  LoadGame();
  ASSERT_FALSE(field().PartList.empty());
  EXPECT_NE(field().PartList[0]->name, SkidlarkGuideManager::kFieldName);
  gm().OnGameStart();
  EXPECT_FALSE(guide().isGuiding);
  EXPECT_TRUE(TrainEvents().empty());
}

// The switch as the game ships it: off.
class TutorialSwitchedOff : public RaceWorld {};

TEST_F(TutorialSwitchedOff, AFreshStartIsANormalRaceAndTheHintsNeverShow) {
  ASSERT_FALSE(RookieGuideManager::isAcitve);
  ASSERT_FALSE(Prefs::HasKey(RookieGuideManager::kClearKey));
  LoadGame();
  ASSERT_NE(SkidlarkGuideManager::Instance, nullptr);
  UIPanelBase* hints = UIManager::GetPanel("GuidePanel");
  ASSERT_NE(hints, nullptr);
  ASSERT_FALSE(field().PartList.empty());
  for (const auto& piece : field().PartList) EXPECT_NE(piece->name, SkidlarkGuideManager::kFieldName);
  EXPECT_NE(field().parentOfField->transform()->Find("StartZone"), nullptr);
  gm().OnGameStart();
  EXPECT_FALSE(SkidlarkGuideManager::Instance->isGuiding);
  for (int i = 0; i < 240; ++i) {
    Frame();
    ASSERT_FALSE(hints->gameObject()->activeInHierarchy()) << "frame " << i;
    ASSERT_EQ(Time::timeScale(), 1) << "frame " << i;
  }
  EXPECT_GT(car()->posistion().z, field().zStart + 20);  // the race ran
  for (auto& e : Analytics("logClick")) EXPECT_NE(std::string(e["name"]).rfind("Train", 0), 0u) << e["name"];
  EXPECT_EQ(GameManager::playGameTimes(), 1);
}

}  // namespace
}  // namespace tr::test
