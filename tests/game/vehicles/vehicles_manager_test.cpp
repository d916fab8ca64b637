// Spawning on the start grid, revive, selecting and trying vehicles, in the real game scene.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/shared/global_value.h"
#include "game/progression/currency_manager.h"
#include "game/promo/picture_file.h"
#include "game/track/start_point.h"
#include "tests/game/track/field_manager_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace tr::test {
namespace {

class Spawner : public RaceWorld {
 protected:
  // Replaces the built start zone by `n` markers, one metre apart in z, the last the rearmost.
  void Grid(int n, int startAICont) {
    FieldDate& rec = const_cast<FieldDate&>(*FieldManager::currentRecord());
    rec.startAICont = startAICont;
    GameObject* old = zone_ ? zone_ : field().parentOfField->transform()->Find("StartZone")->gameObject();
    old->name = "Old";
    old->SetActive(false);
    GameObject* zone = zone_ = SceneManager::current()->CreateObject("StartZone", field().transform());
    for (int i = 0; i < n; ++i) {
      GameObject* m = SceneManager::current()->CreateObject("Mark", zone->transform());
      m->transform()->SetPosition({float(i % 3) * 3 - 3, 0, -10.0f - float(i)});
      m->AddComponent<StartPoint>();
    }
    SceneManager::current()->Destroy(old);
    Frame();
  }
  GameObject* zone_ = nullptr;
};

TEST_F(Spawner, StartGridPutsThePlayerAtTheBackAndOpponentsInFront) {
  LoadGame();
  struct Case {
    int markers, cont;
    size_t opponents;
  };
  for (const Case c : {Case{8, 4, 4}, Case{3, 4, 2}, Case{8, 0, 0}}) {
    Grid(c.markers, c.cont);
    VehiclesManager::StartPoints s = vehicles().GetStartPoint();
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.player, Vec3(0, 1, -10.0f - float(c.markers - 1))) << c.markers;  // rearmost, at x 0
    ASSERT_EQ(s.opponents.size(), c.opponents) << c.markers << " " << c.cont;
    for (size_t i = 0; i < s.opponents.size(); ++i) EXPECT_FLOAT_EQ(s.opponents[i].z, -10.0f - float(i));
  }
}

// Every vehicle of the table, dropped onto the player's car where it stands, goes through it:
// no shove, no lift.
TEST_F(Spawner, VehiclesPassThroughOneAnother) {
  LoadGame(false);
  Vehicles* mine = car();
  ASSERT_NE(mine, nullptr);
  for (int i = 0; i < 30; ++i) Frame();
  const Vec3 at = mine->posistion();
  for (const auto& [id, record] : VehiclesData::tableRecords) vehicles()._CreateVehicles(id, at + Vec3(0, 0.2f, 0), false);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(mine->posistion().x, at.x, 0.05f);
  EXPECT_NEAR(mine->posistion().y, at.y, 0.05f);
  EXPECT_NEAR(mine->posistion().z, at.z, 0.05f);
}

TEST_F(Spawner, PrepareCreatesThePlayerAndOneOpponentPerFrame) {
  // The ranking may add opponents further up the track; these are the grid's.
  auto onGrid = [this] {
    size_t n = 0;
    const auto slots = vehicles().GetStartPoint().opponents;
    for (Vehicles* v : vehicles().Opponents())
      for (const Vec3& s : slots)
        if (std::fabs(v->posistion().x - s.x) < 0.5f && std::fabs(v->posistion().z - s.z) < 0.5f) {
          ++n;
          break;
        }
    return n;
  };
  LoadGame();
  const size_t expected = size_t(std::min(FieldManager::startAICont(), 30));
  ASSERT_NE(car(), nullptr);
  EXPECT_LT(onGrid(), expected);  // still coming
  Seconds(0.2);
  EXPECT_EQ(onGrid(), expected);
  for (Vehicles* v : vehicles().Opponents()) EXPECT_GT(v->posistion().z, car()->posistion().z);
  // The catalogue's handling is in the player's controller.
  EXPECT_EQ(car()->normalMaxSpeed, VehiclesData::GetDataById(0)->normalMaxSpeed);
  gm().OnGameOver();
  Seconds(0.2);
  EXPECT_EQ(onGrid(), expected);  // the next race's
}

