// The committed race pieces, each built alone in a physics scene: every coin and every lucky box
// (put where the box manager puts it) lies in free space, clear of the road, ramps, decks and
// walls, where a car on that piece passes: over the road within a car's height, or on the flight
// off one of the piece's ramps at some take-off speed a car can have.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/game_scene.h"
#include "game/shared/global_value.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "game/track/field_date.h"
#include "game/track/race_part.h"
#include "game/vehicles/coin_comp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace tr::test {
namespace {

constexpr const char* kPieceFolder = "Prefabs/Field/RacePart";
// From an item's centre down to the road a car drives on: the car's body and the item's own
// trigger close that gap.
constexpr float kDriveReach = 2.0f;
// Take-off speeds from a crawl up the ramp to a boosted car's top speed.
constexpr float kSlowestTakeOff = 10, kFastestTakeOff = 60;
// How far above or below a flight path an item may lie and still be flown through.
constexpr float kFlightReach = 1.0f;

struct Lip {
  float x0, x1, z, y, angle;
};

class RacePieceContent : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRaceComponents();
    SceneManager::Register(kScene, {"piece-content", nullptr, nullptr});
    SceneManager::LoadScene(kScene);
    Scene& s = *SceneManager::current();
    s.AddSystem(std::make_unique<PhysicsWorld>(s));
  }
  void TearDown() override {
    SceneManager::Unload();
    SceneManager::ClearRegistry();
    FieldDate::Unload();
  }
  static constexpr int kScene = 43;

  // The ramps' top edges: a car leaves each at its angle.
  static std::vector<Lip> Lips(GameObject* piece) {
    std::vector<Lip> out;
    for (Collider* c : piece->GetComponentsInChildren<Collider>(true)) {
      GameObject* g = c->gameObject();
      if (c->isTrigger || !((1 << g->layer) & GlobalValue::JumpBorderLayer)) continue;
      const Vec3 p = g->transform()->position(), s = g->transform()->lossyScale();
      out.push_back({p.x - s.x / 2, p.x + s.x / 2, p.z + s.z / 2, p.y + s.y / 2, std::atan2(s.y, s.z)});
    }
    return out;
  }

  // Whether a car off one of the lips at some speed passes within reach of `at`.
  static bool OnAFlight(const std::vector<Lip>& lips, const Vec3& at) {
    const float g = -Physics::gravity().y;
    for (const Lip& l : lips) {
      const float dz = at.z - l.z;
      if (at.x < l.x0 || at.x > l.x1 || dz <= 0) continue;
      auto heightAt = [&](float v) {
        const float vz = v * std::cos(l.angle);
        const float t = dz / vz;
        return l.y + v * std::sin(l.angle) * t - 0.5f * g * t * t;
      };
      // Faster flies higher over the same point: the slowest and the fastest bound the paths.
      if (at.y >= heightAt(kSlowestTakeOff) - kFlightReach && at.y <= heightAt(kFastestTakeOff) + kFlightReach)
        return true;
    }
    return false;
  }

  // An empty answer when the item at `at` can be taken, else why not.
  static std::string Fault(const std::vector<Lip>& lips, float endZ, const Vec3& at) {
    std::ostringstream why;
    if (std::fabs(at.x) > GlobalValue::BorderAbs) why << "beside the band; ";
    if (at.z < 0 || at.z > endZ) why << "beyond the piece's ends (0 to " << endZ << "); ";
    RaycastHit hit;
    const bool overRoad = Physics::Raycast(at, Vec3(0, -1, 0), kDriveReach, GlobalValue::GroundLayer, hit);
    if (!overRoad && !OnAFlight(lips, at)) why << "neither over the road within reach nor on a flight off a ramp; ";
    return why.str();
  }

  static std::string Where(const Vec3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
  }
};

