/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Update passes the frame
 * time to Step, which ages and moves the live particles, then cuts the remaining time at cycle
 * ends and emits through EmitSegment, Emit and EmitOne. Play, Stop and Pause mostly just change
 * `state_`, which Step reads: a paused system freezes, while a stopped one still lets its
 * particles live out. Collect only reads the particles and adds their quads to the queue.
 */
#include "engine/render/particle_system.h"

#include "engine/core/time.h"

#include <algorithm>

namespace tr {

namespace {
uint32_t g_systemsMade = 0;

// Blends evenly spaced keys. With three keys, t 0.75 gives x 1.5, halfway between the second and
// third. At t 1 the cap on `i` keeps keys[i + 1] inside the vector, and f becomes 1, which yields
// the last key.
template <class T> T KeyAt(const std::vector<T>& keys, float t, const T& none) {
  if (keys.empty()) return none;
  if (keys.size() == 1) return keys[0];
  float x = mathf::Clamp01(t) * float(keys.size() - 1);
  size_t i = std::min(size_t(x), keys.size() - 2);
  float f = x - float(i);
  return keys[i] + (keys[i + 1] - keys[i]) * f;
}
}  // namespace

void FieldIO<ParticleBurst>::Read(const Json& j, ParticleBurst& v, LoadContext& c, const std::string& p) {
  if (!j.is_object()) c.Fail(p, "expected a burst: {\"time\": s, \"count\": n, \"cycles\": n, \"interval\": s}");
  for (auto& [k, val] : j.items()) {
    std::string kp = p + "/" + k;
    if (k == "time") FieldIO<float>::Read(val, v.time, c, kp);
    else if (k == "count") FieldIO<int>::Read(val, v.count, c, kp);
    else if (k == "cycles") FieldIO<int>::Read(val, v.cycles, c, kp);
    else if (k == "interval") FieldIO<float>::Read(val, v.interval, c, kp);
    else c.Fail(kp, "unknown burst field '" + k + "'");
  }
  // Tested after the loop, so the order of the keys does not matter. EmitSegment adds this count
  // to the steady emission, which a negative value would eat into.
  if (v.count < 0) c.Fail(p + "/count", "a burst count cannot be negative");
}

// The seed depends on how many systems were constructed before this one, so creating an extra
// system earlier changes the jitter of those after it.
ParticleSystem::ParticleSystem() : rng_(0x5eed0000u + g_systemsMade++) {}

void ParticleSystem::Reflect(Fields<ParticleSystem>& f) {
  f.Base<Drawable>();
  f("duration", &ParticleSystem::duration)("looping", &ParticleSystem::looping)("playOnAwake", &ParticleSystem::playOnAwake)(
      "startDelay", &ParticleSystem::startDelay)("startLifetime", &ParticleSystem::startLifetime)(
      "startSpeed", &ParticleSystem::startSpeed)("startSize", &ParticleSystem::startSize)(
      "startColor", &ParticleSystem::startColor)("startColorMax", &ParticleSystem::startColorMax)(
      "gravityModifier", &ParticleSystem::gravityModifier)("drag", &ParticleSystem::drag)(
      "simulationSpace", &ParticleSystem::simulationSpace)("maxParticles", &ParticleSystem::maxParticles)(
      "rateOverTime", &ParticleSystem::rateOverTime)("rateOverDistance", &ParticleSystem::rateOverDistance)(
      "bursts", &ParticleSystem::bursts)("shape", &ParticleSystem::shape)("radius", &ParticleSystem::radius)(
      "angle", &ParticleSystem::angle)("boxSize", &ParticleSystem::boxSize)(
      "sizeOverLifetime", &ParticleSystem::sizeOverLifetime)("colorOverLifetime", &ParticleSystem::colorOverLifetime)(
      "additive", &ParticleSystem::additive)("softParticles", &ParticleSystem::softParticles);
}

// Calls `f` on this system first, then on the others below it; the check keeps this one from being
// handled twice.
template <class F> void ParticleSystem::ForTree(bool withChildren, F&& f) {
  f(this);
  if (!withChildren) return;
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (ps != this) f(ps);
}

float ParticleSystem::Rand(float a, float b) {
  // An empty or reversed range draws nothing from the generator, so widening {5, 5} to {4, 6} also
  // shifts the random values that follow.
  if (b <= a) return a;
  return std::uniform_real_distribution<float>(a, b)(rng_);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* ps) {
    if (ps->state_ == State::Playing) return;
    // Only a stopped system starts over; a paused one keeps its time, delay and emission
    // remainder. Particles left from an earlier run are not removed.
    if (ps->state_ == State::Stopped) {
      ps->time_ = 0;
      ps->delayLeft_ = ps->startDelay;
      ps->emitAccum_ = 0;
      ps->cycleDone_ = false;
      ps->hasLastPos_ = false;
    }
    ps->state_ = State::Playing;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForTree(withChildren, [clear](ParticleSystem* ps) {
    ps->state_ = State::Stopped;
    if (clear) ps->particles_.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* ps) { ps->state_ = State::Paused; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem* ps) { ps->particles_.clear(); });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForTree(withChildren, [t, restart](ParticleSystem* ps) {
    if (restart) {
      ps->particles_.clear();
      // Sends Play below through its reset branch, which a playing or paused system would skip.
      ps->state_ = State::Stopped;
    }
    // Without children, because ForTree already visits them.
    if (ps->state_ != State::Playing) ps->Play(false);
    // Small steps so a long jump ahead moves particles as frames would.
    const float kStep = 0.02f;
    float left = std::max(0.0f, t);
    // 0.05 s runs as steps of 0.02, 0.02 and 0.01. The small limit ignores what rounding leaves
    // over.
    while (left > 1e-6f) {
      float dt = std::min(kStep, left);
      ps->Step(dt);
      left -= dt;
    }
    // A system that ran out during the steps has become Stopped and stays so.
    if (ps->state_ == State::Playing) ps->state_ = State::Paused;
  });
}

// False for a non-looping system past its duration, though it still counts as playing until its
// last particle dies. The start delay is not considered, so this is true while waiting.
bool ParticleSystem::isEmitting() const { return state_ == State::Playing && !cycleDone_; }

void ParticleSystem::OnEnable() {
  Drawable::OnEnable();
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  if (drawing) Step(Time::deltaTime());
}

void ParticleSystem::Step(float dt) {
  if (state_ == State::Paused || dt <= 0) return;
  Vec3 g(0, -9.81f * gravityModifier, 0);
  // Local particles live in the object's axes, so world down is turned into them; otherwise a
  // tilted object would have its particles fall sideways.
  if (simulationSpace == ParticleSpace::Local) g = glm::inverse(transform()->rotation()) * g;
  // Drag 2 over 0.1 s keeps 0.8 of the speed. The floor at 0 stops a large drag or step from
  // reversing the motion.
  const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
  // `w` is the next free slot: survivors move forward over dead particles in their old order, and
  // the tail is cut off after the loop.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 1e-5f) continue;  // float steps must not leave a sliver of life
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    if (w != i) particles_[w] = p;
    ++w;
  }
  particles_.resize(w);

