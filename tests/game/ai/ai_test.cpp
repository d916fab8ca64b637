// The opponents' driver: candidate waypoints, passing them, weighted picks and the wall ray, the
// commands of one physics step, and creating opponents at the creation points.
#include "game/ai/ai_data.h"
#include "game/data/json_table.h"
#include "game/track/start_point.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/vehicles/vehicles_manager.h"
#include "tests/game/ai/ai_world.h"
#include "tests/game/track/field_manager_fixture.h"

#include <set>

namespace tr::test {
namespace {

using Driver = AiWorld;

// The window comes from the fixture's NextDisMin 5 and NextDisMax 30, added to the car's z. Both
// ends are open, so the nodes at exactly 105 and 130 are left out.
TEST_F(Driver, CandidatesLieStrictlyInsideTheWindowAheadInListOrder) {
  // Car at z 100, window (105, 130).
  AINode* atMin = Node(0, 105);
  AINode* inside = Node(2, 105.01f);
  AINode* behind = Node(0, 90);
  AINode* last = Node(-2, 129.9f);
  AINode* atMax = Node(0, 130);
  (void)atMin, (void)behind, (void)atMax;
  EXPECT_EQ(manager->GetNextNodeList({7, 0.5f, 100}), (std::vector<AINode*>{inside, last}));
  // An empty waypoint list gives an empty result and no failure.
  manager->nodeList.clear();
  EXPECT_TRUE(manager->GetNextNodeList({0, 0, 100}).empty());
}

TEST_F(Driver, ANodeIsPassedOnceBehindOrNearInXAndZ) {
  AI* ai = Opponent({0, 0.5f, 100});
  struct Case {
    Vec3 node;
    bool passed;
  };
  // A node is passed when its z is behind the car's or its distance in x and z is under
  // NodeNearDistance, 3. The last case is only 1 ahead but 5.1 away (the root of 25 + 1), so it is
  // still to come.
  for (const Case& c : {Case{{9, 1, 99.9f}, true},     // behind, never approached
                        Case{{2, 1, 102}, true},       // 2.83 away
                        Case{{0, 40, 102.9f}, true},   // height does not count
                        Case{{0, 1, 103}, false},      // exactly the near distance
                        Case{{5, 1, 101}, false}}) {
    GameObject* go = scene->CreateObject("n");
    go->transform()->SetPosition(c.node);
    EXPECT_EQ(ai->isPassNode(*go->AddComponent<AINode>()), c.passed) << c.node.x << " " << c.node.z;
  }
}

TEST_F(Driver, WeightedPicksFollowTheRunningSums) {
  std::vector<AINode*> nodes{Node(0, 10, 1), Node(0, 11, 0), Node(0, 12, 3)};
  // The pick is the first node whose running sum exceeds r. Weights 1, 0, 3 give sums 1, 1, 4: r 0
  // stops at index 0, and r 1 to 3 are exceeded only by the 4 at index 2. A node of weight 0 after
  // another never raises the sum, so it cannot be the first to exceed r.
  const size_t expected[] = {0, 2, 2, 2};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(AI::PickByWeight(nodes, r), expected[r]) << "r " << r;
  std::vector<AINode*> zeros{Node(0, 10, 0), Node(0, 11, 0), Node(0, 12, 0)};
  EXPECT_EQ(AI::PickByWeight(zeros, 0), 2u);  // none exceeds: the last
  // Picks never change the weights.
  EXPECT_EQ(nodes[0]->weight + nodes[1]->weight + nodes[2]->weight, 4);
}

TEST_F(Driver, TheSecondOfThreeWeightedNodesIsNeverChosen) {
  manager->currectNodeBaseProbability = 1;  // never aims at an error node
  AI* ai = Opponent({0, 0.5f, 0});
  AINode* a = Node(-4, 10, 1);
  Node(0, 10, 0);
  AINode* c = Node(4, 10, 3);
  int picksA = 0, picksC = 0;
  // Weights 1 and 3 should share 400 picks as about 100 to 300. The bounds below are far looser
  // than that, and the fixture seeds Random, so the draws repeat from run to run.
  for (int i = 0; i < 400; ++i) {
    AINode* n = ai->ChooseNextNode();
    ASSERT_TRUE(n == a || n == c);
    picksA += n == a;
    picksC += n == c;
  }
  EXPECT_GT(picksA, 50);
  EXPECT_GT(picksC, 3 * picksA / 2);
}

TEST_F(Driver, TheErrorDrawKeepsOnlyOneKindOfNode) {
  AI* ai = Opponent({0, 0.5f, 0});
  AINode* good = Node(-3, 10);
  AINode* bad = Node(3, 10, 1, true);
  // The probability is a percentage: the share the base leaves over, times the coefficient, (1 -
  // 0.8) x 1 x 100 = 20.
  EXPECT_FLOAT_EQ(ai->errorNodeProbability(), 20);  // 0.8 and coefficient 1: one in five
  // A base of 1 leaves no chance for error nodes and a base of 0 leaves nothing else, so both
  // loops are certain whatever the random draw gives.
  manager->currectNodeBaseProbability = 1;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ai->ChooseNextNode(), good);
  manager->currectNodeBaseProbability = 0;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ai->ChooseNextNode(), bad);
  manager->currectNodeBaseProbability = 0.5f;
  // A coefficient of 0 cancels the error share even where the base alone would leave one half.
  manager->errorNodeCoefficient = 0;
  EXPECT_FLOAT_EQ(ai->errorNodeProbability(), 0);
}

