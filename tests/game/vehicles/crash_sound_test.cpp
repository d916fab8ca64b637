// The "Crash" clip against the walls of the race pieces: a hit sounds once, at a volume that goes
// with how hard it was, and a car scraping along a wall hears the clip through, not its first
// few milliseconds again every physics step.
#include "game/media/audio_manager.h"
#include "tests/game/track/field_manager_fixture.h"
#include "tests/game/vehicles/vehicle_world.h"

#include <algorithm>

namespace tr::test {
namespace {

class CrashSound : public RaceWorld {
 protected:
  // Pieces with walls across the road and no opponents; the race started, the finger ours.
  void Race() {
    UseTracks("[" + Track(4, R"(["Wall_Chicane"])", "[1]", "[]", 0) + "]");
    LoadGame(false);
    Player::GetPlayer()->SetFingerSource(&finger);
    gm().OnGameStart();
    Seconds(0.2);
    clip = AudioManager::GetSoundPlayer("Crash");
    ASSERT_NE(clip, nullptr);
  }
  // The first wall of the first piece: across the left of the road, its end at x = -1.5.
  float WallZ() {
    float z = 1e9f;
    for (GameObject* w : SceneManager::current()->FindGameObjectsWithTag("Wall"))
      if (w->transform()->position().x < 0) z = std::min(z, w->transform()->position().z);
    if (z < 1e9f) return z;
    ADD_FAILURE() << "no wall on the left";
    return 0;
  }
  struct Heard {
    int starts = 0;
    float shortestGap = 99;  // seconds between two starts of the clip
    float loudest = 0;
  };
  // Runs `seconds` of frames, listening to the clip.
  Heard Listen(float seconds) {
    Heard h;
    bool was = clip->isPlaying();
    float last = clip->audioSource->time();
    double lastStart = -99;
    for (int i = 0, n = int(seconds * 60); i < n; ++i) {
      Frame();
      const bool now = clip->isPlaying();
      const float at = clip->audioSource->time();
      if (now && (!was || at < last)) {
        ++h.starts;
        h.shortestGap = std::min(h.shortestGap, float(Time::time() - lastStart));
        lastStart = Time::time();
      }
      if (now) h.loudest = std::max(h.loudest, clip->audioSource->volume());
      was = now;
      last = at;
    }
    return h;
  }
  // Puts the car on the road at `x`, `z` turned `yaw`, going `velocity`, on its wheels.
  void Place(float x, float z, float yaw, const Vec3& velocity) {
    Vehicles* v = car();
    v->transform()->SetPositionAndRotation({x, v->posistion().y, z}, quat::Euler(0, yaw, 0));
    v->rb->SetVelocity(velocity);
    v->rb->SetAngularVelocity(Vec3(0));
  }
  ScriptedFinger finger;
  AudioPlayer* clip = nullptr;
};

// Sliding sideways along the face of a wall, then turning into it and bumping it again as the
// car straightens up.
TEST_F(CrashSound, AScrapeAlongAWallPlaysTheClipOnceSoftly) {
  Race();
  Seconds(1);  // what the start played is over
  Place(-6, WallZ() - 1.35f, 100, {6, 0, 1});
  const Heard h = Listen(1);
  EXPECT_GE(h.starts, 1);
  EXPECT_LE(h.starts, 3);
  EXPECT_GE(h.shortestGap, 0.25f);
  EXPECT_LT(h.loudest, 0.6f);
}

TEST_F(CrashSound, AHeadOnHitSoundsOnceAtFullVolume) {
  Race();
  Seconds(1);
  Place(-5, WallZ() - 12, 0, {0, 0, 20});
  finger.down = true;
  Heard h = Listen(0.5f);
  EXPECT_EQ(h.starts, 1);
  EXPECT_GT(h.loudest, 0.9f);
}

}  // namespace
}  // namespace tr::test
