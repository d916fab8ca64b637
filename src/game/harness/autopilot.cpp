#include "game/harness/autopilot.h"

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/shared/global_value.h"
#include "game/vehicles/moto_vehicles.h"
#include "game/vehicles/vehicles.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {
constexpr float kStep = 0.02f;
constexpr float kDragFull = 400;  // reference pixels that give full steering
constexpr float kHoldRate = 360;  // the spin while the finger is down in the air

// Degrees from upright, in (-180, 180].
float FromUpright(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360;
  return r > 180 ? r - 360 : r;
}
}  // namespace

SpinReach SpinReach::From(float angle, float rate, float t, float holdRate, float decay) {
  auto left = [&](float r) {
    if (r <= 0 || t <= 0) return 0.0f;
    if (decay <= 0) return r * t;
    return r / decay <= t ? r * r / (2 * decay) : r * t - 0.5f * decay * t * t;
  };
  return {angle + left(rate), angle + left(holdRate), angle + holdRate * std::max(t, 0.0f)};
}

float SpinReach::Error(float target, float margin) const {
  const float byHolding = HoldMiss(target) + (target > holdMost - margin ? margin : 0.0f);
  return std::min(std::fabs(release - target), byHolding);
}

int SpinReach::Choose(int current, float tolerance, float margin) const {
  int chosen = current;
  float best = current < 0 ? 1e9f : Error(360.0f * float(current), margin);
  for (int n = int(std::floor(std::max(release, holdMost) / 360)) + 1; n >= 0; --n) {
    const float target = 360.0f * float(n);
    const bool byRelease = std::fabs(release - target) <= tolerance;
    const bool byHolding = target >= holdLeast - tolerance && target <= holdMost - margin;
    if (byRelease || byHolding) return n;
    if (Error(target, margin) < best) {
      best = Error(target, margin);
      chosen = n;
    }
  }
  return chosen;
}

bool SpinReach::HoldNow(float rate, float holdRate, float target) const {
  // Spinning faster than the hold rate, letting go keeps every ending open (a hold later still
  // brings the spin down to the hold rate): hold now only for less than holding to the end gives.
  if (rate > holdRate) return holdMost > target + 2;
  // Slower, a hold raises the spin to the hold rate at once: hold when what holding then letting
  // go can give comes nearer than letting go now.
  return HoldMiss(target) + 2 < std::fabs(release - target);
}

void Autopilot::Start() { Attach(true); }
void Autopilot::OnEnable() {
  if (started()) Attach(true);
}
void Autopilot::OnDisable() { Attach(false); }

void Autopilot::Attach(bool on) {
  if (!player_) player_ = gameObject()->GetComponent<Player>();
  if (!player_) return;
  if (on)
    player_->SetFingerSource(this);
  else if (player_->fingerSource() == this)
    player_->SetFingerSource(nullptr);
}

void Autopilot::UseProfile(const DriverProfile& profile, uint64_t seed) {
  profile_ = profile;
  human_ = profile.human();
  noise_.seed(seed);
  lookAheadTime *= profile.lookAheadScale;
  lookAheadMin *= profile.lookAheadScale;
}

// From the top 24 bits, so that the draws are the same whatever the standard library.
float Autopilot::Uniform() { return float(noise_() >> 40) / float(1 << 24); }

float Autopilot::Gauss() {
  const float u = std::max(Uniform(), 1e-7f), v = Uniform();
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * kPi * v);
}