  Vec3 here = transform()->position();
  float moved = hasLastPos_ ? v3::Distance(here, lastEmitterPos_) : 0;
  // Recorded before the early return below, so movement while nothing is emitted is not added up
  // for later.
  lastEmitterPos_ = here;
  hasLastPos_ = true;
  if (state_ != State::Playing || cycleDone_) {
    if (state_ == State::Playing && particles_.empty()) state_ = State::Stopped;
    return;
  }
  float t = dt;
  // The delay may use up part of a step: with 0.03 s left, a step of 0.05 s still emits for 0.02
  // s.
  if (delayLeft_ > 0) {
    float used = std::min(delayLeft_, t);
    delayLeft_ -= used;
    t -= used;
  }
  const float dur = std::max(duration, 1e-3f);
  const float total = t;
  // Splits the step at cycle ends. With a duration of 1, time 0.95 and 0.1 s to go, it emits for
  // 0.95 to 1 and then 0 to 0.05, so early bursts fire again. Movement is shared out by time, half
  // to each part here. The guard bounds the work when a step spans very many cycles.
  for (int guard = 0; t > 1e-7f && guard < 1000; ++guard) {
    float seg = std::min(t, dur - time_);
    EmitSegment(time_, time_ + seg, total > 0 ? moved * seg / total : 0);
    time_ += seg;
    t -= seg;
    if (time_ >= dur - 1e-6f) {
      if (looping) {
        time_ = 0;
      } else {
        time_ = dur;
        cycleDone_ = true;
        break;
      }
    }
  }
}

void ParticleSystem::EmitSegment(float from, float to, float distance) {
  emitAccum_ += rateOverTime * (to - from) + rateOverDistance * distance;
  // Whole particles leave the accumulator and the fraction carries over: a rate of 10 adds 0.2 per
  // 0.02 s step, one particle every five steps. The small bonus lets a sum just under 1 count, and
  // the clamp below removes the tiny debt this causes.
  int n = int(emitAccum_ + 1e-4f);
  emitAccum_ = std::max(0.0f, emitAccum_ - float(n));
  for (const ParticleBurst& b : bursts)
    for (int c = 0; c < std::max(1, b.cycles); ++c) {
      float tb = b.time + float(c) * b.interval;
      // The start is included and the end is not, so a burst on the border between two segments
      // fires once.
      if (tb >= from && tb < to) n += b.count;
    }
  Emit(n);
}

