/*
 * Drives particle systems by hand and checks counts, positions and play state against numbers
 * worked out from their settings. No frame loop runs here: a test configures a system while its
 * object is inactive, activates it, then moves time on with Step or Simulate. The shared defaults
 * make a system emit nothing and keep its particles for 10 s, so a count is normally the number
 * emitted so far. The last test goes through the JSON template loader instead and checks what its
 * errors report.
 */
#include "engine/render/particle_system.h"

#include "engine/render/register.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

// Gives each test a fresh scene. The scene owns the objects, so the pointers Make returns are used
// without being freed.
class Particles : public ::testing::Test {
 protected:
  // Built inactive so the fields are set before playOnAwake runs.
  template <class F> ParticleSystem* Make(F&& configure, bool active = true) {
    GameObject* go = scene.CreateObject("ps");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Ten seconds outlasts the longest run here (3.9 s), so nothing dies unless a test shortens
    // the lifetime. Zero speed and zero rate leave motion and emission to what the test asks for.
    ps->startLifetime = {10, 10};
    ps->startSpeed = {0, 0};
    ps->rateOverTime = 0;
    // Runs after the defaults so that a test can override them, and before activation so that
    // playOnAwake sees the final values.
    configure(*ps);
    go->SetActive(active);
    return ps;
  }
  static void Steps(ParticleSystem* ps, int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) ps->Step(dt);
  }
  Scene scene{1, "particles"};
};

TEST_F(Particles, RateOverTimeEmitsThatManyPerSecond) {
  struct Case {
    // The cases cover whole and fractional totals: 0.5/s for 3.9 s is 1.95 and must give 1, while
    // 100/s in a single 0.5 s step must give 50 at once.
    float rate, seconds, dt;
  } cases[] = {{10, 1, 0.1f}, {10, 1, 1.0f / 60}, {3, 2, 0.02f}, {0.5f, 3.9f, 0.1f}, {100, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << "/s for " << c.seconds << " s in steps of " << c.dt);
    auto* ps = Make([&](ParticleSystem& p) { p.rateOverTime = c.rate; });
    // Rounded, not truncated: a quotient that lands just under a whole number would otherwise lose
    // a step.
    int steps = int(std::lround(c.seconds / c.dt));
    Steps(ps, steps, c.dt);
    // The small addend stops a product just under a whole number from truncating to one less; a
    // part-finished particle still does not count.
    EXPECT_EQ(ps->particleCount(), int(c.rate * c.seconds + 1e-3f));
  }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
  auto* ps = Make([](ParticleSystem& p) {
    p.startLifetime = {0.5f, 0.5f};
    // The fields are time, count, cycles and interval: four particles at time 0, once.
    p.bursts = {{0, 4, 1, 0}};
    p.looping = false;
    p.duration = 0.1f;
  });
  ps->Step(0.1f);
  ASSERT_EQ(ps->particleCount(), 4);
  // Still the full lifetime: the step that emits a particle does not age it. Death therefore comes
  // on the fifth step after this one.
  EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 0.5f);
  Steps(ps, 4);  // 0.4 s old
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_TRUE(ps->isPlaying());  // past its duration, still showing particles
  ps->Step(0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Step(0.1f);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, BurstsFireOncePerCycleAndAgainWhenLooping) {
  auto* ps = Make([](ParticleSystem& p) {
    p.duration = 1;
    p.looping = true;
    p.bursts = {{0.25f, 5, 2, 0.5f}};  // at 0.25 and 0.75 of each cycle
  });
  // The checks fall 0.05 s after a burst is due, so rounding in the summed steps cannot move a
  // burst across them.
  Steps(ps, 3);  // 0.3 s
  EXPECT_EQ(ps->particleCount(), 5);
  Steps(ps, 5);  // 0.8 s
  EXPECT_EQ(ps->particleCount(), 10);
  Steps(ps, 5);  // 1.3 s: the second cycle's first burst
  EXPECT_EQ(ps->particleCount(), 15);
}

