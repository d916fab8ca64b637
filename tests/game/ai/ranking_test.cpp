// The race ranking: racer counts, places with missing racers, the sort that keeps finished cars
// where they are, passes counted once a frame, rank labels and the crown, and the reward by place.
#include "game/shared/global_util.h"
#include "game/progression/currency_manager.h"
#include "game/progression/mission.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/track/start_point.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "tests/game/ai/ai_world.h"
#include "tests/game/track/field_manager_fixture.h"

namespace tr::test {
namespace {

using Key = RankingManager::SortKey;

// Checks the race ranking at three levels: the sort on hand-written keys, cars placed by hand in a
// small scene, and the full game scene. The player's place comes from the racers still missing
// plus the player's index in the sorted list, so most tests set totalCar, fill the list and run a
// frame before reading either. Finished cars hold their place against later passers, and wrecks
// stay listed at the back. The list exists from prepare until the race is over, and adding a car
// without one does nothing.
TEST(RankingSort, LargestZFirstWithFinishedCarsKeepingTheirPlace) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::vector<size_t> order;
  };
  // Each order holds indices into keys, front car first: {10, 30, 20} gives {1, 2, 0}. The second
  // key field marks a finished car and a false third one a destroyed car. In the destroyed case z
  // is 0, above the live car's -50, so a sort by z alone would fail it.
  const Case cases[] = {
      {"plain", {{10}, {30}, {20}}, {1, 2, 0}},
      {"equal z keeps the earlier", {{5}, {7}, {7}}, {1, 2, 0}},
      {"a finished car stays ahead of one that passes its z later", {{100, true}, {101}}, {0, 1}},
      {"finishing order decides between finished cars", {{300, true}, {350, true}, {200}}, {0, 1, 2}},
      {"a finished car moves up when it has the largest z left", {{50}, {300, true}, {40}}, {1, 0, 2}},
      {"a destroyed car sorts below every car", {{0, false, false}, {-50}, {10}}, {2, 1, 0}},
      {"only destroyed cars left", {{0, false, false}, {0, false, false}}, {0, 1}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RankingManager::SelectionOrder(c.keys), c.order) << c.what;
}

// Cars placed by hand in a small scene; the ranking's list is filled by the test.
class Ranking : public AiWorld {
 protected:
  // The base set-up runs first, because the lines after it use the inherited scene and manager.
  void SetUp() override {
    AiWorld::SetUp();
    ranking = scene->CreateObject("RankingManager")->AddComponent<RankingManager>();
    // The list must be made here: without one, AddCarIntoList would drop every car that Car()
    // makes.
    ranking->runningCar.emplace();
    ranking->isRanking = true;
    manager->beforePlayerCount = 0;  // no opponents asked for
    ranking->createAll = true;       // nor racers at a goal: there is no track
  }
  // Lists the car as soon as it is made, so the order of calls is the list's order until a frame
  // sorts it. The player's car does not come through here; a test that needs its index adds it
  // separately.
  Vehicles* Car(float z) {
    GameObject* go = scene->CreateObject("Car");
    go->transform()->SetPosition({0, 0.5f, z});
    Vehicles* v = go->AddComponent<Vehicles>();
    ranking->AddCarIntoList(v);
    return v;
  }
  RankingManager* ranking = nullptr;
};

// The place is totalCar - listed + index + 1, so a racer not yet in the scene counts as ahead of
// the player.
TEST_F(Ranking, PlacesCountTheMissingRacersAsAhead) {
  Vehicles* mine = PlayerCar({0, 0.5f, 50});
  ranking->totalCar = 10;
  Car(60);
  ranking->AddCarIntoList(mine);
  Car(40), Car(30), Car(20);
  ranking->AddCarIntoList(mine);  // listed once only
  Frame();
  EXPECT_EQ(ranking->runningCar->size(), 5u);
  EXPECT_EQ(ranking->rankingInRunningCar(), 1);
  EXPECT_EQ(ranking->playerRanking, 7);  // 10 - 5 + 1 + 1

  // Alone in a race of one: first.
  ranking->runningCar.emplace();
  // With the list full and the player at index 0 the sum is 1 - 1 + 0 + 1 = 1.
  ranking->AddCarIntoList(mine);
  ranking->totalCar = 1;
  EXPECT_EQ(ranking->GetPlayerRanking(), 1);
  // Missing from a full list: 0, raised to 1.
  ranking->runningCar.emplace();
  // The list is as long as totalCar, so no missing racers are added to the player's index of -1: 3
  // - 3 - 1 + 1 = 0, below the lowest valid place.
  for (int i = 0; i < 3; ++i) Car(float(i));
  ranking->totalCar = 3;
  EXPECT_EQ(ranking->rankingInRunningCar(), -1);
  EXPECT_EQ(ranking->GetPlayerRanking(), 1);
  // No player at all: index 0.
  Player::SetPlayer(nullptr);
  EXPECT_EQ(ranking->rankingInRunningCar(), 0);
  ranking->runningCar.reset();
  ranking->AddCarIntoList(mine);  // no list: nothing to add to
  ranking->RemoveCarFromList(mine);
  EXPECT_FALSE(ranking->runningCar.has_value());
}

// After the second frame the finished car is at 100 and the other at 120, so z alone would swap
// them; the finish flag is what holds index 0.
TEST_F(Ranking, AFinishedCarStaysAheadOfOneThatPassesItLater) {
  PlayerCar({0, 0.5f, 0});
  ranking->totalCar = 3;
  Vehicles* first = Car(100);
  Vehicles* second = Car(90);
  Frame();
  first->isClearGoal = true;
  second->transform()->SetPosition({0, 0.5f, 120});
  Frame();
  EXPECT_EQ((*ranking->runningCar)[0].get(), first);
  EXPECT_EQ((*ranking->runningCar)[1].get(), second);
  // A wreck drops to the back.
  scene->Destroy(first->gameObject());
  // The frame after the destruction re-sorts the list; the wreck's weak entry now reads as null
  // and goes last.
  Frame();
  EXPECT_EQ((*ranking->runningCar)[0].get(), second);
  // The length matters to the place sum: if the wreck's entry were removed, it would count as a
  // missing racer and so as ahead of the player.
  EXPECT_EQ(ranking->runningCar->size(), 2u) << "still a racer, behind every car";
  EXPECT_EQ((*ranking->runningCar)[1].get(), nullptr);
}

TEST_F(Ranking, PassesCountOnceAFrameAndOnlyWhileRacing) {
  Vehicles* mine = PlayerCar({0, 0.5f, 0});
  ranking->totalCar = 3;
  ranking->AddCarIntoList(mine);
  Car(10), Car(20);
  // Passes count only in this state: a race in progress and not paused.
  GameManager::isOutOfGame = false;
  GameManager::isGaming = true;
  Frame();
  EXPECT_EQ(ranking->playerRanking, 3);
  // Taken after the first frame, which set the starting place of 3, so the checks below compare
  // differences and not totals.
  const int before = MissionCounter::passOtherCar();
  // Moving from 0 to 30 goes past the cars at 10 and 20, so the place falls from 3 to 1, yet the
  // counter rises by one.
  mine->transform()->SetPosition({0, 0.5f, 30});  // two places in one frame
  Frame();
  EXPECT_EQ(ranking->playerRanking, 1);
  EXPECT_EQ(MissionCounter::passOtherCar(), before + 1);
  // At 15 the player is second again. Losing a place adds nothing; regaining it in the next frame
  // is the second counted pass.
  mine->transform()->SetPosition({0, 0.5f, 15});
  Frame();
  mine->transform()->SetPosition({0, 0.5f, 30});
  Frame();
  EXPECT_EQ(MissionCounter::passOtherCar(), before + 2);
  GameManager::isPause = true;  // paused: places move, nothing is counted
  mine->transform()->SetPosition({0, 0.5f, 15});
  Frame();
  mine->transform()->SetPosition({0, 0.5f, 30});
  Frame();
  // The place is still worked out during a pause, which shows the frames did run and only the
  // counting was held back.
  EXPECT_EQ(ranking->playerRanking, 1);
  EXPECT_EQ(MissionCounter::passOtherCar(), before + 2);
}

TEST_F(Ranking, LabelsShowEachPlaceAndTheLeaderWearsTheCrown) {
  Vehicles* mine = PlayerCar({0, 0.5f, 0});
  ranking->totalCar = 6;
  std::vector<Vehicles*> cars;
  // With the player at 0 the sorted list is 50, 20, player, -30. Car() makes a bare vehicle, so
  // the label and crown are attached here by hand.
  for (float z : {50.0f, 20.0f, -30.0f}) {
    Vehicles* v = Car(z);
    GameObject* label = scene->CreateObject("Rank", v->transform());
    v->ranking = label->AddComponent<TextMesh3D>();
    v->crown = scene->CreateObject("Crown", v->transform());
    cars.push_back(v);
  }
  ranking->AddCarIntoList(mine);
  Frame();
  // 6 racers, 4 here: places 3, 4, then the player's 5, then 6.
  EXPECT_EQ(cars[0]->ranking->text, GlobalUtil::intToRankText(3));
  EXPECT_EQ(cars[1]->ranking->text, GlobalUtil::intToRankText(4));
  EXPECT_EQ(cars[2]->ranking->text, GlobalUtil::intToRankText(6));
  // The car at 20 is nearer to the player than the one at 50, so its label has the higher alpha.
  EXPECT_GT(cars[1]->ranking->color.a, cars[0]->ranking->color.a) << "nearer labels are clearer";
  // Two racers are still missing, so the front car is third and nobody here may wear the crown.
  for (Vehicles* v : cars) EXPECT_FALSE(v->crown->activeSelf());
  ranking->totalCar = 4;  // every racer here: the front car leads
  Frame();
  EXPECT_TRUE(cars[0]->crown->activeSelf());
  // The leader's crown replaces its number label; the two are not shown together.
  EXPECT_FALSE(cars[0]->ranking->gameObject()->activeSelf());
  EXPECT_FALSE(cars[1]->crown->activeSelf());
}

TEST_F(Ranking, RewardFollowsThePlaceOnTheCurrentTrack) {
  FieldDate::LoadFromText("FieldData.json", R"([{"length": 1, "prefabNameArray": [], "prefabWeightArray": [],
      "partOrder": [], "rankReward": [300, 200, 100], "ai": 1, "aiCount": 5, "background": 1}])");
  struct Case {
    int place, coins;
  };
  // Place 1 reads the first entry of rankReward. Place 4 is past its three entries, and 0 and -1
  // are before them; all of these pay 0 instead of reading outside the array.
  for (const Case c : {Case{1, 300}, Case{2, 200}, Case{3, 100}, Case{4, 0}, Case{0, 0}, Case{-1, 0}}) {
    ranking->playerRanking = c.place;
    EXPECT_EQ(ranking->rankingReward(), c.coins) << "place " << c.place;
    EXPECT_EQ(CurrencyManager::rankingReward(), c.coins) << "the purse asks the ranking";
  }
  ranking->OnGameOver();
  EXPECT_EQ(ranking->rankingReward(), 0);
  EXPECT_FALSE(ranking->runningCar.has_value());
  // The table is held statically, so it has to be unloaded or later tests would find this track's
  // data.
  FieldDate::Unload();
}

