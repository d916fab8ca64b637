/*
 * Follows a lucky box from the chance roll at race start, through the choice of content and track
 * piece, to its payout. OnGameStart rolls against a stored chance plus the skill on the player's
 * car, whereas CreateLuckyBox goes straight to placing, so tests of placement call the latter. The
 * manager takes its pieces from the field's PartList and looks for markers on them, which is why
 * the pieces are built before either call. Tests that depend on certain contents load their own
 * table first.
 */
#include "engine/physics/collider.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "game/media/effect_register.h"
#include "game/progression/register.h"
#include "game/track/field_manager.h"
#include "game/vehicles/lucky_car_comp.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "tests/game/progression/economy_world.h"

namespace tr::test {
namespace {

// Fixes the base chance at 10 and the step at 5, so the expected chances can be worked out by
// hand. The race count of 5 lies past the first two races, which get a box whatever the roll.
class LuckyBoxes : public EconomyWorld {
 protected:
  void SetUp() override {
    // This creates the manager that the next lines configure, so it has to come first.
    EconomyWorld::SetUp();
    lucky->baseProbability = 10;
    lucky->probabilityAdd = 5;
    lucky->luckyBoxPrefab = {};
    // The race's pieces are the track manager's; the lucky bonus is the player's car's skill.
    field = SceneManager::current()->CreateObject("Field")->AddComponent<FieldManager>();
    GameObject* car = SceneManager::current()->CreateObject("Player");
    Player* p = car->AddComponent<Player>();
    p->car = car->AddComponent<Vehicles>();
    Player::SetPlayer(p);
    luckySkill = car->AddComponent<LuckyCarComp>();
    GameManager::SetPlayGameTimes(5);
  }
  void TearDown() override {
    // The player is a static pointer to an object of this scene, so it is cleared before the scene
    // goes.
    Player::SetPlayer(nullptr);
    EconomyWorld::TearDown();
  }
  void UseTable(const std::string& text) { LuckyBoxData::Load(Table("LuckyBoxData.json", text)); }
  // Builds a new track of n pieces 40 apart along z, so piece 3 lies at z = 120. The old pieces
  // are destroyed at once and taken off the field's list, since a test may build several tracks
  // without a frame between them.
  void MakeParts(int n, bool markers = true) {
    for (GameObject* p : parts) SceneManager::current()->DestroyImmediate(p);
    parts.clear();
    field->PartList.clear();
    for (int i = 0; i < n; ++i) {
      GameObject* p = SceneManager::current()->CreateObject("Part" + std::to_string(i));
      p->transform()->SetPosition(Vec3(0, 0, 40.0f * i));
      if (markers) {
        GameObject* m = SceneManager::current()->CreateObject("Marker");
        m->transform()->SetParent(p->transform(), false);
        m->AddComponent<LuckyBoxPoint>();
      }
      parts.push_back(p);
      field->PartList.emplace_back(p);
    }
  }
  // Index of the one piece from `from` on whose marker was kept, -1 when none or several.
  int PieceWithBox(size_t from) {
    // Placing a box gathers the markers of the pieces it may use and keeps one. The rest are still
    // there until a frame has ended, so counting earlier would find several.
    Frame();  // the other gathered markers go at the end of the frame
    int found = -1;
    for (size_t i = from; i < parts.size(); ++i)
      if (!parts[i]->GetComponentsInChildren<LuckyBoxPoint>(true).empty()) {
        // A second piece with a marker makes the answer useless, so it counts as a failure just as
        // none does.
        if (found >= 0) return -1;
        found = int(i);
      }
    return found;
  }