TEST_F(Particles, NonLoopingSystemStopsEmittingAfterItsDuration) {
  auto* ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 10;
    p.duration = 1;
    p.looping = false;
  });
  // Three seconds is three times the duration, yet only the first second emits: 10/s for 1 s gives
  // 10.
  Steps(ps, 30);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_FALSE(ps->isEmitting());
}

TEST_F(Particles, MaxParticlesCapsTheCount) {
  auto* ps = Make([](ParticleSystem& p) {
    p.maxParticles = 7;
    // Asks for 50 in one burst against a limit of 7.
    p.bursts = {{0, 50, 1, 0}};
  });
  ps->Step(0.1f);
  EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(Particles, SimulateMatchesFrameStepsAndPauses) {
  // Point shape and equal speed bounds make the two systems comparable particle by particle;
  // gravity makes the result depend on how time is stepped.
  auto setup = [](ParticleSystem& p) {
    p.rateOverTime = 20;
    p.startSpeed = {2, 2};
    p.gravityModifier = 1;
    p.shape = ParticleShape::Point;
  };
  auto* stepped = Make(setup);
  auto* simulated = Make(setup);
  Steps(stepped, 50, 0.02f);
  simulated->Simulate(1.0f);
  ASSERT_EQ(simulated->particleCount(), stepped->particleCount());
  EXPECT_NEAR(simulated->particles()[0].position.y, stepped->particles()[0].position.y, 1e-3f);
  EXPECT_NEAR(simulated->particles()[0].position.z, stepped->particles()[0].position.z, 1e-3f);
  EXPECT_TRUE(simulated->isPaused());
  // At 20/s a running system would gain 10 particles in the half second below.
  int n = simulated->particleCount();
  simulated->Step(0.5f);  // paused: frames do nothing
  EXPECT_EQ(simulated->particleCount(), n);
}

TEST_F(Particles, SimulateWithoutRestartContinuesAndRestartStartsOver) {
  auto* ps = Make([](ParticleSystem& p) { p.rateOverTime = 10; });
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 5);
  // The last argument turns restarting off, so 5 more join the first 5 and time reaches 1 s. The
  // plain call further down restarts and leaves just 3.
  ps->Simulate(0.5f, true, false);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_NEAR(ps->time(), 1.0f, 1e-4f);
  ps->Simulate(0.3f);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Play();  // resumes from where Simulate left it
  // 0.3 s simulated plus 0.2 s stepped is 0.5 s, hence 5 in total.
  ps->Step(0.2f);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(Particles, StopEndsEmissionAndClearDropsParticles) {
  auto* ps = Make([](ParticleSystem& p) { p.rateOverTime = 10; });
  Steps(ps, 5);
  ps->Stop();
  EXPECT_TRUE(ps->isStopped());
  Steps(ps, 5);
  EXPECT_EQ(ps->particleCount(), 5);  // old ones live on, no new ones
  // The second argument also clears the living particles; the earlier plain Stop kept them.
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  EXPECT_EQ(ps->time(), 0);  // a stopped system starts over
}

TEST_F(Particles, PlayAndStopReachChildSystems) {
  auto* parent = Make([](ParticleSystem& p) { p.playOnAwake = false; });
  GameObject* child = scene.CreateObject("child", parent->transform());
  child->SetActive(false);
  auto* c = child->AddComponent<ParticleSystem>();
  // Off for parent and child alike, so a playing child can have been started only by the parent's
  // Play.
  c->playOnAwake = false;
  child->SetActive(true);
  parent->Play();
  EXPECT_TRUE(c->isPlaying());
  parent->Stop(false);
  EXPECT_TRUE(c->isPlaying());
  // The parent is already stopped, but the call must still reach the child. Passing false above
  // kept it from doing so.
  parent->Stop();
  EXPECT_TRUE(c->isStopped());
}

TEST_F(Particles, PlayOnAwakeStartsWhenActivated) {
  auto* on = Make([](ParticleSystem&) {}, false);
  auto* off = Make([](ParticleSystem& p) { p.playOnAwake = false; }, false);
  EXPECT_TRUE(on->isStopped());
  on->gameObject()->SetActive(true);
  off->gameObject()->SetActive(true);
  EXPECT_TRUE(on->isPlaying());
  EXPECT_TRUE(off->isStopped());
}

TEST_F(Particles, WorldSpaceParticlesStayBehindAMovingEmitter) {
  for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
    auto* ps = Make([&](ParticleSystem& p) {
      p.simulationSpace = space;
      p.shape = ParticleShape::Point;
      p.bursts = {{0, 1, 1, 0}};
    });
    // Moved before the first step, so the time-0 burst is emitted at x = 5 and not at the origin.
    ps->transform()->SetPosition({5, 0, 0});
    ps->Step(0.1f);
    ps->transform()->SetPosition({50, 0, 0});
    ps->Step(0.1f);
    std::vector<Particle> out;
    ASSERT_EQ(ps->GetParticles(out), 1);
    // World positions keep the 5 after the move to 50. Local ones are relative to the emitter and
    // stay 0.
    EXPECT_FLOAT_EQ(out[0].position.x, space == ParticleSpace::World ? 5 : 0);
  }
}