TEST_F(Driver, AWallOnTheLineEvenBeyondTheNodeRulesItOut) {
  manager->currectNodeBaseProbability = 1;
  AI* ai = Opponent({0, 1, 0});
  // The left node outweighs the right by 100 to 1, so thirty picks of the right one show that
  // blocked nodes are dropped before the weights are drawn.
  AINode* left = Node(-5, 20, 100);
  AINode* right = Node(5, 20, 1);
  // Far beyond the left node, on its line: x = -5 / 20 * 60 = -15 at z 60.
  Wall(-20, -10, 60);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(ai->ChooseNextNode(), right);
  // This wall mirrors the first: the right node's line is at x = 5 / 20 * 60 = 15 when it reaches
  // z 60. With no candidate left the choice is null, which callers must expect.
  Wall(10, 20, 60);
  EXPECT_EQ(ai->ChooseNextNode(), nullptr);  // every candidate blocked
  (void)left;
}

TEST_F(Driver, OneStepSteersTowardsTheTargetAndKeepsIt) {
  struct Case {
    float dx, steer;
  };
  // Steering is the sideways offset divided by 10 and held to -1..1, so -3 gives -0.3 and 25 gives
  // 1.
  for (const Case c : {Case{0, 0}, Case{5, 0.5f}, Case{10, 1}, Case{25, 1}, Case{-3, -0.3f}, Case{-12, -1}})
    EXPECT_FLOAT_EQ(AI::SteerTowards(c.dx), c.steer) << c.dx;
  // Without this flag cleared the step picks no target, as the next test shows. isGaming stays as
  // the fixture reset it, since steering does not need it.
  GameManager::isOutOfGame = false;
  AI* ai = Opponent({0, 0.5f, 0});
  AINode* n = Node(6, 20);
  ai->FixedUpdate();
  EXPECT_EQ(ai->target.get(), n);
  EXPECT_FLOAT_EQ(ai->car->lastDirection, 0.6f);
  // The car is 1 beyond the node but still about 6.1 away from it, so it is being behind, not
  // being near, that drops the target.
  ai->car->transform()->SetPosition({0, 0.5f, 21});  // past it: dropped, none ahead
  ai->FixedUpdate();
  EXPECT_EQ(ai->target.get(), nullptr);
  EXPECT_FLOAT_EQ(ai->car->lastDirection, 0);
}

// The fixture's GameManager::ResetStatics leaves the game in its state before the start, and this
// test changes no flag. The node lies in the window and would be taken otherwise.
TEST_F(Driver, BeforeTheStartNothingIsDecided) {
  AI* ai = Opponent({0, 0.5f, 0});
  Node(6, 20);
  ai->FixedUpdate();
  EXPECT_EQ(ai->target.get(), nullptr);
}

TEST_F(Driver, InTheAirItSpinsWhenHighOrUpsideDown) {
  struct Case {
    Vec3 euler;
    float height;
    bool spin;
  };
  // The last argument, 4, is the height limit: 2 is under it and 6 is over. Tilt is judged by the
  // y of the car's up vector, about -0.34 at 110 degrees (no spin) and -0.5 at 120 (spin), and it
  // counts the same for pitch about x and roll about z.
  for (const Case& c : {Case{{0, 0, 0}, 2, false}, Case{{0, 0, 0}, 6, true}, Case{{180, 0, 0}, 2, true},
                        Case{{120, 0, 0}, 2, true}, Case{{110, 0, 0}, 2, false}, Case{{0, 0, 130}, 1, true}})
    EXPECT_EQ(AI::ShouldSpin(quat::Euler(c.euler) * vec3::up, c.height, 4), c.spin)
        << c.euler.x << " " << c.euler.z << " at " << c.height;
}