void ParticleSystem::Emit(int count) {
  // Particles over the limit are dropped, not postponed, since EmitSegment has already taken them
  // off its accumulator.
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Vec3 pos(0), dir(0, 0, 1);
  auto randomUnit = [&] {
    // An even height and an even angle spread directions evenly over the sphere; max() keeps
    // rounding from giving sqrt a negative value.
    float z = Rand(-1, 1), a = Rand(0, 2 * kPi), r = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vec3(r * std::cos(a), r * std::sin(a), z);
  };
  switch (shape) {
    case ParticleShape::Point:
      break;
    case ParticleShape::Sphere:
      dir = randomUnit();
      // Volume grows with the cube of the distance, so the cube root fills the ball evenly: a draw
      // of 0.125 lands at half the radius.
      pos = dir * radius * std::cbrt(Rand(0, 1));
      break;
    case ParticleShape::Cone: {
      // The square root does the same for the area of the base disc: 0.25 lands at half the
      // radius.
      float a = Rand(0, 2 * kPi), u = std::sqrt(Rand(0, 1));
      Vec2 out(std::cos(a), std::sin(a));
      pos = Vec3(out * (radius * u), 0);
      // Farther from the middle, closer to the cone's edge.
      float tilt = angle * kDeg2Rad * u;
      dir = Vec3(out * std::sin(tilt), std::cos(tilt));
      break;
    }
    case ParticleShape::Box:
      pos = Vec3(Rand(-0.5f, 0.5f), Rand(-0.5f, 0.5f), Rand(-0.5f, 0.5f)) * boxSize;
      break;
  }
  Particle p;
  p.velocity = dir * Rand(startSpeed.x, startSpeed.y);
  if (simulationSpace == ParticleSpace::World) {
    p.position = transform()->TransformPoint(pos);
    // Only rotated, so the object's scale moves the starting point but does not change the speed.
    p.velocity = transform()->rotation() * p.velocity;
  } else {
    p.position = pos;
  }
  // The minimum keeps Collect from dividing by a zero lifetime.
  p.startLifetime = p.remainingLifetime = std::max(1e-3f, Rand(startLifetime.x, startLifetime.y));
  p.startSize = Rand(startSize.x, startSize.y);
  // One random value blends all four channels, so the result lies on the line between the two
  // colours.
  p.startColor = startColorMax.a < 0 ? startColor : glm::mix(startColor, startColorMax, Rand(0, 1));
  particles_.push_back(p);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  // Grows but does not shrink `out`, so entries past the returned count are leftovers.
  if (out.size() < particles_.size()) out.resize(particles_.size());
  std::copy(particles_.begin(), particles_.end(), out.begin());
  return int(particles_.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
  count = std::clamp(count, 0, int(in.size()));
  particles_.clear();
  // The limit applies to the position in `in`, so lifeless entries use up places too.
  for (int i = 0; i < count && i < maxParticles; ++i)
    if (in[size_t(i)].remainingLifetime > 0) particles_.push_back(in[size_t(i)]);
}

float ParticleSystem::SizeAt(float t) const { return KeyAt(sizeOverLifetime, t, 1.0f); }
Color ParticleSystem::ColorAt(float t) const { return KeyAt(colorOverLifetime, t, Color(1)); }

void ParticleSystem::Collect(const ViewInfo& view, RenderQueue& queue) {
  if (particles_.empty()) return;
  const bool local = simulationSpace == ParticleSpace::Local;
  // World particles are already in world coordinates.
  Mat4 m = local ? transform()->localToWorldMatrix() : Mat4(1);
  auto& out = queue.Sprites(softParticles ? builtin_images::SoftDisc() : builtin_images::White(),
                            additive ? BlendMode::Additive : BlendMode::Alpha, SpriteLayer::Particles);
  out.reserve(out.size() + particles_.size() * 6);
  for (const Particle& p : particles_) {
    // Runs from 0 at birth to 1 at death, the range the size and colour keys are spread over.
    float life = 1 - p.remainingLifetime / p.startLifetime;
    float h = p.startSize * SizeAt(life) * 0.5f;
    Color c = p.startColor * ColorAt(life);
    if (h <= 0 || c.a <= 0) continue;
    // The object's scale moves a local particle's centre but not its size, since `h` is applied
    // afterwards along the camera's axes.
    Vec3 w = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
    Vec3 r = view.right * h, u = view.up * h;
    Vec3 corners[4] = {w - r + u, w + r + u, w + r - u, w - r - u};
    queue.AddQuad(out, corners, c);
  }
}

}  // namespace tr
