#include "game/vehicles/road_spot.h"

#include "engine/physics/physics.h"
#include "game/shared/global_value.h"

#include <cmath>
#include <map>
#include <optional>

namespace tr {

namespace {

constexpr float kRayTop = 50, kRayLength = 80;
// Road kept beyond either end of the car, so that it is not set down on an edge.
constexpr int kEndRoom = 1;
// The most the road may rise or fall from one metre to the next under the car: the steepest
// ramp climbs about a quarter of a metre; a ramp's lip or a ledge drops all at once.
constexpr float kMaxStep = 0.5f;
// Room kept beside the car, within the walls of a chicane that leave the centre line open.
constexpr float kSideRoom = 0.25f;

// The track along the centre line, one metre at a time from `origin`, each metre looked at once.
class CentreLine {
 public:
  CentreLine(float origin, const Vec3& size) : origin_(origin), size_(size) {}

  // Height of the road at metre j, none over a gap.
  std::optional<float> Ground(int j) {
    auto [it, fresh] = ground_.try_emplace(j);
    if (fresh) {
      RaycastHit hit;
      if (Physics::Raycast(Vec3(0, kRayTop, At(j)), vec3::down, kRayLength, GlobalValue::GroundLayer, hit))
        it->second = hit.point.y;
    }
    return it->second;
  }

  // No wall or barrier in the car's width and height over metre j (which has road).
  bool Clear(int j) {
    auto [it, fresh] = clear_.try_emplace(j, false);
    if (fresh) {
      const float h = *Ground(j);
      const Vec3 half(size_.x / 2 + kSideRoom, size_.y / 2, 0.5f);
      it->second = !Physics::CheckBox(Vec3(0, h + 0.05f + half.y, At(j)), half, quat::Identity(),
                                      GlobalValue::WallLayer);
    }
    return it->second;
  }

  float At(int j) const { return origin_ + float(j); }

 private:
  float origin_;
  Vec3 size_;
  std::map<int, std::optional<float>> ground_;
  std::map<int, bool> clear_;
};

}  // namespace

RoadSpot FindRoadSpot(float z, float lowest, const Vec3& size) {
  Physics::SyncTransforms();
  CentreLine line(z, size);
  const int half = int(std::ceil(std::fabs(size.z) / 2)) + kEndRoom;
  const int runUp = int(std::ceil(kRoadSpotRunUp));
  for (int k = 0; line.At(-k) >= lowest; ++k) {
    const int c = -k;
    bool ok = true;
    std::optional<float> last;
    // Under the car, road all along and no drop from one metre to the next.
    for (int j = c - half; ok && j <= c + half; ++j) {
      std::optional<float> h = line.Ground(j);
      ok = h && (!last || std::fabs(*h - *last) <= kMaxStep) && line.Clear(j);
      last = h;
    }
    // Ahead, road all the way (the ramps rise and fall) and no barrier in the way.
    for (int j = c + half + 1; ok && j <= c + half + runUp; ++j) ok = line.Ground(j) && line.Clear(j);
    if (ok) return {true, line.At(c), *line.Ground(c)};
  }
  return {};
}

}  // namespace tr