TEST_F(Driver, OnTheGroundExactlyTheStopDistanceAheadGivesNoCommand) {
  using G = AI::GroundCommand;
  // Farther ahead than the stop distance slows the opponent, nearer or behind the player makes it
  // run, and exact equality matches neither comparison.
  EXPECT_EQ(AI::ForDistanceAhead(30, 30), G::None);
  EXPECT_EQ(AI::ForDistanceAhead(30.01f, 30), G::SlowDown);
  EXPECT_EQ(AI::ForDistanceAhead(29.99f, 30), G::Run);
  EXPECT_EQ(AI::ForDistanceAhead(-50, 30), G::Run);

  GameManager::isOutOfGame = false;
  GameManager::isGaming = true;
  // The player at z -14 and the opponent at 16 are exactly 30 apart, the fixture's
  // stopDistanceFromPlayer. These values and the half steps below have exact float forms, so the
  // equal case really is equal.
  PlayerCar({0, 0.5f, -14});
  AI* ai = Opponent({0, 0.5f, 16}, true);
  Frame();  // set-up
  WheelCollider* front = ai->car->wheelColliders[0];
  struct Case {
    float z, torque;
  };
  // A torque that no command would set. If it is still there after the step, nothing was written,
  // which a starting value of 0 could not tell from slowing down.
  const float marker = 123;
  // The distances ahead are 30, 30.5 and 29.5: no command, torque 0, and half the motor torque.
  for (const Case c : {Case{16, marker}, Case{16.5f, 0}, Case{15.5f, 0.5f * ai->car->motorTorque}}) {
    ai->car->transform()->SetPosition({0, 0.5f, c.z});
    // The floating state and the torque are set afresh for each case, so that the step takes the
    // ground commands and no result carries over from the case before.
    ai->car->isFloating = false;
    front->motorTorque = marker;
    ai->FixedUpdate();
    EXPECT_FLOAT_EQ(front->motorTorque, c.torque) << "at " << c.z - -14.0f << " ahead";
  }
}

TEST_F(Driver, WithoutAPlayerTheCarDrivesOn) {
  GameManager::isOutOfGame = false;
  GameManager::isGaming = true;
  AI* ai = Opponent({0, 0.5f, 400}, true);
  Frame();
  // Starting from 0 proves that the half torque below was written by this step. With no player
  // there is no distance to hold, so the car runs even at z 400.
  ai->car->wheelColliders[0]->motorTorque = 0;
  ai->car->isFloating = false;
  ai->FixedUpdate();
  EXPECT_FLOAT_EQ(ai->car->wheelColliders[0]->motorTorque, 0.5f * ai->car->motorTorque);
}

TEST(AiTuningTable, ValuesAreNumbersHeldAsTextAndIdsAreUnique) {
  // The table is static and outlives a test, so one loaded earlier has to go before this test's
  // own rows are read.
  AIData::Unload();
  AIData::LoadAIData(JsonTable::Parse(
      "AIData.json", R"([{"id": "1", "speedLimit": "0.85", "errorNodeCoefficient": "2"},
                         {"id": "4", "speedLimit": "1.25", "errorNodeCoefficient": "0.5"}])"));
  ASSERT_NE(AIData::Get(4), nullptr);
  EXPECT_FLOAT_EQ(AIData::Get(4)->speedLimit, 1.25f);
  EXPECT_FLOAT_EQ(AIData::Get(1)->errorNodeCoefficient, 2);
  EXPECT_EQ(AIData::Get(2), nullptr);
  AIData::LoadAIData();  // loaded already: the packaged table is not read over it
  EXPECT_FLOAT_EQ(AIData::Get(4)->speedLimit, 1.25f);

  struct Bad {
    const char* text;
    const char* path;
  };
  // The rows are a bare number where text is wanted, a missing key, a repeated id and an id that
  // is not a number. Each path gives the row's index from 0 and then the key, so the repeated id
  // is reported at the second row, /1/id.
  for (const Bad& b : {Bad{R"([{"id": "1", "speedLimit": 0.9, "errorNodeCoefficient": "1"}])", "/0/speedLimit"},
                       Bad{R"([{"id": "1", "speedLimit": "0.9"}])", "/0/errorNodeCoefficient"},
                       Bad{R"([{"id": "1", "speedLimit": "0.9", "errorNodeCoefficient": "1"},
                               {"id": "1", "speedLimit": "1", "errorNodeCoefficient": "1"}])", "/1/id"},
                       Bad{R"([{"id": "one", "speedLimit": "0.9", "errorNodeCoefficient": "1"}])", "/0/id"}}) {
    // Each case starts with no table, so the check of aiList after the failure speaks of this load
    // alone.
    AIData::Unload();
    try {
      AIData::LoadAIData(JsonTable::Parse("AIData.json", b.text));
      ADD_FAILURE() << b.text;
    } catch (const DataError& e) {
      EXPECT_EQ(e.file, "AIData.json");
      EXPECT_EQ(e.path, b.path);
    }
    EXPECT_FALSE(AIData::aiList.has_value()) << "a bad table is not half loaded";
  }
  // Puts the packaged table back in place of the test's rows, for whatever reads the static table
  // next.
  AIData::Unload();
  AIData::LoadAIData();
  EXPECT_NE(AIData::Get(1), nullptr);
}

