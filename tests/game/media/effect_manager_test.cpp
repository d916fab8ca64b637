// EffectManager and EffectUtil: copies placed by name at positions and on objects, names that
// have no template, lists with broken entries, effect lifetimes, and the lucky box pick effect
// following the player through its three phases.
#include "tests/game/media/effect_fixture.h"

namespace tr::test {
namespace {

// A short burst that lives `duration` seconds; its particles outlive it.
std::string Burst(const std::string& name, bool autoDestroy, float duration) {
  // The burst puts out its five particles at time 0 and nothing afterwards, since the rate is 0.
  // Each lives 1 s, so with a duration of 0.26 they are still there when the effect's own time is
  // up, which lets the tests tell a stopped system from an empty one. The number goes in through
  // to_string, so 0.26 is written as 0.260000, and the key names must match what the component
  // reads.
  return R"({ "name": ")" + name + R"(", "components": [
    { "type": "EffectUtil", "auto_to_destory": )" + (autoDestroy ? "true" : "false") +
         R"(, "duraiontion": )" + std::to_string(duration) + R"( },
    { "type": "ParticleSystem", "looping": false, "duration": 0.1, "rateOverTime": 0,
      "bursts": [ { "time": 0, "count": 5 } ], "startLifetime": [1, 1], "startSpeed": [0, 0] } ] })";
}

// Gives each test a manager that already knows three effects: Spark removes itself after 0.26 s,
// Kept stays in the scene after the same time, and Dust 1 comes from a file with a different name.
class EffectManagerTest : public EffectTemplateTest {
 protected:
  void SetUp() override {
    // The base has to run first, because it creates the folder that Effect() writes into and
    // points the asset path at it. The three files are written while the arguments are evaluated,
    // so they exist before MakeManager wakes the manager.
    EffectTemplateTest::SetUp();
    manager = MakeManager({Effect("Spark", Burst("Spark", true, 0.26f)), Effect("Kept", Burst("Kept", false, 0.26f)),
                           Effect("Dust_1", Burst("Dust 1", true, 1))});
  }
  EffectManager* manager = nullptr;
};

TEST_F(EffectManagerTest, PlacesANewCopyAtAWorldPositionEvenBeforeTheFirstFrame) {
  EffectUtil* a = manager->CreateEffectToPos("Spark", {1, 2, 3});
  EffectUtil* b = manager->CreateEffectToPos("Spark", {-4, 0, 9});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->gameObject(), b->gameObject());
  EXPECT_EQ(a->gameObject()->name, "Spark");
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(a->transform()->position(), Vec3(1, 2, 3));
  EXPECT_EQ(b->transform()->position(), Vec3(-4, 0, 9));
  // The positions above are checked with no frame run at all. The burst needs this one frame to
  // fire.
  Frame();
  EXPECT_EQ(a->particle()->particleCount(), 5) << "the copy plays on its own";
}

TEST_F(EffectManagerTest, PlacesACopyUnderAnObjectThatItThenMovesWith) {
  GameObject* car = scene.CreateObject("Car");
  car->transform()->SetPosition({10, 0, 0});
  car->transform()->SetEulerAngles({0, 90, 0});
  EffectUtil* fx = manager->CreateEffectInObject("Spark", car->transform(), {0, 0, 2});
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform()->parent(), car->transform());
  // The offset is kept in the car's space and can be compared exactly. The world position goes
  // through a rotation, hence the small tolerance on it.
  EXPECT_EQ(fx->transform()->localPosition(), Vec3(0, 0, 2));
  // A quarter turn about +y takes +z to +x.
  EXPECT_NEAR(glm::distance(fx->transform()->position(), Vec3(12, 0, 0)), 0, 1e-4f);
  // Only the car moves here. Its turn is unchanged, so the offset still adds 2 to x: 10 + 2 = 12,
  // with the new z of 50.
  car->transform()->SetPosition({10, 0, 50});
  EXPECT_NEAR(glm::distance(fx->transform()->position(), Vec3(12, 0, 50)), 0, 1e-4f);
}

// The file Dust_1.json holds an object called "Dust 1", and only the latter finds it.
TEST_F(EffectManagerTest, NamesAreTheTemplatesObjectNamesNotTheirFileNames) {
  EXPECT_NE(manager->CreateEffectToPos("Dust 1", {0, 0, 0}), nullptr);
  EXPECT_EQ(manager->CreateEffectToPos("Dust_1", {0, 0, 0}), nullptr);
}

TEST_F(EffectManagerTest, AnUnknownNameWritesADebugLineAndPlacesNothing) {
  EffectLogCapture log;
  // Counting the objects shows that a failed call leaves no half-made copy behind, which the null
  // result alone would not tell.
  size_t before = scene.ObjectCount();
  EXPECT_EQ(manager->CreateEffectToPos("Nope", {0, 0, 0}), nullptr);
  EXPECT_EQ(manager->CreateEffectInObject("Nope", nullptr, {0, 0, 0}), nullptr);
  EXPECT_EQ(scene.ObjectCount(), before);
  EXPECT_TRUE(log.Has("Nopeis not exits"));
}

