// The sandboxes drive a vehicle as a race does: the catalogue's handling and skills rather than
// the template's own numbers, the race's sounds, and nothing written to the log while it drives.
#include "game/media/audio_manager.h"
#include "game/vehicles/lucky_car_comp.h"
#include "game/vehicles/magnet_comp.h"
#include "game/vehicles/vehicles_data.h"
#include "tests/engine/storage/log_capture.h"
#include "tests/game/vehicles/vehicle_world.h"

namespace tr::test {
namespace {

TEST_F(VehicleWorld, EverySandboxVehicleHasTheCatalogueHandlingAndSkills) {
  VehiclesData::LoadVehiclesData();
  ASSERT_TRUE(VehiclesData::VehiclesDictionary);
  for (const VehiclesData::Ptr& r : VehiclesData::VehiclesDictionary->InOrder()) {
    SCOPED_TRACE("vehicle " + std::to_string(r->id));
    MakeScene("flat", r->id);
    EXPECT_EQ(car->motorTorque, r->motorTorque);
    EXPECT_EQ(car->normalMaxSpeed, r->normalMaxSpeed);
    EXPECT_EQ(car->stuntJumpRate, r->stuntJumpRate);
    EXPECT_EQ(car->stuntJumpAccelMax, r->stuntJumpAccelMax);
    EXPECT_EQ(car->jumpingRoateSpeelDownRate, r->jumpingRoateSpeelDownRate);
    EXPECT_EQ(car->mass, r->mass);
    EXPECT_FLOAT_EQ(car->rb->mass, float(r->mass));
    EXPECT_EQ(car->gameObject()->GetComponent<MagnetComp>() != nullptr, r->isMagnetism);
    auto* lucky = car->gameObject()->GetComponent<LuckyCarComp>();
    EXPECT_EQ(lucky != nullptr, r->isLucky);
    if (lucky) {
      EXPECT_EQ(lucky->probability, r->luckBoxProbability);
    }
    SceneManager::Unload();
  }
}

// Held down over the ramps: take-offs, flips, landings, boosts, coins. Every sound is the race's
// and nothing is logged.
TEST_F(VehicleWorld, DrivingInASandboxPlaysTheRaceSoundsAndLogsNothing) {
  for (int id : {0, 3}) {
    SCOPED_TRACE("vehicle " + std::to_string(id));
    MakeScene("ramp", id);
    LogCapture log;
    ASSERT_NE(AudioManager::Instance, nullptr);
    finger.down = true;
    bool engine = false, flew = false;
    for (int i = 0; i < 8 * 60; ++i) {
      Frame();
      engine = engine || AudioManager::IsPlayingBGM("CarDriving");
      flew = flew || car->isFloating;
    }
    EXPECT_TRUE(engine);
    EXPECT_TRUE(flew);
    EXPECT_GT(car->telemetry.totalFlips(), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>());
    SceneManager::Unload();
  }
}

}  // namespace
}  // namespace tr::test