TEST_F(RacePieceContent, EveryCoinAndLuckyBoxLiesInFreeSpaceACarOnThePiecePasses) {
  const std::vector<std::string> pieces = Templates::ListFolder(kPieceFolder);
  ASSERT_GT(pieces.size(), 10u);
  Scene& scene = *SceneManager::current();
  int coins = 0, boxes = 0;
  for (const std::string& path : pieces) {
    SCOPED_TRACE(path);
    GameObject* piece = Templates::Instantiate(scene, path, Vec3(0), quat::Identity());
    Transform* end = piece->transform()->Find("EndPoint");
    ASSERT_NE(end, nullptr);
    Physics::SyncTransforms();
    const std::vector<Lip> lips = Lips(piece);

    std::vector<Vec3> seen;
    for (CoinComp* coin : piece->GetComponentsInChildren<CoinComp>(true)) {
      ++coins;
      const Vec3 at = coin->transform()->position();
      auto* sphere = coin->gameObject()->GetComponent<SphereCollider>();
      ASSERT_NE(sphere, nullptr);
      EXPECT_FALSE(Physics::CheckSphere(at, sphere->radius)) << "coin at " << Where(at) << " is inside the piece";
      EXPECT_EQ(Fault(lips, end->position().z, at), "") << "coin at " << Where(at);
      for (const Vec3& other : seen)
        EXPECT_GT(v3::Distance(at, other), sphere->radius) << "two coins at " << Where(at);
      seen.push_back(at);
    }

    const std::vector<LuckyBoxPoint*> markers = piece->GetComponentsInChildren<LuckyBoxPoint>(true);
    EXPECT_FALSE(markers.empty()) << "no place for a lucky box";
    for (LuckyBoxPoint* marker : markers) {
      ++boxes;
      const Vec3 at = LuckyBoxManager::BoxPosition(*marker);
      GameObject* box = Templates::Instantiate(scene, "Prefabs/LuckyBox/LuckyBox", at, quat::Identity(),
                                               marker->transform()->parent());
      Physics::SyncTransforms();
      // Its drawn parts clear of everything solid, whichever way the crate has turned.
      for (MeshRenderer* part : box->GetComponentsInChildren<MeshRenderer>(true)) {
        const Vec3 s = part->transform()->lossyScale();
        const float spin = std::hypot(s.x, s.z) / 2;
        EXPECT_FALSE(Physics::CheckBox(part->transform()->position(), {spin, s.y / 2, spin}))
            << "the box's " << part->gameObject()->name << " at " << Where(at) << " is sunk into the piece";
      }
      EXPECT_EQ(Fault(lips, end->position().z, at), "") << "box at " << Where(at);
      scene.DestroyImmediate(box);
    }
    scene.DestroyImmediate(piece);
  }
  EXPECT_GT(coins, 100);
  EXPECT_EQ(boxes, int(pieces.size()));
}

// A mission of jumps on slope or on platform is issued only where the track can give them: every
// track a library serves draws from pieces of that kind.
TEST_F(RacePieceContent, SlopeAndPlatformMissionsAreIssuedOnlyOnTracksWithSuchPieces) {
  Scene& scene = *SceneManager::current();
  std::map<std::string, std::string> kindOf;
  for (const std::string& path : Templates::ListFolder(kPieceFolder)) {
    GameObject* piece = Templates::Instantiate(scene, path, Vec3(0), quat::Identity());
    const RacePart* part = piece->GetComponent<RacePart>();
    kindOf[piece->name] = part ? part->kind : "";
    scene.DestroyImmediate(piece);
  }
  EXPECT_EQ(kindOf["Ramp_Small"], RacePart::kSlope);
  EXPECT_EQ(kindOf["Platform_Steps"], RacePart::kPlatform);
  EXPECT_EQ(kindOf["Straight_Long"], "");
  MissionData::loaded = MissionLibrary::loaded = false;
  MissionData::Load();
  MissionLibrary::Load();
  FieldDate::LoadFieldDate();
  ASSERT_FALSE(FieldDate::FieldList.empty());
  for (int track = 0; track < int(FieldDate::FieldList.size()); ++track) {
    const FieldDate& f = FieldDate::FieldList[size_t(track)];
    std::set<std::string> kinds;
    for (size_t i = 0; i < f.prefabNameArray.size(); ++i)
      if (f.prefabWeightArray[i] > (i ? f.prefabWeightArray[i - 1] : 0)) kinds.insert(kindOf[f.prefabNameArray[i]]);
    for (const std::string& name : f.partOrder)
      if (name != "-1") kinds.insert(kindOf[name]);
    const MissionLibrary& lib = MissionLibrary::ForLevel(track);
    for (const MissionList& list : lib.mission)
      for (size_t i = 0; i < list.missionId.size(); ++i) {
        if (list.missionWeight[i] <= (i ? list.missionWeight[i - 1] : 0)) continue;  // never drawn
        const MissionData& m = MissionData::Get(list.missionId[i], "the test");
        if (m.type == MissionData::Type_JumpFromSlope) {
          EXPECT_TRUE(kinds.count(RacePart::kSlope)) << "mission " << m.id << " on track " << track;
        }
        if (m.type == MissionData::Type_JumpFromPlatform) {
          EXPECT_TRUE(kinds.count(RacePart::kPlatform)) << "mission " << m.id << " on track " << track;
        }
      }
  }
}

}  // namespace
}  // namespace tr::test