TEST_F(Ranking, RacersAreTheTracksOpponentsAndFiveButNoMoreThanThePointsAllow) {
  FieldDate::LoadFromText("FieldData.json", R"([{"length": 1, "prefabNameArray": [], "prefabWeightArray": [],
      "partOrder": [], "rankReward": [], "ai": 1, "aiCount": 5, "background": 1}])");
  struct Case {
    int points, racers;
  };
  // The count is five plus the smaller of aiCount and the start points: 8 points give 5 + 5 = 10,
  // 3 points give 5 + 3 = 8, and none leaves 5.
  for (const Case c : {Case{8, 10}, Case{5, 10}, Case{3, 8}, Case{0, 5}}) {
    // A fresh list for each case, so points from the case before are not counted again.
    manager->aiStartPoint.emplace();
    for (int i = 0; i < c.points; ++i) manager->aiStartPoint->push_back(scene->CreateObject("P")->AddComponent<StartPoint>());
    ranking->SetTotalCar();
    EXPECT_EQ(ranking->totalCar, c.racers) << c.points << " points";
  }
  // The last case left no start points, which would give 5, so a result of 4 can come only from
  // the tutorial flag. The flag is static and is put back before the check.
  RookieGuideManager::isAcitve = true;
  ranking->SetTotalCar();
  RookieGuideManager::isAcitve = false;
  EXPECT_EQ(ranking->totalCar, 4) << "the tutorial's race";
  FieldDate::Unload();
}