TEST_F(Spawner, ReviveClampsBeforeTheGoalAndStartsAirborneWithAPendingBoost) {
  LoadGame();
  gm().OnGameStart();
  Seconds(0.1);
  const float zGoal = field().zGoal;
  car()->transform()->SetPosition({4, 0.8f, zGoal - 3});
  vehicles().RebornPlayer();
  Vehicles* v = car();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->posistion(), Vec3(0, 1, zGoal - 10));
  EXPECT_TRUE(v->isFloating);
  EXPECT_TRUE(v->waitTojumpDownAccel);
  EXPECT_EQ(v->afterStuntJump, 1);
  EXPECT_EQ(Time::timeScale(), 0.0f);  // until the player taps to go on
  gm().OnGameContinue();
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Spawner, ARevivedCarIsUprightWithoutTheWrecksSpinLandsOnItsWheelsAndDrivesOnFromItsBoost) {
  // Plain straight road, no grid opponents: whatever goes wrong after the revive is its own.
  UseTracks("[" + Track(6, R"(["Straight_Long"])", "[1]", "[]", 0) + "]");
  LoadGame(false);  // no driver: a spin left on the car would not be slowed by a held finger
  gm().OnGameStart();
  Seconds(0.1);
  const float z = field().zReborn + 40;
  ASSERT_LT(z, field().zGoal - 100);
  // The wreck lies on its roof off the centre, still turning.
  Vehicles* wreck = car();
  wreck->transform()->SetPositionAndRotation({3, 1.5f, z}, quat::Euler(170, 30, 20));
  wreck->rotatingSpeed = 600;
  wreck->jumpAngleTotal = 170;
  wreck->rb->SetAngularVelocity({4, 1, 2});
  Weak<GameObject> wreckObject(wreck->gameObject());
  vehicles().RebornPlayer();
  EXPECT_FALSE(wreckObject) << "the wreck goes at once";
  Vehicles* v = car();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->posistion(), Vec3(0, 1, z));  // the road is flat here: no lift
  EXPECT_LT(v3::Angle(v->transform()->up(), vec3::up), 0.01f);
  EXPECT_LT(v3::Angle(v->transform()->forward(), vec3::forward), 0.01f);
  EXPECT_EQ(v->rotatingSpeed, 0);
  EXPECT_EQ(v->jumpAngleTotal, 0);
  EXPECT_EQ(v->rb->angularVelocity(), Vec3(0));
  gm().OnGameContinue();
  int frames = 0;
  while (v->isFloating && frames < 120) {
    Frame();
    ++frames;
  }
  ASSERT_FALSE(v->isFloating) << "never came down";
  Frame();
  // Down on its wheels, still straight, and thrown ahead by the pending one-flip boost.
  EXPECT_LT(v3::Angle(v->transform()->up(), vec3::up), 10.0f);
  EXPECT_FALSE(v->waitTojumpDownAccel);
  EXPECT_GE(v->speed(), v->maxSpeed() - 0.5f);
  // The race's record holds that drop as a jump with its boost, as the player saw it.
  ASSERT_EQ(v->telemetry.jumps.size(), 1u);
  EXPECT_EQ(v->telemetry.jumps[0].boost, BoostOutcome::Given);
  EXPECT_EQ(v->telemetry.boostsGiven(), 1);
  Seconds(1.5);
  EXPECT_TRUE(GameManager::isGaming) << "the revived car crashed";
  EXPECT_EQ(car(), v);
  EXPECT_LT(v3::Angle(v->transform()->up(), vec3::up), 10.0f);
  EXPECT_GT(v->posistion().z, z + 30);
  EXPECT_LT(std::fabs(v->posistion().x), 1.0f);
}

TEST_F(Spawner, ReviveLiftsTheCarAboveGroundHigherThanOne) {
  LoadGame();
  Seconds(0.1);
  const float z = 60;
  GameObject* block = SceneManager::current()->CreateObject("Block");
  block->layer = 9;
  block->transform()->SetPosition({0, 1.5f, z});
  block->transform()->SetLocalScale({6, 3, 8});  // top at 3
  block->AddComponent<BoxCollider>();
  Frame();
  car()->transform()->SetPosition({0, 0.8f, z});
  const float half = 0.5f * VehiclesManager::GetInterval(*car()) > 0 ? car()->colliderForFloatingTest->size.y / 2 : 0;
  vehicles().RebornPlayer();
  const float y = car()->posistion().y;
  EXPECT_GT(y, 1.0f);
  // Raised in steps of half the probe's height, and clear of the block.
  EXPECT_NEAR(std::fmod(y - 1.0f, half), 0.0f, 1e-3f);
  EXPECT_FALSE(Physics::CheckBox({0, y, z}, car()->colliderForFloatingTest->size * 0.5f, quat::Identity(),
                                 GlobalValue::GroundLayer));
}

TEST_F(Spawner, SelectingChangesTheCarOnlyBetweenRaces) {
  LoadGame();
  CurrencyManager::SetCoinCount(10000);
  vehicles().OnBuyCar(1, true);
  vehicles().OnBuyCar(2, true);
  ASSERT_TRUE(VehiclesData::IsOwned(1) && VehiclesData::IsOwned(2));
  Vehicles* before = car();
  vehicles().OnSelectCar(1);  // waiting on the grid: the car is replaced
  EXPECT_EQ(GameManager::playerVehicles(), 1);
  ASSERT_NE(car(), before);
  EXPECT_NE(car()->gameObject()->name.find("Moto"), std::string::npos);
  gm().OnGameStart();
  Vehicles* racing = car();
  vehicles().OnSelectCar(2);  // during a race: only the stored choice changes
  EXPECT_EQ(GameManager::playerVehicles(), 2);
  EXPECT_EQ(car(), racing);
}