// --- in the game scene -------------------------------------------------------------------------

class Opponents : public RaceWorld {
 protected:
  AIManager& ai() { return *AIManager::Instance; }
  RankingManager& ranking() { return *RankingManager::Instance; }
  // Creation points of our own in place of the track's, at these z.
  void Points(const std::vector<float>& zs) {
    // The manager holds the points weakly; the scene owns the objects. Replacing the whole list
    // keeps the track's own points from being picked.
    std::vector<Weak<StartPoint>> list;
    for (float z : zs) {
      GameObject* go = SceneManager::current()->CreateObject("Point");
      go->transform()->SetPosition({3, 0, z});
      list.push_back(go->AddComponent<StartPoint>());
    }
    ai().aiStartPoint = list;
  }
};

TEST_F(Opponents, TooFewPointsFarEnoughAheadCreateFewerAndKeepTheNearOnes) {
  LoadGame();
  ranking().isRanking = false;  // the ranking would ask for cars itself
  const float p = car()->posistion().z, d = float(ai().createMinDistance);
  // Only points strictly farther than createMinDistance ahead qualify, so p + d itself does not.
  // Three cars are asked for and two points qualify.
  Points({p + 10, p + d, p + d + 1, p + 5, p + 200});
  const size_t before = vehicles().Opponents().size();
  auto made = ai().CreateAIWhenGaming(3);
  ASSERT_TRUE(made.has_value());
  ASSERT_EQ(made->size(), 2u);
  // The points lie at height 0 and the cars are placed at height 1, in the order of the list.
  EXPECT_EQ((*made)[0]->posistion(), Vec3(3, 1, p + d + 1));
  EXPECT_EQ((*made)[1]->posistion(), Vec3(3, 1, p + 200));
  for (Vehicles* v : *made) EXPECT_NE(v->gameObject()->GetComponent<AI>(), nullptr);
  EXPECT_EQ(vehicles().Opponents().size(), before + 2);
  ASSERT_EQ(ai().residueStartPoint(), 3);
  std::vector<float> left;
  for (auto& w : *ai().aiStartPoint) left.push_back(w->position().z);
  // Used points leave the list, and the others keep their order for a later call.
  EXPECT_EQ(left, (std::vector<float>{p + 10, p + d, p + 5}));

  EXPECT_EQ(ai().CreateAIWhenGaming(1)->size(), 0u);  // nothing qualifies: asked again next frame
  Player::SetPlayer(nullptr);
  // No player gives no value at all, unlike the empty list above, which means that no point
  // qualified. Neither outcome uses up a point.
  EXPECT_FALSE(ai().CreateAIWhenGaming(3).has_value());
  EXPECT_EQ(ai().residueStartPoint(), 3);
}