TEST_F(Particles, ShapesEmitInsideTheirVolumeAlongTheirDirections) {
  auto* sphere = Make([](ParticleSystem& p) {
    p.shape = ParticleShape::Sphere;
    p.radius = 2;
    p.startSpeed = {1, 1};
    p.bursts = {{0, 200, 1, 0}};
  });
  auto* cone = Make([](ParticleSystem& p) {
    p.shape = ParticleShape::Cone;
    p.radius = 0;
    p.angle = 30;
    p.startSpeed = {1, 1};
    p.bursts = {{0, 200, 1, 0}};
  });
  auto* box = Make([](ParticleSystem& p) {
    p.shape = ParticleShape::Box;
    p.boxSize = {2, 4, 6};
    p.bursts = {{0, 200, 1, 0}};
  });
  // At speed 1 so short a step moves a particle by at most 0.0001, well within the 0.001 slack on
  // the bounds below.
  for (auto* ps : {sphere, cone, box}) ps->Step(1e-4f);
  for (const Particle& p : sphere->particles()) EXPECT_LE(glm::length(p.position), 2.001f);
  // Speed is 1, so z velocity is the cosine of the angle to the axis, and 30 degrees is the widest
  // allowed. The box limits below are half of boxSize.
  for (const Particle& p : cone->particles()) EXPECT_GE(p.velocity.z, std::cos(30 * kDeg2Rad) - 1e-4f);
  for (const Particle& p : box->particles()) {
    EXPECT_LE(std::fabs(p.position.x), 1.001f);
    EXPECT_LE(std::fabs(p.position.y), 2.001f);
    EXPECT_LE(std::fabs(p.position.z), 3.001f);
  }
}

TEST_F(Particles, SizeAndColourOverLifetimeBlendEvenlySpacedKeys) {
  auto* ps = Make([](ParticleSystem& p) {
    // Three keys sit at 0, 0.5 and 1, so age 0.25 is halfway from 0 to 2 and gives 1.
    p.sizeOverLifetime = {0, 2, 0};
    p.colorOverLifetime = {Color(1, 1, 1, 1), Color(1, 0, 0, 0)};
  });
  EXPECT_FLOAT_EQ(ps->SizeAt(0), 0);
  EXPECT_FLOAT_EQ(ps->SizeAt(0.25f), 1);
  EXPECT_FLOAT_EQ(ps->SizeAt(0.5f), 2);
  EXPECT_FLOAT_EQ(ps->SizeAt(1), 0);
  EXPECT_FLOAT_EQ(ps->ColorAt(0.5f).g, 0.5f);
  EXPECT_FLOAT_EQ(ps->ColorAt(0.5f).a, 0.5f);
}

