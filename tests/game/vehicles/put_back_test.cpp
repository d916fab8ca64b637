// Where a car goes back onto the track, in whole races on the committed pieces with the built-in
// driver and the pilot's hands on the panels: a revived car stands on the road at or behind its
// wreck, clear of gaps, drops and barriers, and drives on; a car that comes to rest where it can
// neither drive nor count as turned over (on top of a wall or a rail, on its side, wedged against
// a barrier, pinned against a rail's end) does not stay there for the rest of the race.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/flow/game_scene.h"
#include "game/harness/harness_scene.h"
#include "game/harness/race_loop.h"
#include "game/shared/global_util.h"
#include "game/shared/global_value.h"
#include "engine/scene/prefab.h"
#include "game/vehicles/bounce_vehicles.h"
#include "tests/game/track/field_manager_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace tr::test {
namespace {

class PutBack : public RaceWorld {
 protected:
  // A track of these pieces in this order, raced by the driver on vehicle `id` until it is on
  // its way (the pilot takes every revive offered).
  void Race(const std::vector<std::string>& pieces, int id = 0) {
    std::string order = "[";
    for (const std::string& p : pieces) {
      if (order.size() > 1) order += ',';
      order.append("\"").append(p).append("\"");
    }
    order += ']';
    std::string table = "[";
    table += Track(int(pieces.size()), R"(["Straight_Long"])", "[1]", order, 1);
    table += ']';
    UseTracks(table);
    ResetSdkStatics();
    GlobalUtil::SetDevRun(false);  // the revive through its video, as a player gets it
    HarnessOptions o;
    o.autopilot = true;
    RegisterHarnessedGameScene(o);
    SceneManager::LoadScene(1);
    loop = SceneManager::current()->FindObjectOfType<RaceLoop>(true);
    ASSERT_NE(loop, nullptr);
    loop->startDelay = loop->overDelay = 0.1f;
    loop->pilot.reviveChance = 1;
    loop->pilot.visitGarage = false;
    loop->onRaceOver = [this](const RaceOutcome& r) { outcomes.push_back(r); };
    Frame();
    vehicles().OnSelectCar(id);
    ASSERT_TRUE(Until([] { return GameManager::isGaming; }, 60)) << "the race never started";
    Seconds(0.5);
  }
  template <class F>
  bool Until(F done, double seconds) {
    for (int i = 0, n = int(seconds * 60); i < n && !done(); ++i) Frame();
    return done();
  }
  GameObject* Piece(const std::string& name) {
    for (const Weak<GameObject>& p : field().PartList)
      if (p.get() && p.get()->name == name) return p.get();
    return nullptr;
  }
  // Puts the player's car at a pose (piece coordinates), still, as if it had come to rest there.
  void PutCar(GameObject* piece, const Vec3& at, const Vec3& euler = Vec3(0)) {
    Vehicles* v = car();
    v->transform()->SetPositionAndRotation(piece->transform()->position() + at, quat::Euler(euler));
    v->rb->SetVelocity(Vec3(0));
    v->rb->SetAngularVelocity(Vec3(0));
    Physics::SyncTransforms();
  }
  static Vec3 ProbeSize(const Vehicles& v) {
    return glm::abs(v.colliderForFloatingTest->size * v.colliderForFloatingTest->transform()->lossyScale());
  }
  static bool RoadUnder(float z) {
    return Physics::Raycast(Vec3(0, 50, z), vec3::down, 80, GlobalValue::GroundLayer);
  }
  static bool WallIn(const Vec3& at, const Vec3& size) {
    return Physics::CheckBox(at, size * 0.5f, quat::Identity(), GlobalValue::WallLayer);
  }

  // The race from a crash to the revived car driving on: where each stood, and how it went on.
  struct Revive {
    Vec3 wreck{0}, revived{0};
    bool revivedOnRoad = false;  // road under its whole length and a little more, and no wall
    bool stillRacing = false;    // 3 s after the tap to go on
    int wallHits = 0;
    float zAfter = 0;
  };
  Revive CrashAndRevive() {
    Revive r;
    Vehicles* wreck = car();
    Weak<GameObject> wreckObject(wreck->gameObject());
    EXPECT_TRUE(Until([] { return !GameManager::isGaming; }, 5)) << "no crash";
    // Where the wreck lies when the revive takes it away.
    EXPECT_TRUE(Until([&] {
      if (wreckObject) r.wreck = wreck->posistion();
      return car() && car() != wreck;
    }, 20)) << "no revive";
    Vehicles* v = car();
    if (!v || v == wreck) return r;
    r.revived = v->posistion();
    const Vec3 size = ProbeSize(*v);
    Physics::SyncTransforms();
    r.revivedOnRoad = !WallIn(r.revived + Vec3(0, 0.2f, 0), size);
    for (float dz = -size.z / 2 - 1; dz <= size.z / 2 + 1; dz += 0.5f) r.revivedOnRoad = r.revivedOnRoad && RoadUnder(r.revived.z + dz);
    EXPECT_TRUE(Until([] { return GameManager::isGaming; }, 10)) << "never tapped on";
    Seconds(3);
    r.stillRacing = GameManager::isGaming && car() == v;
    r.wallHits = v->telemetry.wallHits;
    r.zAfter = v->posistion().z;
    return r;
  }