void Autopilot::Humanize(bool air, bool tookOff) {
  const double now = Time::time();
  const float dt = Time::deltaTime();
  const DriverProfile& p = profile_;
  if (tookOff) {
    // Letting go is timed by feel: early or late by the spread, and now and then the landing is
    // misread altogether.
    aimError_ = Gauss() * p.airTimingNoise * kHoldRate;
    if (p.misjudgeChance > 0 && Uniform() < p.misjudgeChance)
      aimError_ += (Uniform() < 0.5f ? -1.0f : 1.0f) * p.misjudgeAngle * (0.5f + 0.5f * Uniform());
  } else if (!air) {
    aimError_ = 0;
  }
  // The slide answers what was seen a reaction time ago, follows it with a lag and wobbles.
  seenSteer_.emplace_back(now, steering);
  while (seenSteer_.size() > 1 && seenSteer_[1].first <= now - p.reactionTime) seenSteer_.pop_front();
  const float seen = seenSteer_.front().second;
  handSteer_ = p.steerLag > 0 ? handSteer_ + (seen - handSteer_) * std::min(1.0f, dt / p.steerLag) : seen;
  constexpr float kWobbleTime = 0.3f;
  if (p.steerNoise > 0 && dt > 0)
    wobble_ += -wobble_ * dt / kWobbleTime + p.steerNoise * std::sqrt(2 * dt / kWobbleTime) * Gauss();
  steering = mathf::Clamp(handSteer_ + wobble_, -1.0f, 1.0f);
  // The finger goes down a moment late (letting go in the air is already in the aim); a release
  // is at once.
  if (holding != wantHold_) {
    wantHold_ = holding;
    const float spread = air ? p.airTimingNoise : p.groundTimingNoise;
    actAt_ = holding ? now + std::fabs(Gauss()) * spread : now;
  }
  if (now >= actAt_) handHold_ = wantHold_;
  // Now and then a hesitation on the ground: the finger comes off for a moment.
  if (!air && now >= liftUntil_ && p.groundLiftsPerMinute > 0 && Uniform() < p.groundLiftsPerMinute / 60 * dt)
    liftUntil_ = now + 0.2 + 0.4 * Uniform();
  holding = handHold_ && (air || now >= liftUntil_);
}

float Autopilot::spinSign(Vehicles& car) const { return dynamic_cast<MotoVehicles*>(&car) ? -1.0f : 1.0f; }
float Autopilot::spinDecay(Vehicles& car) const {
  return (dynamic_cast<MotoVehicles*>(&car) ? 270.0f : 360.0f) * car.jumpingRoateSpeelDownRate;
}

float Autopilot::PredictTimeToLand(Vehicles& car) {
  const Vec3 p = car.posistion();
  const Vec3 v = car.rb ? car.rb->velocity() : Vec3(0);
  const Vec3 g = Physics::gravity();
  landingPitch_ = 0;
  Vec3 last = p - vec3::up * rideHeight_;
  for (float t = kStep; t <= 4; t += kStep) {
    Vec3 q = p + v * t + 0.5f * g * t * t;
    if (q.y < -20) return t;
    RaycastHit hit;
    // At speed one sample moves nearly a metre: a rising face between two samples is met by the
    // path itself (at wheel height), not by a ray straight down that starts inside the slope.
    const Vec3 low = q - vec3::up * rideHeight_;
    const Vec3 seg = low - last;
    const bool met = Physics::Raycast(last, seg, v3::Magnitude(seg), GlobalValue::TrackLayer, hit);
    last = low;
    if (met || Physics::Raycast(q + vec3::up, vec3::down, 1 + rideHeight_, GlobalValue::TrackLayer, hit)) {
      // A slope ahead wants the nose down (or up) by its own angle to come down flat on it.
      landingPitch_ = spinSign(car) * v3::SignedAngle(vec3::up, hit.normal, vec3::right);
      return t;
    }
  }
  return 4;
}

bool Autopilot::AirHold(Vehicles& car) {
  timeToLand = PredictTimeToLand(car);
  const float t = timeToLand;
  const float rate = car.rotatingSpeed;
  const float angle = spinAngle_ - landingPitch_ + aimError_;
  const SpinReach reach = SpinReach::From(angle, rate, t, kHoldRate, spinDecay(car));
  predictedLandingAngle = FromUpright(reach.release);
  if (!doFlips) return false;
  if (targetRevolutions_ < 0 || reach.Error(360.0f * float(targetRevolutions_), holdMargin) > landingTolerance)
    targetRevolutions_ = reach.Choose(targetRevolutions_, landingTolerance, holdMargin);
  const float target = 360.0f * float(std::max(targetRevolutions_, 0));
  return reach.HoldNow(rate, kHoldRate, target);
}