  std::vector<GameObject*> parts;
  FieldManager* field = nullptr;
  LuckyCarComp* luckySkill = nullptr;
};

TEST_F(LuckyBoxes, ChanceGrowsEveryRaceWithoutABoxAndResetsWhenOneIsPlaced) {
  MakeParts(10);
  // The skill's bonus is added to the chance. -1000 makes every roll fail and 1000 makes it
  // succeed, so no result here hangs on the random numbers.
  luckySkill->probability = -1000;
  for (int i = 0; i < 4; ++i) lucky->OnGameStart();
  // Four races without a box: 10 + 4 * 5 = 30.
  EXPECT_EQ(Prefs::GetInt("luckyBoxCreateProbability"), 30);
  EXPECT_FALSE(LuckyBoxManager::hasCreate);
  luckySkill->probability = 1000;
  lucky->OnGameStart();
  EXPECT_TRUE(LuckyBoxManager::hasCreate);
  EXPECT_EQ(Prefs::GetInt("luckyBoxCreateProbability"), 10);
}

TEST_F(LuckyBoxes, ChanceIsStoredCappedSoABoxThenComesForCertain) {
  MakeParts(10);
  luckySkill->probability = -1000;
  for (int i = 0; i < 30; ++i) lucky->OnGameStart();
  // Without the cap, thirty races would give 10 + 30 * 5 = 160.
  EXPECT_EQ(Prefs::GetInt("luckyBoxCreateProbability"), 100);
  luckySkill->probability = 0;
  for (int i = 0; i < 5; ++i) {
    LuckyBoxManager::hasCreate = false;
    // Placing a box puts the chance back to 10, so it is set to 100 again for every round. The
    // skill adds nothing here, and 100 alone has to be enough each time.
    Prefs::SetInt("luckyBoxCreateProbability", 100);
    lucky->OnGameStart();
    EXPECT_TRUE(LuckyBoxManager::hasCreate);
  }
}

TEST_F(LuckyBoxes, TutorialRacesGetTheFirstBoxWhateverTypeIsDrawn) {
  // The entry with id 0 stands last and shares its weight and range with the others, so neither
  // its place in the table nor a better weight explains why it is taken.
  UseTable(R"([{"id": 1, "type": 1, "count": 100, "weight": 1, "range": [0, 50], "appearPart": 2},
               {"id": 2, "type": 2, "count": 3, "weight": 1, "range": [0, 50], "appearPart": 2},
               {"id": 0, "type": 2, "count": 7, "weight": 1, "range": [0, 50], "appearPart": 2}])");
  // With this skill an ordinary roll cannot succeed, so the box must come from the rule for the
  // first races.
  luckySkill->probability = -1000;
  for (int times : {1, 2}) {
    MakeParts(10);
    // The count holds the races before the one now starting: 0 for the first and 1 for the second.
    GameManager::SetPlayGameTimes(times - 1);
    lucky->OnGameStart();
    EXPECT_TRUE(LuckyBoxManager::hasCreate) << times;
    EXPECT_EQ(lucky->gameBoxData.id, 0);
    EXPECT_EQ(lucky->gameBoxData.count, 7);
  }
}

TEST_F(LuckyBoxes, BoxLiesInTheLastPiecesOfTheTrack) {
  struct Case { int appearPart, lowest; };
  // appearPart counts back from the last index: of ten pieces, 9 - 2 = 7, so the box lies on 7, 8
  // or 9. A value of 20 reaches past the start and is held at 0, which opens the whole track.
  for (Case c : {Case{2, 7}, Case{20, 0}}) {
    UseTable(R"([{"id": 0, "type": 1, "count": 10, "weight": 1, "range": [0, 50], "appearPart": )" +
             std::to_string(c.appearPart) + "}]");
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
      // A new track each round, because the round before has used up the markers of the last
      // pieces.
      MakeParts(10);
      lucky->CreateLuckyBox();
      int at = PieceWithBox(size_t(c.lowest));
      EXPECT_GE(at, c.lowest) << c.appearPart;
      for (int k = 0; k < c.lowest; ++k)
        EXPECT_EQ(parts[size_t(k)]->GetComponentsInChildren<LuckyBoxPoint>(true).size(), 1u) << "piece " << k << " is left alone";
      seen.insert(at);
    }
    EXPECT_GT(seen.size(), 1u) << "the marker is drawn, not fixed";
  }
}

TEST_F(LuckyBoxes, PackagedTemplateLandsAboveTheMarkerWithATaggedTrigger) {
  // The template can only be built once its component types are known, so all four groups are
  // registered before the box is made.
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterEffectComponents();
  RegisterProgressionComponents();
  lucky->luckyBoxPrefab = {"Prefabs/LuckyBox/LuckyBox"};
  // appearPart 0 leaves just the last piece, index 2, so the test knows which marker will be used.
  UseTable(R"([{"id": 0, "type": 1, "count": 10, "weight": 1, "range": [0, 50], "appearPart": 0}])");
  MakeParts(3);
  // The three coordinates differ so that they can be told apart: x and z are taken from the
  // marker, while the box ends up at height 1 and not at 7.
  parts[2]->GetComponentInChildren<LuckyBoxPoint>(true)->transform()->SetPosition(Vec3(2, 7, 83));
  lucky->CreateLuckyBox();
  GameObject* b = lucky->box.get();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->transform()->parent(), parts[2]->transform()) << "goes with the piece at teardown";
  Vec3 p = b->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 2);
  EXPECT_FLOAT_EQ(p.y, 1);
  EXPECT_FLOAT_EQ(p.z, 83);
  EXPECT_NE(b->GetComponent<LuckyBoxComp>(), nullptr) << "the marker is on the box's root";
  Collider* trigger = b->GetComponentInChildren<Collider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(trigger->gameObject()->tag, "LuckyBox");
}

