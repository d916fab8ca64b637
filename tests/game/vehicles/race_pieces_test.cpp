// The race pieces with hops that used to have no answer, driven at racing speeds: for whatever the
// car meets in the air there is a way to work the finger there (hold, let go, or one then the
// other) that brings it down on its wheels and on to the end of the piece.
#include "engine/scene/prefab.h"
#include "game/flow/game_scene.h"
#include "tests/game/vehicles/vehicle_world.h"

#include <tuple>

namespace tr::test {
namespace {

// Beyond the far end of the flat sandbox road, so nothing else is under the piece.
constexpr float kPieceZ = 700;

struct Ride {
  std::string endReason;
  float endZ = 0;
  int jumps = 0;
  int roofLandings = 0;
  float worstTilt = 0;
  bool reachedEnd = false;
  std::string flights;  // where each flight left and came down
  bool ok() const { return endReason.empty() && roofLandings == 0 && reachedEnd; }
};

class PieceRide : public VehicleWorld, public ::testing::WithParamInterface<std::tuple<std::string, float>> {
 protected:
  // Drives over `piece` from its start at `speed` (the finger kept on the road while slower,
  // lifted while faster); in the air the finger starts down if `holdFirst` and changes over
  // `switchAt` seconds after take-off.
  Ride Drive(const std::string& piece, float speed, bool holdFirst, float switchAt) {
    MakeScene("flat");
    RegisterRaceComponents();  // the pieces carry coins, waypoints and markers
    GameObject* p = Templates::Instantiate(*SceneManager::current(), "Prefabs/Field/RacePart/" + piece,
                                           Vec3(0, 0, kPieceZ), quat::Identity());
    Transform* end = p->transform()->Find("EndPoint");
    EXPECT_NE(end, nullptr) << piece << " has no EndPoint";
    const float endZ = end ? end->position().z : kPieceZ;
    // A fresh vehicle on the piece's start, as if it had come off the road before it.
    auto* director = root->GetComponent<PlaygroundDirector>();
    director->startPosition = {0, 0.55f, kPieceZ + 1};
    director->Respawn();
    car = director->vehicle;
    player = car->gameObject()->GetComponent<Player>();
    player->SetFingerSource(&finger);
    Frame();
    car->rb->SetVelocity({0, 0, speed});
    Ride r;
    int airFrames = 0;
    for (int i = 0; i < 60 * 20 && racing() && car->posistion().z < endZ + 5; ++i) {
      if (car->isFloating != (airFrames > 0))
        r.flights += (car->isFloating ? " " : "-") + std::to_string(int(car->posistion().z - kPieceZ));
      airFrames = car->isFloating ? airFrames + 1 : 0;
      finger.down = car->isFloating ? holdFirst == (airFrames < switchAt * 60) : car->speed() < speed;
      Frame();
    }
    r.endReason = car->telemetry.endReason;
    r.endZ = car->posistion().z - kPieceZ;
    for (const JumpRecord& j : car->telemetry.jumps) {
      if (!j.landed) continue;
      ++r.jumps;
      r.roofLandings += j.landingTilt >= 100;
      r.worstTilt = std::max(r.worstTilt, j.landingTilt);
    }
    r.reachedEnd = car->posistion().z >= endZ;
    SceneManager::Unload();
    GameManager::ResetStatics();
    return r;
  }
};

TEST_P(PieceRide, SomeWayOfWorkingTheFingerInTheAirLandsOnTheWheels) {
  const auto& [piece, speed] = GetParam();
  std::string tried;
  bool landed = false;
  for (bool holdFirst : {true, false})
    for (float switchAt : {99.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f}) {
      Ride r = Drive(piece, speed, holdFirst, switchAt);
      landed = landed || r.ok();
      tried += std::string("\n  ") + (holdFirst ? "held" : "let go") + " for " + std::to_string(switchAt) +
               " s: '" + r.endReason + "' at z " + std::to_string(r.endZ) + ", worst landing " +
               std::to_string(r.worstTilt) + " deg over " + std::to_string(r.jumps) + " jumps, flights" + r.flights;
      if (landed) break;
    }
  EXPECT_TRUE(landed) << piece << " at " << speed << " m/s:" << tried;
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceRide,
                         ::testing::Combine(::testing::Values("Rolling_Waves", "Climb_Drop", "Platform_Steps"),
                                            ::testing::Values(15.0f, 20.0f, 25.0f, 30.0f, 34.0f, 38.0f)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" +
                                  std::to_string(int(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace tr::test