TEST_F(EffectTemplateTest, BrokenEntriesAreLeftOutWithAnErrorAndTheRestStillWork) {
  EffectLogCapture log;
  // Five entries, one usable: Bad is cut off in the middle of its JSON, Missing has no file, Twin
  // is a second file whose object is also called Good, and the last path is empty. The log capture
  // has to exist before this call, because the manager reads its list as soon as it is activated.
  EffectManager* m = MakeManager({Effect("Bad", R"({ "name": "Bad", "components": [ { "type": "EffectUtil", )"),
                                  "Prefabs/Effects/Missing", Effect("Good", Burst("Good", true, 1)),
                                  Effect("Twin", Burst("Good", true, 7)), ""});
  EXPECT_EQ(m->registry().size(), 1u);
  EXPECT_TRUE(log.Has("Prefabs/Effects/Bad"));
  EXPECT_TRUE(log.Has("Bad.json"));
  EXPECT_TRUE(log.Has("Prefabs/Effects/Missing"));
  EXPECT_TRUE(log.Has("'Good'")) << "a taken name is reported";
  EffectUtil* good = m->CreateEffectToPos("Good", {0, 0, 0});
  ASSERT_NE(good, nullptr);
  // Good.json says 1 s and Twin.json says 7 s, so the duration shows which of the two was kept.
  EXPECT_FLOAT_EQ(good->duraiontion, 1) << "the first template of a name stays";
  EXPECT_EQ(m->CreateEffectToPos("Bad", {0, 0, 0}), nullptr);
}

TEST_F(EffectTemplateTest, ATemplateThatTurnsBadAfterListingFailsWithAnErrorNotACrash) {
  // Listed and read while fine; the field error only shows when a copy is built.
  EffectManager* m = MakeManager({Effect("Odd", R"({ "name": "Odd", "components": [
      { "type": "EffectUtil", "duraiontion": "long" } ] })")});
  // Capturing starts after the manager has read its list, so the line found below can only come
  // from the attempt to build the copy.
  EffectLogCapture log;
  EXPECT_EQ(m->CreateEffectToPos("Odd", {0, 0, 0}), nullptr);
  EXPECT_TRUE(log.Has("duraiontion"));
  // The scene must still get through a frame after the failed build.
  Frame();
}

// --- EffectUtil ---------------------------------------------------------------------------------

TEST_F(EffectManagerTest, AnEffectIsRemovedOnTheFirstFramePastItsTime) {
  // A weak handle is used because the object is destroyed during the test; it turns false then,
  // where a plain pointer would dangle. The effect lasts 0.26 s, which lies between frame 15 (0.25
  // s) and frame 16 (0.267 s).
  Weak<GameObject> fx = manager->CreateEffectToPos("Spark", {0, 0, 0})->gameObject();
  Frames(15);  // 0.25 s
  ASSERT_TRUE(fx);
  EXPECT_TRUE(fx->GetComponent<EffectUtil>()->particle()->isPlaying());
  Frame();  // 0.267 s
  EXPECT_FALSE(fx);
}

TEST_F(EffectManagerTest, AKeptEffectStaysStoppedAfterItsTimeAndPlayStartsItAgain) {
  EffectUtil* fx = manager->CreateEffectToPos("Kept", {0, 0, 0});
  ParticleSystem* ps = fx->particle();
  // Sixteen frames are 0.267 s, the first frame past 0.26 s.
  Frames(16);
  ASSERT_TRUE(Weak<GameObject>(fx->gameObject()));
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  EXPECT_TRUE(fx->isTimeUp());
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 5) << "stopping lets the particles live out their time";
  // By now 46 frames, about 0.77 s, have passed. That is long enough to show that the system does
  // not restart by itself, yet short of the particles' 1 s, so the first five still count below.
  Frames(30);
  EXPECT_TRUE(ps->isStopped());

  fx->Play();
  EXPECT_FLOAT_EQ(fx->timer, 0);
  EXPECT_TRUE(ps->isPlaying());
  Frame();
  // Five old particles plus five new ones; Play does not clear those still alive.
  EXPECT_EQ(ps->particleCount(), 10) << "the burst fires again from the start";
  // With the frame above this makes 15 since Play, or 0.25 s, so the effect still runs. The next
  // frame ends it, which shows that the full time is counted anew.
  Frames(14);
  EXPECT_TRUE(ps->isPlaying());
  Frame();
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(EffectManagerTest, PlayShowsAHiddenEffectAndRestartsARunningOne) {
  EffectUtil* fx = manager->CreateEffectToPos("Kept", {0, 0, 0});
  // Three frames move the system's time away from 0, so the check for 0 below proves a restart. No
  // frame runs between Play and that check.
  Frames(3);
  fx->gameObject()->SetActive(false);
  fx->Play();
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  EXPECT_TRUE(fx->particle()->isPlaying());
  EXPECT_FLOAT_EQ(fx->particle()->time(), 0) << "a running system starts over";
}

