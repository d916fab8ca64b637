// The game's own effect templates: every named effect is listed by the manager's template,
// builds, shows particles, and ends by itself without cutting its particles short.
#include "tests/game/media/effect_fixture.h"

#include <algorithm>

namespace tr::test {
namespace {

// When the last particle of a non-looping system has died, in seconds after it starts.
float LastParticleDeath(const ParticleSystem& ps) {
  if (ps.bursts.empty() && ps.rateOverTime <= 0) return 0;  // a system that only plays its children
  float lastEmission = ps.startDelay;
  // A burst of several cycles ends at its last repeat, so delay 0.1, time 0.2, three cycles and
  // interval 0.5 give 0.1 + 0.2 + 2 * 0.5 = 1.3 s. The clamp keeps a cycle count of 0 from moving
  // the time backwards.
  for (const ParticleBurst& b : ps.bursts)
    lastEmission = std::max(lastEmission, ps.startDelay + b.time + float(std::max(0, b.cycles - 1)) * b.interval);
  // Continuous emission can spawn a particle right up to the end of the duration, so that end
  // counts as well as the bursts.
  if (ps.rateOverTime > 0) lastEmission = std::max(lastEmission, ps.startDelay + ps.duration);
  return lastEmission + ps.startLifetime.y;
}

class EffectContentTest : public EffectTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    manager = Templates::Instantiate(scene, "Prefabs/Effects/EffectManager")->GetComponent<EffectManager>();
  }
  int LiveParticles(GameObject* go) {
    int n = 0;
    for (ParticleSystem* ps : go->GetComponentsInChildren<ParticleSystem>()) n += ps->particleCount();
    return n;
  }
  EffectManager* manager = nullptr;
};

TEST_P(EffectContentTest, BuildsShowsParticlesAndEndsByItself) {
  const std::string name = GetParam();
  ASSERT_NE(manager, nullptr);
  EffectUtil* fx = manager->CreateEffectToPos(name, {0, 1, 20});
  ASSERT_NE(fx, nullptr) << name << " is not listed";
  GameObject* go = fx->gameObject();
  EXPECT_EQ(go->name, name);
  EXPECT_NE(go->GetComponent<ParticleSystem>(), nullptr) << "Play and Stop reach every system from the root's";
  EXPECT_TRUE(fx->auto_to_destory) << "placed effects must not pile up";

  // The time the effect should exist: its own duration, or for the lucky box burst the sum of its
  // three phases. Both the particle check and the measured end below are held to it.
  float lifetime = fx->duraiontion;
  auto* pick = dynamic_cast<LuckyBoxPickEffect*>(fx);
  EXPECT_EQ(pick != nullptr, name == EffectName::LuckyBoxEffect) << "only the lucky box burst follows the player";
  if (pick) lifetime = pick->bigTime + pick->waitTime + pick->smallTime;
  for (ParticleSystem* ps : go->GetComponentsInChildren<ParticleSystem>(true)) {
    EXPECT_FALSE(ps->looping) << ps->name();
    EXPECT_LE(LastParticleDeath(*ps), lifetime + 0.3f) << ps->name() << " is cut off while its particles still show";
  }

  // A few frames must pass before particles can be counted; the same six are added back when the
  // lifetime is measured.
  Frames(6);
  // The weak reference turns false once the object is destroyed, which is how the wait below sees
  // the end; go must not be used after that.
  Weak<GameObject> alive = go;
  ASSERT_TRUE(alive);
  EXPECT_GT(LiveParticles(go), 0) << "nothing to see";
  int frames = FramesUntil([&] { return !alive; }, 1200);
  EXPECT_LT(frames, 1200) << name << " never ends";
  EXPECT_NEAR((frames + 6) * FrameClock::kHeadlessFrameTime, lifetime, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectContentTest, ::testing::ValuesIn(EffectName::All),
                         [](const auto& i) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's test name, so spaces are replaced.
                           std::string n = i.param;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

TEST_F(EffectTest, EveryTemplateInTheEffectsFolderBuilds) {
  std::vector<std::string> all = Templates::ListFolder("Prefabs/Effects");
  // One more than the named effects, for the manager's own template in the same folder.
  ASSERT_GE(all.size(), EffectName::All.size() + 1);
  for (const std::string& path : all) {
    GameObject* go = nullptr;
    // If building throws, go stays null and the clock check is skipped, so the loop still reaches
    // the remaining templates.
    EXPECT_NO_THROW(go = Templates::Instantiate(scene, path)) << path;
    if (go && path != "Prefabs/Effects/EffectManager") {
      EXPECT_NE(go->GetComponent<EffectUtil>(), nullptr) << path << " has no clock";
    }
  }
  Frames(3);
}

}  // namespace
}  // namespace tr::test