  RaceLoop* loop = nullptr;
  std::vector<RaceOutcome> outcomes;
};

// The car comes down short, in the middle of each gap of the committed pieces.
TEST_F(PutBack, ARevivedCarStandsOnTheRoadBehindTheGapItFellIntoAndDrivesOn) {
  struct Case {
    const char* piece;
    float gapZ;  // the middle of a gap, along the piece
  };
  for (const Case c : {Case{"Ramp_Gap", 38}, Case{"Ramp_Gap_Large", 44}, Case{"Pad_Gap", 70},
                       Case{"Platform_Gap", 78}, Case{"Platform_Steps", 75}, Case{"Platform_Steps", 143}}) {
    SCOPED_TRACE(std::string(c.piece) + " at " + std::to_string(c.gapZ));
    Race({"Straight_Start", "Straight_Long", "Straight_Long", c.piece, "Straight_Long"});
    GameObject* piece = Piece(c.piece);
    ASSERT_NE(piece, nullptr);
    ASSERT_FALSE(RoadUnder(piece->transform()->position().z + c.gapZ)) << "not a gap";
    PutCar(piece, {0, 0.5f, c.gapZ});
    const Revive r = CrashAndRevive();
    EXPECT_LE(r.revived.z, r.wreck.z);
    EXPECT_TRUE(r.revivedOnRoad) << "revived at z " << r.revived.z;
    EXPECT_TRUE(r.stillRacing) << "crashed again; revived at z " << r.revived.z << ", wreck at " << r.wreck.z;
    EXPECT_GT(r.zAfter, r.wreck.z) << "did not get past the gap";
    SceneManager::Unload();
  }
}

// The car crashed against a barrier or beside it: the revived car is not put inside it, nor
// right in front of it.
TEST_F(PutBack, ARevivedCarStartsClearOfEveryBarrierWithRoomToDriveOn) {
  struct Case {
    const char* piece;
    Vec3 wreck;  // where it lies on its roof, along the piece
  };
  for (const Case c : {Case{"Wall_Slalom", {5, 1, 40}}, Case{"Wall_Slalom", {0, 1, 37}},
                       Case{"Wall_Slalom", {-5, 1, 120}}, Case{"Twin_Kickers", {-5, 1, 16}},
                       Case{"Wall_Chicane", {-5, 1, 38}}, Case{"Chicane_Ramp", {-3, 1, 38}}}) {
    SCOPED_TRACE(std::string(c.piece) + " at z " + std::to_string(c.wreck.z));
    Race({"Straight_Start", "Straight_Long", "Straight_Long", c.piece, "Straight_Long"});
    GameObject* piece = Piece(c.piece);
    ASSERT_NE(piece, nullptr);
    PutCar(piece, c.wreck, {0, 0, 180});
    const Revive r = CrashAndRevive();
    EXPECT_LE(r.revived.z, r.wreck.z);
    EXPECT_TRUE(r.revivedOnRoad) << "revived at z " << r.revived.z;
    EXPECT_TRUE(r.stillRacing);
    EXPECT_EQ(r.wallHits, 0) << "revived at z " << r.revived.z;
    EXPECT_GT(r.zAfter, r.wreck.z + 5);
    SceneManager::Unload();
  }
}

// Every wall and barrier of the committed pieces, with a car come to rest on its top: an
// ordinary car's race ends there (it can neither drive nor come down) and the revived car races
// on; a bounce car is put back on the road and races on. Cars that tip off instead race on or
// crash as they land.
TEST_F(PutBack, NoCarStaysOnTopOfAWallOrBarrier) {
  int stuck = 0;
  for (const char* name : {"Twin_Kickers", "Wall_Slalom", "Wall_Chicane", "Chicane_Ramp", "Bridge_Narrow", "Bridge_Ramp"}) {
    std::vector<Vec3> tops;  // along the piece
    for (const Json& child : Templates::Get(std::string("Prefabs/Field/RacePart/") + name)->root["children"])
      if (child.value("layer", 0) == 13) {
        const Json &at = child["position"], &scale = child["scale"];
        tops.push_back({at[0].get<float>(), at[1].get<float>() + scale[1].get<float>() / 2, at[2].get<float>()});
      }
    ASSERT_FALSE(tops.empty()) << name;
    for (const Vec3& top : tops)
      for (int id : {0, 2, 3}) {
        SCOPED_TRACE(std::string(name) + " wall at x " + std::to_string(top.x) + " z " + std::to_string(top.z) +
                     ", vehicle " + std::to_string(id));
        Race({"Straight_Start", "Straight_Long", "Straight_Long", name, "Straight_Long"}, id);
        Vehicles* v = car();
        const bool bounce = dynamic_cast<BounceCar*>(v) || dynamic_cast<BounceMoto*>(v);
        PutCar(Piece(name), top + Vec3(0, 1.2f, 0));
        const bool down = Until(
            [&] {
              return !GameManager::isGaming || (!v->isFloating && !v->cannotControl && v->posistion().y < 1.5f);
            },
            // Found stuck, flown back, turned upright if it came down on its roof, and dropped.
            Vehicles::kStuckTime + 2 * bounce_detail::kRecoverTime + 3);
        EXPECT_TRUE(down) << "still up at y " << v->posistion().y << (v->isFloating ? ", in the air" : "");
        if (!GameManager::isGaming) {
          EXPECT_FALSE(bounce) << "a bounce car crashed out: " << v->telemetry.endReason;
          stuck += v->telemetry.endReason == "stuck";
          ASSERT_TRUE(Until([&] { return car() && car() != v && GameManager::isGaming; }, 20)) << "no revive";
        }
        Seconds(2);
        EXPECT_TRUE(GameManager::isGaming) << "crashed (again) after getting down";
        SceneManager::Unload();
      }
  }
  EXPECT_GT(stuck, 0) << "no car stayed on a wall long enough to be found stuck";
}

// Lying on its side, or wedged nose up against a barrier's back (as a season's race 146 left a
// car on Wall_Slalom for two minutes), a car is not on its roof, so not turned over, and cannot
// drive: an ordinary car's race ends there, a bounce vehicle turns upright; the race goes on.
TEST_F(PutBack, NoCarIsLeftLyingOnItsSideOrWedgedAgainstABarrier) {
  struct Case {
    const char* piece;
    Vec3 at, euler;  // along the piece
  };
  int stuck = 0;
  for (const Case c : {Case{"Wall_Slalom", {2.74f, 1.87f, 38.6f}, {311, 40, 327}},
                       Case{"Straight_Long", {3, 1.2f, 30}, {0, 0, 90}},
                       Case{"Straight_Long", {3, 1.2f, 30}, {0, 0, -90}}})
    for (int id : {0, 2, 3}) {
      SCOPED_TRACE(std::string(c.piece) + " roll " + std::to_string(c.euler.z) + ", vehicle " + std::to_string(id));
      Race({"Straight_Start", "Straight_Long", "Straight_Long", c.piece, "Straight_Long"}, id);
      Vehicles* v = car();
      const bool bounce = dynamic_cast<BounceCar*>(v) || dynamic_cast<BounceMoto*>(v);
      PutCar(Piece(c.piece), c.at, c.euler);
      const float z = v->posistion().z;
      ASSERT_TRUE(Until([&] { return !GameManager::isGaming || v3::Angle(v->transform()->up(), vec3::up) < 30; },
                        Vehicles::kStuckTime + bounce_detail::kRecoverTime + 1))
          << "still lying at " << v3::Angle(v->transform()->up(), vec3::up) << " degrees";
      if (!GameManager::isGaming) {
        EXPECT_FALSE(bounce) << "a bounce vehicle crashed out: " << v->telemetry.endReason;
        stuck += v->telemetry.endReason == "stuck";
        ASSERT_TRUE(Until([&] { return car() && car() != v && GameManager::isGaming; }, 20)) << "no revive";
      }
      Seconds(3);
      EXPECT_TRUE(GameManager::isGaming);
      EXPECT_GT(car()->posistion().z, z + 20) << "not on its way";
      SceneManager::Unload();
    }
  EXPECT_GT(stuck, 0) << "no car stayed lying where it was put";
}

// Nose first against the end of Bridge_Narrow's rail where the road narrows onto the bridge (a
// rail is no wall: nothing throws the car back), as a season's race 43 left a car for 150 s:
// driven and not getting anywhere, an ordinary car's race ends there, a bounce car is put back.
TEST_F(PutBack, NoCarStaysPinnedAgainstARailsEnd) {
  int pinned = 0;
  for (int id : {5, 0, 2}) {
    SCOPED_TRACE("vehicle " + std::to_string(id));
    Race({"Straight_Start", "Straight_Long", "Straight_Long", "Bridge_Narrow", "Straight_Long"}, id);
    Vehicles* v = car();
    PutCar(Piece("Bridge_Narrow"), {6.3f, 0.4f, 18.3f}, {354, 20, 0});
    const float z = v->posistion().z;
    ASSERT_TRUE(Until([&] { return !GameManager::isGaming || car() != v || v->posistion().z > z + 10; },
                      Vehicles::kPinnedTime + bounce_detail::kRecoverTime + 2))
        << "still at z " << v->posistion().z;
    if (!GameManager::isGaming) {
      pinned += v->telemetry.endReason == "stuck";
      ASSERT_TRUE(Until([&] { return car() && car() != v && GameManager::isGaming; }, 20)) << "no revive";
    }
    Seconds(3);
    EXPECT_TRUE(GameManager::isGaming);
    EXPECT_GT(car()->posistion().z, z + 20) << "not on its way";
    SceneManager::Unload();
  }
  EXPECT_GT(pinned, 0) << "no car was pinned there";
}

}  // namespace
}  // namespace tr::test