TEST_F(EffectManagerTest, StopEndsTheEffectAtOnce) {
  EffectUtil* kept = manager->CreateEffectToPos("Kept", {0, 0, 0});
  Weak<GameObject> gone = manager->CreateEffectToPos("Spark", {0, 0, 0})->gameObject();
  // One frame is far from the 0.26 s, so what follows is the work of Stop and not of the timer.
  Frame();
  kept->Stop();
  gone->GetComponent<EffectUtil>()->Stop();
  EXPECT_TRUE(kept->isTimeUp());
  EXPECT_TRUE(kept->particle()->isStopped());
  Frame();
  EXPECT_FALSE(gone) << "a removable effect goes on the next frame";
  EXPECT_TRUE(kept->particle()->isStopped());
}

// --- LuckyBoxPickEffect ---------------------------------------------------------------------------

// Grow 0.11 s (7 frames), wait 0.21 s (13 frames), shrink 0.16 s (10 frames).
const char* kLuckyBox = R"({ "name": "Box", "components": [
  { "type": "LuckyBoxPickEffect", "bigTime": 0.11, "waitTime": 0.21, "smallTime": 0.16,
    "fromScale": [0.1, 0.1, 0.1], "toScale": [2, 2, 2], "distToPlayer": [9, 9, 9] },
  { "type": "ParticleSystem", "rateOverTime": 0 } ] })";

// The label becomes the last part of the generated test name, so it may hold only letters, digits
// and underscores.
struct PickCase {
  const char* label;
  bool withPlayer;
};

class LuckyBoxPickTest : public EffectTemplateTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(LuckyBoxPickTest, GrowsWaitsAndShrinksThenRemovesItself) {
  const bool withPlayer = GetParam().withPlayer;
  GameObject* car = scene.CreateObject("Car");
  // The template sets distToPlayer to (9, 9, 9). Follow replaces it with this offset, so the two
  // cases end with different values.
  const Vec3 label(0, 2.5f, -0.5f);
  EffectManager* m = MakeManager({Effect("Box", kLuckyBox)});
  auto* fx = dynamic_cast<LuckyBoxPickEffect*>(m->CreateEffectToPos("Box", {3, 0, 40}));
  ASSERT_NE(fx, nullptr);
  if (withPlayer) fx->Follow(*car, label);  // as the car that picked the box does
  Weak<GameObject> alive = fx->gameObject();

  std::vector<int> phases;
  // Each phase counts its own time from zero and ends on the first frame past it. Run together,
  // 0.48 s would be over at frame 29 (0.483 s); phase by phase it takes 7 + 13 + 10 = 30 frames,
  // so the effect must still be alive at 29.
  for (int frame = 1; frame <= 29; ++frame) {
    // The car moves before the frame runs, so the effect has to pick up its new position within
    // that same frame.
    car->transform()->SetPosition({0, 0, float(frame)});
    Frame();
    ASSERT_TRUE(alive) << "frame " << frame;
    EXPECT_TRUE(fx->isPlaying);
    phases.push_back(fx->phase);
    Vec3 expected = withPlayer ? Vec3(0, 0, float(frame)) + label : Vec3(3, 0, 40);
    EXPECT_NEAR(glm::distance(fx->transform()->position(), expected), 0, 1e-4f) << "frame " << frame;
    float s = fx->transform()->localScale().x;
    // Three frames are 0.05 s of the 0.11 s, so the scale is 0.1 + 1.9 * 0.4545, about 0.96.
    if (frame == 3) { EXPECT_NEAR(s, 0.1f + 1.9f * (3 / 60.0f) / 0.11f, 1e-3f); }
    if (frame > 7 && frame <= 20) { EXPECT_FLOAT_EQ(s, 2) << "full size while waiting, frame " << frame; }
    // Shrinking counts from frame 20, so frame 25 is five frames in: 2 - 1.9 * 0.0833 / 0.16,
    // about 1.01.
    if (frame == 25) { EXPECT_NEAR(s, 2 - 1.9f * (5 / 60.0f) / 0.16f, 1e-3f); }
  }
  EXPECT_EQ(fx->distToPlayer, withPlayer ? label : Vec3(9, 9, 9));
  std::vector<int> expected;
  // The phase is read after the frame, and the frame that ends a phase already shows the next one.
  // Growing takes 7 frames but is seen in 6, and the shrink phase is first seen at frame 20, still
  // at full size.
  expected.insert(expected.end(), 6, LuckyBoxPickEffect::kGrow);
  expected.insert(expected.end(), 13, LuckyBoxPickEffect::kWait);
  expected.insert(expected.end(), 10, LuckyBoxPickEffect::kShrink);
  EXPECT_EQ(phases, expected);
  Frame();
  EXPECT_FALSE(alive) << "gone after 30 frames, the first past 0.11 + 0.21 + 0.16 s phase by phase";
}

INSTANTIATE_TEST_SUITE_P(Effects, LuckyBoxPickTest,
                         ::testing::Values(PickCase{"FollowsThePlayer", true}, PickCase{"NoPlayerStaysPut", false}),
                         [](const auto& i) { return std::string(i.param.label); });

}  // namespace
}  // namespace tr::test
