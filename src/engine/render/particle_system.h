// CPU particle systems for dust, sparkles, bursts and explosions: emission over time and
// distance, bursts, lifetime, speed, size and colour over life, gravity, emitter shapes, world
// or local space. The simulation runs in Update (scaled time), headless too; drawing makes
// camera-facing quads, all systems sharing a few draw calls.
//
// Particle jitter comes from each system's own generator, seeded by creation order, so a run
// is repeatable and effects never shift the game's own random draws.
#pragma once
#include "engine/render/enum_names.h"
#include "engine/render/drawable.h"

#include <random>
#include <vector>

namespace tr {

enum class ParticleShape { Point = 0, Sphere = 1, Cone = 2, Box = 3 };
enum class ParticleSpace { Local = 0, World = 1 };
}  // namespace tr
TR_RENDER_ENUM_FIELD(tr::ParticleShape, {"Point", tr::ParticleShape::Point}, {"Sphere", tr::ParticleShape::Sphere},
                     {"Cone", tr::ParticleShape::Cone}, {"Box", tr::ParticleShape::Box});
TR_RENDER_ENUM_FIELD(tr::ParticleSpace, {"Local", tr::ParticleSpace::Local}, {"World", tr::ParticleSpace::World});
namespace tr {

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
  int cycles = 1;
  float interval = 0.1f;  // between cycles
};

template <> struct FieldIO<ParticleBurst> {
  static void Read(const Json& j, ParticleBurst& v, LoadContext& c, const std::string& p);
};

struct Particle {
  Vec3 position{0};  // in the system's simulation space
  Vec3 velocity{0};
  float startLifetime = 1;
  float remainingLifetime = 1;
  float startSize = 1;
  Color startColor{1};
  float age() const { return startLifetime - remainingLifetime; }
};

class ParticleSystem : public Drawable {
 public:
  ParticleSystem();

  // --- main ---
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0;
  Vec2 startLifetime{5, 5};  // [min, max] seconds
  Vec2 startSpeed{5, 5};     // [min, max]
  Vec2 startSize{1, 1};      // [min, max] world units
  Color startColor{1, 1, 1, 1};
  Color startColorMax{1, 1, 1, -1};  // alpha below 0: every particle gets startColor
  float gravityModifier = 0;         // times 9.81 downwards
  float drag = 0;                    // speed lost per second, as a fraction
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int maxParticles = 1000;
  // --- emission ---
  float rateOverTime = 10;
  float rateOverDistance = 0;  // per world unit the emitter moves
  std::vector<ParticleBurst> bursts;
  // --- shape (in the object's space; cone and point shoot along +z) ---
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1;
  float angle = 25;  // cone half-angle, degrees
  Vec3 boxSize{1, 1, 1};
  // --- over lifetime: evenly spaced keys from birth to death, linearly blended (empty: 1) ---
  std::vector<float> sizeOverLifetime;
  std::vector<Color> colorOverLifetime;
  // --- look ---
  bool additive = false;
  bool softParticles = true;  // round soft spots; false: square flat quads

  static void Reflect(Fields<ParticleSystem>& f);

  // Starts (or resumes a paused system). A playing system is left alone.
  void Play(bool withChildren = true);
  // Ends emission; live particles fade out by their lifetime unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Advances by `t` seconds in small steps as if playing, then leaves the system paused.
  // `restart` clears it and starts from time 0 first.
  void Simulate(float t, bool withChildren = true, bool restart = true);
  // Emits `count` particles now.
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const;
  int particleCount() const { return int(particles_.size()); }
  float time() const { return time_; }

  // Copies the live particles into `out` (resized to at least the count); answers the count.
  int GetParticles(std::vector<Particle>& out) const;
  // Replaces the live particles with the first `count` of `in`; those with no life left go.
  void SetParticles(const std::vector<Particle>& in, int count);
  const std::vector<Particle>& particles() const { return particles_; }

  // One step of `dt` seconds (what Update does with the frame time).
  void Step(float dt);

  void OnEnable() override;
  void Update() override;
  void Collect(const ViewInfo& view, RenderQueue& queue) override;

  float SizeAt(float lifeFraction) const;
  Color ColorAt(float lifeFraction) const;

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F> void ForTree(bool withChildren, F&& f);
  void EmitOne();
  void EmitSegment(float from, float to, float distance);
  float Rand(float a, float b);

  State state_ = State::Stopped;
  std::vector<Particle> particles_;
  float time_ = 0;
  float delayLeft_ = 0;
  float emitAccum_ = 0;
  bool cycleDone_ = false;  // a non-looping system past its duration
  Vec3 lastEmitterPos_{0};
  bool hasLastPos_ = false;
  std::mt19937 rng_;
};

}  // namespace tr