TEST_F(Opponents, PrepareGathersThePiecesPointsButNotTheStartZonesOrTheLastPieces) {
  LoadGame();
  std::set<const GameObject*> holders;
  ASSERT_TRUE(ai().aiStartPoint.has_value());
  for (auto& w : *ai().aiStartPoint) holders.insert(w->parent());
  const GameObject* last = field().PartList.back().get();
  int expected = 0;
  // Only points that are direct children of a piece are counted; those held by an object inside
  // it, as in a start zone, have another parent. The last piece is skipped altogether.
  for (const Weak<GameObject>& piece : field().PartList)
    if (piece.get() != last)
      for (StartPoint* s : piece->GetComponentsInChildren<StartPoint>(true)) expected += s->parent() == piece.get();
  // Some may have been used by the ranking already, before the start.
  EXPECT_LE(ai().residueStartPoint(), expected);
  // The ranking can have taken at most beforePlayerCount points by now, so the count is bounded
  // from both sides and not compared exactly.
  EXPECT_GE(ai().residueStartPoint(), expected - ai().beforePlayerCount);
  for (const GameObject* h : holders) {
    EXPECT_NE(h, last);
    EXPECT_EQ(h->name.find("StartZone"), std::string::npos);
  }
  gm().OnGameStart();
  gm().OnGameEnd(false);
  // The manager's lists are cleared some time after the end of the game, so the test lets 1.2
  // seconds pass first. The point list then holds no value, and the count reads 0 for it.
  Seconds(1.2);
  EXPECT_FALSE(ai().aiStartPoint.has_value());
  EXPECT_EQ(ai().residueStartPoint(), 0);
  EXPECT_TRUE(ai().nodeList.empty());
}

TEST_F(Opponents, TheStartTakesTheTracksTuningAndEveryWaypointInSceneOrder) {
  LoadGame();
  EXPECT_TRUE(ai().nodeList.empty());
  gm().OnGameStart();
  const AIData* tuning = AIData::Get(FieldManager::currentRecord()->aiType);
  ASSERT_NE(tuning, nullptr);
  EXPECT_FLOAT_EQ(ai().speedLimit, tuning->speedLimit);
  EXPECT_FLOAT_EQ(ai().errorNodeCoefficient, tuning->errorNodeCoefficient);
  // The argument true includes inactive objects. It is needed because the start has switched the
  // markers off by now, and a search of active ones would miss them.
  const auto all = field().gameObject()->GetComponentsInChildren<AINode>(true);
  ASSERT_GT(all.size(), 4u);
  ASSERT_EQ(ai().nodeList.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(ai().nodeList[i].get(), all[i]);
  for (AINode* n : all) EXPECT_FALSE(n->gameObject()->activeSelf()) << "markers are not drawn";
  // An opponent's top speed carries the factor; the player's does not.
  Vehicles* o = vehicles().Opponents().front();
  // The cap applies before and after the factor. With a normal speed of 40, a cap of 50 and a
  // factor of 1.5, the product 60 comes back down to 50.
  const float plain = std::min(o->normalMaxSpeed, o->stuntJumpAccelMax);
  EXPECT_FLOAT_EQ(o->maxSpeed(), std::min(plain * tuning->speedLimit, o->stuntJumpAccelMax));
  EXPECT_FLOAT_EQ(car()->maxSpeed(), std::min(car()->normalMaxSpeed, car()->stuntJumpAccelMax));
}

TEST_F(Opponents, ARunningTutorialSlowsTheOpponentsAndKeepsTheCoefficient) {
  LoadGame();
  // A value set by hand: if the start copied the track's tuning as usual, it would replace this 7.
  ai().errorNodeCoefficient = 7;
  // The flag is static, so it is cleared again right after the start has read it; otherwise later
  // tests would run as a tutorial.
  RookieGuideManager::isAcitve = true;
  gm().OnGameStart();
  RookieGuideManager::isAcitve = false;
  EXPECT_FLOAT_EQ(ai().speedLimit, 0.5f);
  EXPECT_FLOAT_EQ(ai().errorNodeCoefficient, 7);
}

TEST_F(Opponents, ATrackNamingAMissingTuningTypeStopsTheScene) {
  // The first track is sound and the second names tuning type 99, which AIData lacks. The error
  // therefore points at /1/ai in the track table, where the bad reference stands, and mentions
  // AIData.json only in its text.
  UseTracks("[" + Track(2, R"(["Straight_Start"])", "[1]") + "," +
            std::string(R"({"length": 2, "prefabNameArray": ["Straight_Start"], "prefabWeightArray": [1],
              "partOrder": [], "rankReward": [1], "ai": 99, "aiCount": 2, "background": 1})") + "]");
  try {
    LoadGame();
    ADD_FAILURE() << "the scene was built";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "FieldData.json");
    EXPECT_EQ(e.path, "/1/ai");
    EXPECT_NE(std::string(e.what()).find("AIData.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace tr::test