float Autopilot::GroundSteer(Vehicles& car) {
  const Vec3 p = car.posistion();
  const Vec3 v = car.rb ? car.rb->velocity() : Vec3(0);
  float targetX = mathf::Clamp(p.x, -laneHalfWidth, laneHalfWidth);
  const float look = std::max(lookAheadMin, std::fabs(v.z) * lookAheadTime);
  // How far the lane at x runs clear of walls, up to the look-ahead.
  auto clearance = [&](float x) {
    float clear = look;
    for (float dx : {-1.2f, 0.0f, 1.2f}) {
      RaycastHit hit;
      if (Physics::Raycast({x + dx, p.y + 0.2f, p.z}, vec3::forward, look, GlobalValue::WallLayer, hit))
        clear = std::min(clear, hit.distance);
    }
    return clear;
  };
  const float here = clearance(p.x);
  if (here < look) {
    // The nearest lane that runs clear. Where the walls are staggered (a slalom) none may within
    // the look-ahead at speed: then the lane that runs clear the longest, which is the next gap.
    float best = targetX, bestClear = here;
    for (float x = -GlobalValue::BorderAbs + 2; x <= GlobalValue::BorderAbs - 2; x += 1) {
      const float c = clearance(x);
      const bool nearer = std::fabs(x - p.x) < std::fabs(best - p.x);
      if (c >= look ? bestClear < look || nearer : c > bestClear + 1) {
        best = x;
        bestClear = c;
      }
    }
    targetX = best;
  }
  // Towards the lane, and in time for the wall ahead: the sideways speed builds up over a few
  // tenths of a second, so the move asks for more than the distance over the time left.
  float gain = 1.5f;
  if (here < look) gain = std::max(gain, 1.6f / std::max(here / std::max(v.z, 5.0f) - 0.3f, 0.3f));
  float wantVx = mathf::Clamp(gain * (targetX - p.x), -12.0f, 12.0f);
  float yaw = std::atan2(wantVx, std::max(v.z, 5.0f)) * kRad2Deg + 1.0f * (wantVx - v.x);
  return mathf::Clamp(yaw, -40.0f, 40.0f) / GlobalValue::turnSideMaxAngle;
}

FingerState Autopilot::AnswerWait() {
  switch (Player::awaitedFinger) {
    case FingerWait::None:
      break;  // frozen for something else: the finger stays as it is
    case FingerWait::Hold:
      if (!fingerDown_) lastSteer_ = 0;
      fingerDown_ = true;
      break;
    case FingerWait::Release:
      fingerDown_ = false;
      lastSteer_ = 0;
      letGo_ = true;
      break;
    case FingerWait::DragLeft:
    case FingerWait::DragRight:
      // A fresh press lands on the touch-down point; the slide follows in the next frame.
      lastSteer_ = fingerDown_ ? (Player::awaitedFinger == FingerWait::DragLeft ? -0.5f : 0.5f) : 0.0f;
      fingerDown_ = true;
      break;
  }
  holding = fingerDown_;
  FingerState f;
  f.screenWidth = kScreenWidth;
  f.down = fingerDown_;
  f.position = {kDownX + lastSteer_ * kDragFull, kDownY};
  return f;
}

FingerState Autopilot::ReadFinger() {
  // A frozen race runs no physics steps; the driver answers what it waits for, as a player
  // reading the hint would.
  if (Time::timeScale() <= 0) return AnswerWait();
  FingerState f;
  f.screenWidth = kScreenWidth;
  Vehicles* car = player_ && player_->car ? player_->car : gameObject()->GetComponent<Vehicles>();
  if (!car || !car->rb) return f;
  const bool air = car->isFloating;
  const float pitch = spinSign(*car) * v3::SignedAngle(vec3::up, car->transform()->up(), car->transform()->right());
  const bool tookOff = air && !wasAir_;
  if (tookOff) {
    spinAngle_ = pitch;
    targetRevolutions_ = -1;
  }
  else if (air) spinAngle_ += mathf::DeltaAngle(lastPitch_, pitch);
  lastPitch_ = pitch;
  wasAir_ = air;

  if (air) {
    holding = AirHold(*car) && !letGo_;
  } else {
    letGo_ = false;
    holding = true;
    steering = GroundSteer(*car);
    RaycastHit hit;
    if (Physics::Raycast(car->posistion(), vec3::down, 3, GlobalValue::TrackLayer, hit))
      rideHeight_ = mathf::Clamp(car->posistion().y - hit.point.y, 0.2f, 2.0f);
  }
  if (human_) Humanize(air, tookOff);
  // A fresh press lands on the touch-down point, so it steers from the next step on. In the air
  // the finger stays where it is: moving it there side-steps the vehicle.
  if (holding && fingerDown_ && !air) {
    float s = steering;
    if (std::fabs(s) * kDragFull <= 10.5f) s = (s >= 0 ? 1.0f : -1.0f) * 11.0f / kDragFull;  // out of the dead zone
    lastSteer_ = s;
  } else if (!fingerDown_) {
    lastSteer_ = 0;
  }
  fingerDown_ = holding;
  f.down = holding;
  f.position = {kDownX + lastSteer_ * kDragFull, kDownY};
  return f;
}

}  // namespace tr