TEST_F(Spawner, SelectingTheTrialCarUsesItAndKeepsTheStoredChoice) {
  LoadGame();
  GameManager::SetPlayerVehicles(0);
  vehicles().tryingId = 4;
  vehicles().OnSelectCar(4);
  EXPECT_TRUE(vehicles().isTryingCar);
  EXPECT_EQ(vehicles().usingCar(), 4);
  EXPECT_EQ(GameManager::playerVehicles(), 0);
  vehicles().OnGameEnd();  // the trial lasts one race
  EXPECT_EQ(vehicles().usingCar(), 0);
}

TEST_F(Spawner, ATrialNeedsAReadyVideoAndANotOwnedTryableCar) {
  LoadGame();
  GameADManager::LoadRewardAd();
  Seconds(platform::SimulatedAds::timing().loadSeconds + 0.2);
  const int id = VehiclesData::tryableVehicles.front();
  ASSERT_TRUE(GameADManager::IsRewardAdReady());
  EXPECT_TRUE(vehicles().CanTryCar(id)) << id;
  EXPECT_FALSE(vehicles().CanTryCar(0));  // owned
  EXPECT_FALSE(vehicles().CanTryCar(-1));
  vehicles().tryingId = id;
  EXPECT_FALSE(vehicles().CanTryCar(id));  // one trial a race
  vehicles().tryingId = -1;
  // Every tryable vehicle owned: nothing is offered.
  for (int t : std::vector<int>(VehiclesData::tryableVehicles)) {
    auto r = VehiclesData::GetVehiclesBuyData(t);
    r->coinCount = r->diamonCount = 0;
  }
  vehicles().SetRadomCarToTry();
  EXPECT_EQ(vehicles().canTryCarId, -2);
  EXPECT_FALSE(vehicles().GetTryCarMsg());
}

TEST_F(Spawner, APurchaseThatCannotBePaidTakesNothingButIsSaved) {
  LoadGame();
  vehicles().OnBuyCar(1, true);
  EXPECT_FALSE(vehicles().HasCarBuy(1));
  EXPECT_EQ(GameManager::playerVehicles(), 0);
  ASSERT_TRUE(VehiclesData::GetStatusById(1));
  EXPECT_GT(VehiclesData::GetStatusById(1)->coinCount, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("VehiclesSave")));
}

TEST_F(Spawner, FinishedOpponentsLineUpBeyondTheGoal) {
  LoadGame();
  gm().OnGameStart();
  vehicles().CreateAllCarInGoal(6);
  vehicles().CreateAllCarInGoal(6);  // one routine at a time
  Seconds(0.3);
  int past = 0;
  for (Vehicles* v : vehicles().Opponents()) {
    if (!v->isClearGoal) continue;
    ++past;
    EXPECT_GE(v->posistion().z, field().zGoal + 10);
    EXPECT_LE(std::fabs(v->posistion().x), 5.0f);
  }
  EXPECT_EQ(past, 6);
}

TEST_F(Spawner, EveryCatalogueVehicleHasAPicture) {
  LoadGame();
  for (const auto& r : VehiclesData::VehiclesDictionary->InOrder()) {
    // The renderer's picture, committed with the content, not the flat stand-in.
    std::string error;
    auto file = LoadPictureFile(VehiclesManager::PicturePath(r->id), &error);
    ASSERT_TRUE(file) << r->id << ": " << error;
    EXPECT_EQ(file->width, 256) << r->id;
    EXPECT_EQ(file->height, 160) << r->id;
    EXPECT_EQ(vehicles().tryCarImg[r->id]->pixels, file->pixels) << r->id;
    auto img = vehicles().tryCarImg[r->id];
    ASSERT_TRUE(img) << r->id;
    int opaque = 0;
    for (size_t i = 3; i < img->pixels.size(); i += 4) opaque += img->pixels[i] > 0;
    EXPECT_GT(opaque, img->width * img->height / 10) << r->id;
  }
}

}  // namespace
}  // namespace tr::test

namespace tr::test {
namespace {

class DamagedProgress : public RaceWorld {};

// A start with a cut ownership file and a damaged level: the file is set aside, the selected car
// (no longer owned) gives way to the starter car, and the level starts again at 1.
TEST_F(DamagedProgress, ACutOwnershipFileAndABadLevelFallBackToFirstRunDefaults) {
  const std::string cut = "9,Night Chopper,500,0,5\n\n4,Rally Star,0,50";
  std::ofstream(dir.File("VehiclesSave"), std::ios::binary) << cut;
  Prefs::SetInt("playerVehicles", 9);
  Prefs::SetInt("GamingLevel", -3);
  LoadGame();
  EXPECT_EQ(vehicles().usingCar(), 0);
  EXPECT_EQ(GameManager::playerVehicles(), 0);
  EXPECT_FALSE(VehiclesData::IsOwned(9));
  EXPECT_EQ(VehiclesData::GetDataById(4)->coinCount, 5000);  // never the cut "50"
  EXPECT_EQ(GameManager::level(), 1);
  bool aside = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("VehiclesSave.damaged-", 0) == 0) {
      std::ifstream in(e.path(), std::ios::binary);
      aside = std::string(std::istreambuf_iterator<char>(in), {}) == cut;
    }
  EXPECT_TRUE(aside);
}

}  // namespace
}  // namespace tr::test
