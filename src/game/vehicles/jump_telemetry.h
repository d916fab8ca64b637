// What one vehicle did in the air, jump by jump: air time, take-off speed, flips, how it came
// down and whether the landing boost was given (and if not, why). Tests and the headless race
// report read it; nothing in the game's rules depends on it.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tr {

class Vehicles;

enum class BoostOutcome {
  Undecided,   // still in the air, or landed and not yet judged
  Given,       // thrown forward at the raised top speed
  NoFlips,     // nothing was counted, so there was nothing to give
  NotPending,  // flips counted, but the pending boost was cleared first (wall hit, no ground under it)
  UpsideDown,  // came down with the roof more than 90 degrees from up
  Crooked,     // more than 45 degrees sideways
  TurnedOver,  // lying turned over when judged
  OffBand,     // landed outside the drivable band
  Opponent,    // opponents get no landing boost
};
const char* ToString(BoostOutcome o);

// The spin total at each flip count of one jump, in place: a jump's flips cost no allocation.
// Flips past the room (more than twice what a flight has held) are counted in JumpRecord::flips
// but not marked here.
class FlipMarks {
 public:
  static constexpr size_t kCapacity = 12;
  void push_back(float spin) {
    if (n_ < kCapacity) at_[n_++] = spin;
  }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  float operator[](size_t i) const { return at_[i]; }
  const float* begin() const { return at_.data(); }
  const float* end() const { return at_.data() + n_; }

 private:
  std::array<float, kCapacity> at_{};
  size_t n_ = 0;
};

struct JumpRecord {
  double takeOffTime = 0;    // scaled seconds since the start
  float takeOffSpeed = 0;
  float takeOffSpin = 0;     // degrees per second the spin started at
  float airTime = 0;         // seconds from take-off to landing
  int flips = 0;             // flip counts during the jump, beyond the cap of 3 too
  int countedFlips = 0;      // `afterStuntJump` at landing (at most 3)
  float spinTotal = 0;       // degrees turned by the spin in the air
  FlipMarks flipAt;          // spinTotal at each flip count
  bool landed = false;
  float landingTilt = 0;     // degrees between the vehicle's up and world up at landing
  float landingSideAngle = 0;  // degrees between the vehicle's right and world +x at landing
  BoostOutcome boost = BoostOutcome::Undecided;
  float speedBeforeBoost = 0, speedAfterBoost = 0;
  // The player's jump counted for the slope missions (off a slope piece's ramp) or the platform
  // ones (off a platform piece's ramp, or down onto a platform piece).
  bool slopeJump = false, platformJump = false;
};

class JumpTelemetry {
 public:
  // Room for more jumps than a race has (the most seen is about 60), made with the vehicle: a
  // take-off in a race allocates nothing.
  static constexpr size_t kJumpsRoom = 128;
  JumpTelemetry() { jumps.reserve(kJumpsRoom); }
  std::vector<JumpRecord> jumps;
  int coinsPicked = 0;
  int wallHits = 0;     // frontal hits that pushed the vehicle back
  std::string endReason;  // "goal", "turned over", "off band", "fell", "stuck" or empty while racing
  const Vehicles* owner = nullptr;

  // Called by the controller.
  void TakeOff(double now, float speed, float spin);
  void Spin(float degrees);
  void Flip(int counted);
  void Land(double now, float tilt, float sideAngle, int counted);
  // Settles the boost of the last landing; answers false (and changes nothing) when there is
  // no landing waiting for a verdict.
  bool Judge(BoostOutcome outcome, float speedBefore = 0, float speedAfter = 0);
  bool awaitingVerdict() const { return !jumps.empty() && jumps.back().landed && jumps.back().boost == BoostOutcome::Undecided; }

  // The jump in the air or the last one; null before the first take-off.
  const JumpRecord* last() const { return jumps.empty() ? nullptr : &jumps.back(); }
  bool inAir() const { return !jumps.empty() && !jumps.back().landed; }
  int totalFlips() const;
  int boostsGiven() const;
};

}  // namespace tr