TEST_F(Particles, SetParticlesWritesBackMovedParticlesAndDropsDeadOnes) {
  auto* ps = Make([](ParticleSystem& p) { p.bursts = {{0, 3, 1, 0}}; });
  ps->Step(0.01f);
  std::vector<Particle> buf;
  int n = ps->GetParticles(buf);
  buf[0].position = {1, 2, 3};
  // No lifetime left marks this one as dead, so writing three back leaves two, with the moved one
  // still first.
  buf[1].remainingLifetime = 0;
  ps->SetParticles(buf, n);
  ASSERT_EQ(ps->particleCount(), 2);
  EXPECT_EQ(ps->particles()[0].position, Vec3(1, 2, 3));
}

TEST_F(Particles, CollectMakesOneCameraFacingQuadPerVisibleParticle) {
  auto* ps = Make([](ParticleSystem& p) {
    p.bursts = {{0, 4, 1, 0}};
    p.startSize = {2, 2};
    p.shape = ParticleShape::Point;
  });
  ps->Step(0.01f);
  RenderQueue q;
  ViewInfo view;
  // The view's right is world z, so a quad of size 2 spans z from -1 to 1 and has no extent in x.
  view.right = {0, 0, 1};
  view.up = {0, 1, 0};
  ps->Collect(view, q);
  ASSERT_EQ(q.sprites().size(), 1u);
  const auto& v = q.sprites()[0].vertices;
  // Four particles share one batch, with two triangles of three vertices for each.
  ASSERT_EQ(v.size(), 4u * 6);
  EXPECT_FLOAT_EQ(v[0].pos.x, 0);  // the quad lies in the view's right-up plane
  EXPECT_FLOAT_EQ(std::fabs(v[0].pos.z), 1);
}

TEST(ParticleTemplates, FieldsAndBurstsLoadAndBadBurstsNameTheirPath) {
  // Templates name components by a type string, so the types are registered before Build.
  RegisterRenderComponents();
  Scene scene{1, "t"};
  auto file = std::make_shared<TemplateFile>();
  file->file = "dust.json";
  file->text = R"({"name": "Dust", "components": [{"type": "ParticleSystem", "rateOverTime": 0,
      "startLifetime": [1, 2], "shape": "Sphere", "simulationSpace": 1, "looping": false,
      "bursts": [{"time": 0, "count": 12}], "sizeOverLifetime": [1, 0]}]})";
  file->root = Json::parse(file->text);
  GameObject* go = Templates::Build(scene, file, file->root, "", nullptr);
  auto* ps = go->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->shape, ParticleShape::Sphere);
  EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
  // The rate is 0, so all 12 come from the burst, which leaves out its cycles and interval and
  // relies on their defaults.
  ps->Step(0.02f);
  EXPECT_EQ(ps->particleCount(), 12);

  auto bad = std::make_shared<TemplateFile>();
  bad->file = "bad.json";
  bad->text = R"({"components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "cuont": 3}]}]})";
  bad->root = Json::parse(bad->text);
  try {
    Templates::Build(scene, bad, bad->root, "", nullptr);
    FAIL() << "a misspelt burst field must be an error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "bad.json");
    EXPECT_NE(e.path.find("bursts/0/cuont"), std::string::npos) << e.path;
  }
  bad->text = R"({"components": [{"type": "ParticleSystem", "shape": "Donut"}]})";
  // Text and parsed root are separate fields, so the new text has to be parsed again.
  bad->root = Json::parse(bad->text);
  try {
    Templates::Build(scene, bad, bad->root, "", nullptr);
    FAIL() << "an unknown shape name must be an error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("Cone"), std::string::npos) << "lists the names it knows: " << e.what();
  }
}

}  // namespace
}  // namespace tr