TEST_F(LuckyBoxes, NoMarkerMeansNoBoxAndATryNextRace) {
  MakeParts(10, false);
  lucky->CreateLuckyBox();
  // The flag is set even though nothing was placed, so it does not tell whether a box lies on the
  // track; for that, look at the box itself.
  EXPECT_TRUE(LuckyBoxManager::hasCreate);
  EXPECT_EQ(lucky->box.get(), nullptr);
}

TEST_F(LuckyBoxes, VideoRaisesTheBoxContent) {
  lucky->ADCoinMultiple = 3;
  lucky->ADDiamonCount = 10;
  struct Case { int type, count, coins, diamonds; };
  // The two types grow in different ways: coins are multiplied, 150 * 3 = 450, and diamonds get a
  // fixed addition, 5 + 10 = 15.
  for (Case c : {Case{1, 150, 450, 0}, Case{2, 5, 0, 15}}) {
    CurrencyManager::SetCoinCount(0);
    CurrencyManager::SetDiamondCount(0);
    // Both rounds use the same manager, and the flag from the first would block the payout of the
    // second.
    lucky->rewardPaid = false;  // a new race's box
    lucky->gameBoxData.type = c.type;
    lucky->gameBoxData.count = c.count;
    LoadedRewardedVideo();
    EXPECT_EQ(lucky->GetADRewardStatus(), c.type);
    lucky->GetRewardWithAD(nullptr, nullptr);
    Seconds(RewardedVideoSeconds());
    EXPECT_EQ(CurrencyManager::coinCount(), c.coins) << c.type;
    EXPECT_EQ(CurrencyManager::diamondCount(), c.diamonds) << c.type;
    // The video has already paid this box, so a plain collect must change neither balance.
    lucky->GetReward();  // the collect button after the video
    EXPECT_EQ(CurrencyManager::coinCount(), c.coins) << c.type << ": a box pays once";
    EXPECT_EQ(CurrencyManager::diamondCount(), c.diamonds) << c.type << ": a box pays once";
  }
  EXPECT_TRUE(LuckyBoxManager::hasPickLuckyBox());
}

TEST_F(LuckyBoxes, PickingUpCountsForTheMission) {
  MissionCounter::SetGetLuckyBox(0);
  lucky->OnPickLuckyBox();
  int type = 0, count = 0;
  EXPECT_TRUE(lucky->GetRewardStatus(type, count));
  EXPECT_EQ(MissionCounter::getLuckyBox(), 1);
  // With a video loaded the same call gives the box's type, 1 or 2, so -1 cannot be mistaken for
  // one.
  EXPECT_EQ(lucky->GetADRewardStatus(), -1) << "no video loaded";
}

TEST_F(LuckyBoxes, NoQualifyingEntryAfterTheFirstBoxIsADataError) {
  // Each entry is ruled out for its own reason, the first by a weight of 0 and the second by a
  // range of 60 to 70.
  UseTable(R"([{"id": 1, "type": 1, "count": 100, "weight": 0, "range": [0, 50], "appearPart": 2},
               {"id": 2, "type": 2, "count": 3, "weight": 1, "range": [60, 70], "appearPart": 2}])");
  // Marks the first box as already taken, so an entry has to be found by the ordinary draw.
  LuckyBoxManager::SetHasPickLuckyBox(true);
  MakeParts(10);
  EXPECT_THROW(lucky->CreateLuckyBox(), DataError);
}

TEST_F(LuckyBoxes, MalformedTableNamesFileAndKey) {
  struct Case { const char* text; const char* where; };
  // One row has a range with a single number, the other has no weight at all. The expected place
  // is the index of the entry followed by the key.
  for (Case c : {Case{R"([{"id": 1, "type": 1, "count": 1, "weight": 1, "range": [0], "appearPart": 2}])", "/0/range"},
                 Case{R"([{"id": 1, "type": 1, "count": 1, "range": [0, 5], "appearPart": 2}])", "/0/weight"}}) {
    try {
      UseTable(c.text);
      // Reached only when loading did not throw. An exception of another type is not caught below
      // and fails the test as well.
      ADD_FAILURE() << c.where;
    } catch (const DataError& e) {
      std::string w = e.what();
      EXPECT_NE(w.find("LuckyBoxData.json"), std::string::npos) << w;
      EXPECT_NE(w.find(c.where), std::string::npos) << w;
    }
  }
}

}  // namespace
}  // namespace tr::test
