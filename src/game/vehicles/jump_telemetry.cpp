/*
 * Keeps a list of jumps in which only the newest record changes. TakeOff appends it, Spin and Flip
 * fill it while it is in the air, Land closes it and Judge then settles its boost. Calls out of
 * that order are ignored, so the controller need not check first.
 */
#include "game/vehicles/jump_telemetry.h"

#include <algorithm>

namespace tr {

const char* ToString(BoostOutcome o) {
  switch (o) {
    case BoostOutcome::Undecided: return "undecided";
    case BoostOutcome::Given: return "given";
    case BoostOutcome::NoFlips: return "no flips";
    case BoostOutcome::NotPending: return "not pending";
    case BoostOutcome::UpsideDown: return "upside down";
    case BoostOutcome::Crooked: return "crooked";
    case BoostOutcome::TurnedOver: return "turned over";
    case BoostOutcome::OffBand: return "off band";
    case BoostOutcome::Opponent: return "opponent";
  }
  return "?";
}

void JumpTelemetry::TakeOff(double now, float speed, float spin) {
  JumpRecord r;
  r.takeOffTime = now;
  r.takeOffSpeed = speed;
  r.takeOffSpin = spin;
  jumps.push_back(r);
}

void JumpTelemetry::Spin(float degrees) {
  if (inAir()) jumps.back().spinTotal += degrees;
}

void JumpTelemetry::Flip(int counted) {
  if (!inAir()) return;
  ++jumps.back().flips;
  // Marks the spin added so far, so a frame's Spin must come before its Flip to be included.
  jumps.back().flipAt.push_back(jumps.back().spinTotal);
  jumps.back().countedFlips = counted;
}

void JumpTelemetry::Land(double now, float tilt, float sideAngle, int counted) {
  if (!inAir()) return;
  JumpRecord& r = jumps.back();
  r.landed = true;
  // Subtracted as doubles and only then narrowed, which keeps short air times exact late in a long
  // session.
  r.airTime = float(now - r.takeOffTime);
  r.landingTilt = tilt;
  r.landingSideAngle = sideAngle;
  r.countedFlips = counted;
}

bool JumpTelemetry::Judge(BoostOutcome outcome, float speedBefore, float speedAfter) {
  // Any outcome but Undecided ends the wait, so a second verdict on the same landing gets false
  // and the first one stands.
  if (!awaitingVerdict()) return false;
  JumpRecord& r = jumps.back();
  r.boost = outcome;
  r.speedBeforeBoost = speedBefore;
  r.speedAfterBoost = speedAfter;
  return true;
}

int JumpTelemetry::totalFlips() const {
  // Includes the jump still in the air.
  int n = 0;
  for (const JumpRecord& r : jumps) n += r.flips;
  return n;
}

int JumpTelemetry::boostsGiven() const {
  return int(std::count_if(jumps.begin(), jumps.end(), [](const JumpRecord& r) { return r.boost == BoostOutcome::Given; }));
}

}  // namespace tr
