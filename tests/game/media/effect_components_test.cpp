// The small effect components: ParticlesMove pulling particles to a target, RunParticleInRealTime
// keeping particles alive while the game is paused, and RotateSelf turning at its rate.
#include "game/media/particles_move.h"
#include "game/media/rotate_self.h"
#include "game/media/run_particle_in_real_time.h"
#include "tests/game/media/effect_fixture.h"

namespace tr::test {
namespace {

// --- ParticlesMove ----------------------------------------------------------------------------------

class ParticlesMoveTest : public EffectTest {
 protected:
  // Four still particles in a row along x at the emitter (placed at the origin), pulled to a
  // target at (10, 0, 0) after 0.09 s (the 6th frame).
  ParticlesMove* Make(int burst = 4, bool autoHide = true, bool hide = true) {
    target = scene.CreateObject("Target");
    target->transform()->SetPosition({10, 0, 0});
    GameObject* go = scene.CreateObject("Fx");
    // Kept inactive while the fields are filled in, so both components first wake with their final
    // settings.
    go->SetActive(false);
    ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.1f;
    ps->rateOverTime = 0;
    if (burst > 0) ps->bursts = {{0, burst}};
    ps->shape = ParticleShape::Box;
    ps->boxSize = {4, 0, 0};
    // Zero speed means that any movement comes from the mover. The 10 s lifetime outlasts the
    // pull, so no particle expires and upsets the comparisons.
    ps->startSpeed = {0, 0};
    ps->startLifetime = {10, 10};
    ps->maxParticles = 16;
    auto* m = go->AddComponent<ParticlesMove>();
    m->targetPos = target->transform();
    m->_speed = 2;
    m->_timerValue = 0.09f;
    m->_dis = 0.5f;
    m->isHide = hide;
    m->_isAutoHide = autoHide;
    go->SetActive(true);
    return m;
  }
  // Copies the positions in the system's own order. Two snapshots can be compared index by index
  // only while no particle is added or dies between them.
  std::vector<Vec3> Positions() const {
    std::vector<Vec3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position);
    return out;
  }
  GameObject* target = nullptr;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticlesMoveTest, WaitsItsDelayThenPullsEachParticleTowardsTheTarget) {
  ParticlesMove* m = Make();
  Frame();
  // Particles are pulled towards the target's world position, so their own positions have to be in
  // world space too.
  EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
  ASSERT_EQ(ps->particleCount(), 4);
  std::vector<Vec3> start = Positions();
  // With the frame above this makes five, 0.083 s and still under the 0.09 s delay. The sixth
  // frame reaches 0.1 s and brings the first pull.
  Frames(4);
  EXPECT_EQ(Positions(), start) << "nothing moves before the delay";
  Frame();
  std::vector<Vec3> now = Positions();
  ASSERT_EQ(now.size(), 4u);
  // Each pull covers a fixed share of the remaining gap, not a fixed distance: a particle at x = 0
  // moves 10 x 2 / 60 = 0.33 in its first step.
  const float k = 2 * FrameClock::kHeadlessFrameTime;  // _speed x frame time
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(glm::distance(now[i], start[i] + (Vec3(10, 0, 0) - start[i]) * k), 0, 1e-4f) << i;
  EXPECT_TRUE(m->armed());
}

TEST_F(ParticlesMoveTest, HidesArrivalsAndSwitchesTheEffectOffWhenAllHaveArrived) {
  ParticlesMove* m = Make();
  // Because the gap shrinks by a thirtieth of itself per frame, it never quite closes, and _dis
  // decides when a particle has arrived. From 10 down to 0.5 takes 89 pulls, well within the
  // limit.
  int frames = FramesUntil([&] { return !m->gameObject()->activeSelf(); }, 600);
  ASSERT_LT(frames, 600);
  for (const Particle& p : ps->particles()) {
    EXPECT_LE(glm::distance(p.position, Vec3(10, 0, 0)), 0.5f);
    // An arrived particle stays in the system and is hidden by setting its size to 0.
    EXPECT_FLOAT_EQ(p.startSize, 0);
  }
  // Hiding arms it again, ready for the next showing.
  EXPECT_TRUE(m->armed());
  EXPECT_FLOAT_EQ(m->timer(), 0);
}

TEST_F(ParticlesMoveTest, WithoutAutoHideItStaysShownAndDisarms) {
  ParticlesMove* m = Make(4, false);
  int frames = FramesUntil([&] { return !m->armed(); }, 600);
  ASSERT_LT(frames, 600);
  EXPECT_TRUE(m->gameObject()->activeSelf());
  Vec3 p = ps->particles().front().position;
  Frames(5);
  EXPECT_EQ(ps->particles().front().position, p) << "a disarmed mover leaves the particles alone";
}

TEST_F(ParticlesMoveTest, WithoutHidingNoParticleCountsAsArrived) {
  ParticlesMove* m = Make(4, true, false);
  // Five seconds, far longer than the pull takes. Arrival is tied to hiding, so with isHide off
  // even auto-hide never switches the effect off.
  Frames(300);
  EXPECT_TRUE(m->armed());
  EXPECT_TRUE(m->gameObject()->activeSelf());
  for (const Particle& p : ps->particles()) EXPECT_GT(p.startSize, 0);
}

TEST_F(ParticlesMoveTest, WithNoParticlesItSwitchesOffOnceTheDelayIsOver) {
  ParticlesMove* m = Make(0);
  // An empty system counts as all arrived, but only after the delay: still shown after five
  // frames, off in the sixth.
  Frames(5);
  EXPECT_TRUE(m->gameObject()->activeSelf());
  Frame();
  EXPECT_FALSE(m->gameObject()->activeSelf());
}

TEST_F(ParticlesMoveTest, EveryShowingPullsAgainAfterTheDelay) {
  ParticlesMove* m = Make();
  FramesUntil([&] { return !m->gameObject()->activeSelf(); }, 600);
  m->gameObject()->SetActive(true);
  // Replaces the particles left from the first showing, which have size 0 and already sit at the
  // target, with three that have a way to go.
  ps->Clear();
  ps->Emit(3);
  std::vector<Vec3> start = Positions();
  Frames(5);
  EXPECT_EQ(Positions(), start);
  Frame();
  EXPECT_NE(Positions(), start);
}

TEST_F(ParticlesMoveTest, AMissingTargetLeavesTheParticlesWhereTheyAre) {
  ParticlesMove* m = Make();
  Frame();
  std::vector<Vec3> start = Positions();
  // Destroyed after the mover has taken its reference. The 20 frames run well past the delay, so
  // the pull would have started if the target were still there.
  scene.Destroy(target);
  Frames(20);
  EXPECT_EQ(Positions(), start);
  EXPECT_TRUE(m->gameObject()->activeSelf());
}

// --- RunParticleInRealTime ------------------------------------------------------------------------------

class RealTimeParticlesTest : public EffectTest {
 protected:
  // At 30 particles a second every second frame emits one. The 5 s lifetime is longer than the
  // tests let the system run, so none drop out of the count.
  ParticleSystem* Make(const std::string& name, bool realTime) {
    GameObject* go = scene.CreateObject(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 30;
    ps->startLifetime = {5, 5};
    if (realTime) go->AddComponent<RunParticleInRealTime>();
    go->SetActive(true);
    return ps;
  }
};

TEST_F(RealTimeParticlesTest, KeepsAnimatingAtRealSpeedWhileTheTimeScaleIsZero) {
  ParticleSystem* live = Make("Live", true);
  ParticleSystem* frozen = Make("Frozen", false);
  clock.SetTimeScale(0);
  Frames(30);
  // 30 frames are 0.5 s of real time, which at 30 a second gives about 15 particles. The frozen
  // system, without the component, has not advanced at all.
  EXPECT_NEAR(live->time(), 0.5f, 1e-3f);
  EXPECT_NEAR(live->particleCount(), 15, 1);
  EXPECT_TRUE(live->isPlaying());
  EXPECT_GT(live->particles().front().age(), 0.4f) << "particles age too";
  EXPECT_FLOAT_EQ(frozen->time(), 0);
  EXPECT_EQ(frozen->particleCount(), 0);

  clock.SetTimeScale(1);
  Frames(30);
  // 0.5 s from the pause plus 0.5 s of normal running. Stepping by both clocks would give 1.5.
  EXPECT_NEAR(live->time(), 1.0f, 1e-3f) << "with time running the system is not stepped twice";
  EXPECT_NEAR(frozen->time(), 0.5f, 1e-3f);
}

TEST_F(RealTimeParticlesTest, TimeSpentHiddenIsNotPlayedThroughWhenShownAgain) {
  ParticleSystem* live = Make("Live", true);
  clock.SetTimeScale(0);
  Frames(6);
  float before = live->time();
  live->gameObject()->SetActive(false);
  // Two seconds pass while hidden. Only the single frame after showing may be added, so the
  // component must not measure from its last active frame.
  Frames(120);
  live->gameObject()->SetActive(true);
  Frame();
  EXPECT_NEAR(live->time(), before + FrameClock::kHeadlessFrameTime, 1e-4f);
}

// --- RotateSelf -------------------------------------------------------------------------------------------

struct SpinCase {
  const char* label;
  Vec3 startEuler;
  float speed;
  Vec3 axis;
  int frames;
  Vec3 forwardAfter;  // where the object's +z points in the end
};

class RotateSelfTest : public EffectTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(RotateSelfTest, TurnsAboutItsOwnAxisAtItsRate) {
  const SpinCase& c = GetParam();
  GameObject* go = scene.CreateObject("Ring");
  go->transform()->SetEulerAngles(c.startEuler);
  auto* r = go->AddComponent<RotateSelf>();
  r->speed = c.speed;
  r->axis = c.axis;
  Frames(c.frames);
  EXPECT_NEAR(glm::distance(go->transform()->forward(), c.forwardAfter), 0, 1e-4f);
}

// The axis is normalised: with a length of 5 it still turns 45 degrees, not 225. In the ring case
// a turn about the world's +z would swing the upward +z sideways, so an unchanged direction proves
// that the axis is the object's own.
INSTANTIATE_TEST_SUITE_P(
    Effects, RotateSelfTest,
    ::testing::Values(
        // A positive turn about +y takes +z to +x.
        SpinCase{"QuarterTurnAboutUp", {0, 0, 0}, 90, {0, 1, 0}, 60, {1, 0, 0}},
        SpinCase{"LongAxisIsJustADirection", {0, 0, 0}, 45, {0, 5, 0}, 60, {0.70710678f, 0, 0.70710678f}},
        SpinCase{"BackwardsAboutRight", {0, 0, 0}, -90, {1, 0, 0}, 60, {0, 1, 0}},
        // Own axis: a ring pitched to face up spins about its own +z, so +z keeps facing up.
        SpinCase{"SpinsInItsOwnFrame", {-90, 0, 0}, 360, {0, 0, 1}, 45, {0, 1, 0}},
        // Pitching about its own +x lifts a yawed object's +z to +y (about world +x it would not).
        SpinCase{"OwnAxisOfATurnedObject", {0, 90, 0}, -90, {1, 0, 0}, 60, {0, 1, 0}}),
    [](const auto& i) { return std::string(i.param.label); });

}  // namespace
}  // namespace tr::test
