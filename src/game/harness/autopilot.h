// The built-in driver: holds the player's finger for tests and headless races. It gives only
// what a player can give (hold, release, slide sideways from the touch-down point), read by
// Player through the same steps as a real finger. On the ground it holds and steers away from
// walls and the band's edges; in the air it keeps holding while more spin still lands on the
// wheels and lets go in time for the spin to die away upright. When the race is frozen waiting
// for an input (the tutorial's hints), it gives that input.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/harness/driver_profile.h"
#include "game/vehicles/player.h"

#include <cstdint>
#include <deque>
#include <random>
#include <utility>

namespace tr {

class Vehicles;

// Where a spin can still end, in degrees turned, from one moment in the air with `t` seconds
// left: letting go now (the spin dies away from its rate at `decay` degrees per second squared),
// holding for an instant (set to the steady `holdRate`, then dying away) and holding to the end.
// Any mix of the two lies between the least and the most of these.
struct SpinReach {
  float release = 0, holdLeast = 0, holdMost = 0;

  static SpinReach From(float angle, float rate, float t, float holdRate, float decay);
  float least() const { return release < holdLeast ? release : holdLeast; }
  float most() const { return release > holdMost ? release : holdMost; }
  // How far `target` lies outside what holding now (then letting go at some point) can give.
  float HoldMiss(float target) const {
    return target < holdLeast ? holdLeast - target : target > holdMost ? target - holdMost : 0.0f;
  }
  // How far from `target` the spin can be brought. A turn met only by holding to the very end
  // leaves nothing for a late guess of the landing, and the guess is more often late than early
  // (a car coming down on its nose meets the ground sooner than a level one): such a turn counts
  // `margin` short.
  float Error(float target, float margin) const;
  // The whole turns to aim for: the most that can still come down within `tolerance` of upright
  // with `margin` in hand; failing that the nearest, `current` (-1 for none) unless another is
  // nearer.
  int Choose(int current, float tolerance, float margin) const;
  // Whether to hold now to come down nearest `target`. Both ways end the flight letting go where
  // they can, so that the spin has slowed by the landing and a late guess of it costs little.
  bool HoldNow(float rate, float holdRate, float target) const;
};

class Autopilot : public Component, public FingerSource {
 public:
  // Off: the driver lets go in the air at once and never spins by choice.
  bool doFlips = true;
  // Widest lane the driver keeps to (abs(x)), with room for the vehicle's width.
  float laneHalfWidth = 6;
  // How far ahead walls are looked for, in seconds of travel (at least lookAheadMin).
  float lookAheadTime = 1.2f;
  float lookAheadMin = 12;
  // Landing within this many degrees of upright is good enough to let go.
  float landingTolerance = 25;
  // Degrees of spin a chosen landing keeps in hand, so that a late guess can still be met.
  float holdMargin = 30;

  // What it decided on the last step (tests read these).
  bool holding = false;
  float steering = 0;       // the side it slides to, -1 to 1
  float predictedLandingAngle = 0;  // degrees from upright if it let go now
  float timeToLand = 0;

  FingerState ReadFinger() override;

  // Drives as `profile` from now on, with its noise drawn from a generator of its own seeded by
  // `seed` (the game's random source is left alone, so the rest of the race draws as it would).
  // The look-ahead is scaled by the profile's.
  void UseProfile(const DriverProfile& profile, uint64_t seed);
  const DriverProfile& profile() const { return profile_; }

  void Start() override;
  void OnDisable() override;
  void OnEnable() override;

  static void Reflect(Fields<Autopilot>& f) {
    f("doFlips", &Autopilot::doFlips)("laneHalfWidth", &Autopilot::laneHalfWidth)(
        "lookAheadTime", &Autopilot::lookAheadTime)("lookAheadMin", &Autopilot::lookAheadMin)(
        "landingTolerance", &Autopilot::landingTolerance)("holdMargin", &Autopilot::holdMargin);
  }

  // The virtual screen the finger lives on.
  static constexpr int kScreenWidth = 1080;
  static constexpr float kDownX = 540, kDownY = 1400;

 private:
  void Attach(bool on);
  FingerState AnswerWait();
  bool AirHold(Vehicles& car);
  float GroundSteer(Vehicles& car);
  // Seconds until the vehicle is back on something of the track, from a ballistic guess.
  float PredictTimeToLand(Vehicles& car);
  float spinDecay(Vehicles& car) const;
  float spinSign(Vehicles& car) const;
  // The human limits over what was decided: a late and unsteady hand.
  void Humanize(bool air, bool tookOff);
  float Uniform();
  float Gauss();

  Player* player_ = nullptr;
  bool wasAir_ = false;
  float spinAngle_ = 0;   // accumulated spin since take-off, degrees, in the vehicle's spin direction
  float lastPitch_ = 0;
  float rideHeight_ = 0.75f;
  float landingPitch_ = 0;    // spin angle that lies flat on the predicted landing surface
  int targetRevolutions_ = -1;  // revolutions the current jump aims for, -1 before choosing  // root height above the ground while on the wheels
  float lastSteer_ = 0;
  bool fingerDown_ = false;
  bool letGo_ = false;  // told to let go in this flight: no more spin until it lands

  DriverProfile profile_;
  bool human_ = false;
  std::mt19937_64 noise_;
  std::deque<std::pair<double, float>> seenSteer_;  // (time, wanted slide), the last reaction time's
  float handSteer_ = 0, wobble_ = 0;
  bool wantHold_ = false, handHold_ = false;
  double actAt_ = 0;       // when the hand follows the last change of mind
  double liftUntil_ = 0;   // a hesitation on the ground lasts until then
  float aimError_ = 0;     // degrees this flight's landing is misjudged by
};

}  // namespace tr