TEST(RankingInstance, TheLastOneCreatedWins) {
  Scene s(-1, "two rankings");
  RankingManager* a = s.CreateObject("A")->AddComponent<RankingManager>();
  EXPECT_EQ(RankingManager::Instance, a);
  RankingManager* b = s.CreateObject("B")->AddComponent<RankingManager>();
  EXPECT_EQ(RankingManager::Instance, b);
  // Clearing the scene removes both rankings, and Instance must then be null, not a pointer to a
  // deleted component.
  s.Clear();
  EXPECT_EQ(RankingManager::Instance, nullptr);
}

// --- in the game scene -------------------------------------------------------------------------

class RaceRanking : public RaceWorld {
 protected:
  // Looks up Instance on each call, so it follows a scene load; it needs a loaded scene, as it
  // dereferences the pointer unchecked.
  RankingManager& ranking() { return *RankingManager::Instance; }
};

TEST_F(RaceRanking, ThePreparedGridIsRankedAndTheFieldFillsAheadAndBeyondTheGoal) {
  LoadGame();
  Seconds(0.3);  // the grid fills
  ASSERT_TRUE(ranking().runningCar.has_value());
  const int listed = int(ranking().runningCar->size());
  EXPECT_EQ(listed, 1 + int(vehicles().Opponents().size()));
  EXPECT_LE(listed, ranking().totalCar);
  // Before the start, cars were asked for until beforePlayerCount are ahead or none are missing.
  EXPECT_GE(ranking().rankingInRunningCar(), std::min(AIManager::Instance->beforePlayerCount, ranking().totalCar - 1));
  // By the place sum this holds only if the player's index is the last in the list, whatever the
  // number of racers still missing.
  EXPECT_EQ(ranking().playerRanking, ranking().totalCar) << "the player starts at the back";
  gm().OnGameStart();
  EXPECT_EQ(int(ranking().runningCar->size()), listed) << "the start rebuilds the same list";
  // Near the goal every missing racer is made beyond it, already finished.
  for (Vehicles* v : vehicles().Opponents()) v->gameObject()->GetComponent<AI>()->SetEnabled(false);
  // The opponents' AI is off, so they stay behind and cannot cross the goal themselves. Any
  // finished car counted below was therefore made beyond it.
  car()->transform()->SetPosition({0, 0.6f, field().zGoal - 60});
  Seconds(0.5);
  EXPECT_TRUE(ranking().createAll);
  EXPECT_EQ(int(ranking().runningCar->size()), ranking().totalCar);
  int finished = 0;
  for (Vehicles* v : vehicles().Opponents()) finished += v->isClearGoal && v->posistion().z > field().zGoal;
  EXPECT_EQ(finished, ranking().totalCar - listed);
  // The jump took the player past the whole grid. With 10 racers and 4 listed, for example, 6 are
  // made beyond the goal and the player is seventh.
  EXPECT_EQ(ranking().playerRanking, ranking().totalCar - listed + 1) << "every car made beyond the goal is ahead";
}

TEST_F(RaceRanking, ARevivedCarTakesTheWreckPlaceInTheList) {
  LoadGame();
  Seconds(0.3);
  gm().OnGameStart();
  Seconds(0.2);
  const size_t listed = ranking().runningCar->size();
  ranking().OnGameEnd();
  vehicles().RebornPlayer();
  EXPECT_TRUE(ranking().isRanking);
  // The length must not change: a revived car added as an extra entry would lower the number of
  // missing racers and shift the player's place.
  EXPECT_EQ(ranking().runningCar->size(), listed);
  // An index of -1 would mean the list does not hold the new player car.
  EXPECT_GE(ranking().rankingInRunningCar(), 0);
  gm().OnGameContinue();
  gm().OnGameOver();
  Seconds(0.3);
  EXPECT_EQ(ranking().playerRanking, ranking().totalCar) << "a new race";
}

}  // namespace
}  // namespace tr::test
