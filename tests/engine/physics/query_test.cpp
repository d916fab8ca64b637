// Queries: rays and box overlaps see exactly the colliders of the masked layers, never triggers
// unless asked; closest points; the layer collision matrix.
#include "tests/engine/physics/physics_test_scene.h"

#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <array>
#include <random>

namespace tr::test {
namespace {

// Four slabs stacked along y at x = 0, one per layer, and a trigger slab among them.
class Queries : public PhysicsTestScene {
 protected:
  // The base SetUp has to come first, since MakeBox creates its objects in the loaded scene. Each
  // slab is 0.5 thick, so the tops lie at y 0.25, 2.25, 4.25, 6.25 and 8.25 from Road up to Other;
  // the expected distances below follow from these.
  void SetUp() override {
    PhysicsTestScene::SetUp();
    road = MakeBox("Road", {0, 0, 0}, {4, 0.5f, 4}, 9);
    ramp = MakeBox("Ramp", {0, 2, 0}, {4, 0.5f, 4}, 11);
    wall = MakeBox("Wall", {0, 4, 0}, {4, 0.5f, 4}, 13);
    coin = MakeBox("Coin", {0, 6, 0}, {4, 0.5f, 4}, 9, 0, true);
    other = MakeBox("Other", {0, 8, 0}, {4, 0.5f, 4}, 0);
  }
  // Sorted, so that overlap results are compared as a set and the tests do not depend on the order
  // in which colliders are found.
  std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Left in the order given, unlike the overload for colliders, because the order of the hits is
  // itself under test.
  std::vector<std::string> Names(const std::vector<RaycastHit>& hs) {
    std::vector<std::string> out;
    for (auto& h : hs) out.push_back(h.collider->gameObject()->name);
    return out;
  }
  GameObject *road, *ramp, *wall, *coin, *other;
};

// One mask and what it must find among the slabs. Bit n of the mask admits layer n, so 2560 = 512
// + 2048 admits layers 9 and 11.
struct MaskCase {
  int mask;
  std::vector<std::string> overlap;  // sorted
  std::string nearestFromAbove;      // first hit of a ray cast down from y 20
};

class MaskedQueries : public Queries, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskedQueries, FindExactlyTheMaskedLayersAndNoTriggers) {
  const MaskCase& c = GetParam();
  // The extents are half sizes: the box runs from y -6 to 14 and so touches all five slabs, which
  // leaves only the mask and the trigger flag to decide what is found.
  auto found = Physics::OverlapBox({0, 4, 0}, {1, 10, 1}, Quat(1, 0, 0, 0), c.mask);
  EXPECT_EQ(Names(found), c.overlap);
  EXPECT_EQ(Physics::CheckBox({0, 4, 0}, {1, 10, 1}, Quat(1, 0, 0, 0), c.mask), !c.overlap.empty());
  RaycastHit hit;
  bool any = Physics::Raycast({0, 20, 0}, {0, -1, 0}, 100, c.mask, hit);
  EXPECT_EQ(any ? hit.collider->gameObject()->name : "", c.nearestFromAbove);
  // The yes-or-no ray stops at its first accepted hit; the answer must not change.
  EXPECT_EQ(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 100, c.mask), any);
  // The same line walked from below meets the same slabs, so the yes or no must agree with the ray
  // from above, even though another slab may be the first one met.
  EXPECT_EQ(Physics::Raycast({0, -20, 0}, {0, 1, 0}, 100, c.mask), any);
}

// Coin shares layer 9 with Road, so the rows that admit layer 9 also check that the trigger stays
// out. The 1 << 20 row names a layer no slab uses and expects an empty result.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskedQueries,
    ::testing::Values(MaskCase{2560, {"Ramp", "Road"}, "Ramp"},  // ground: layers 9 and 11
                      MaskCase{35328, {"Ramp", "Road"}, "Ramp"},  // track: 9, 11, 15
                      MaskCase{2048, {"Ramp"}, "Ramp"},           // jump ramps
                      MaskCase{8192, {"Wall"}, "Wall"},           // walls
                      MaskCase{512, {"Road"}, "Road"},            // the coin's layer too, but a trigger
                      MaskCase{1 << 20, {}, ""},
                      MaskCase{Physics::kAllLayers, {"Other", "Ramp", "Road", "Wall"}, "Other"}));

TEST_F(Queries, TriggersAreSeenOnlyWhenAsked) {
  // Mask 512 is layer 9 alone, which holds the solid Road and the trigger Coin. With Collide both
  // are found, and the ray below meets Coin's top at 6.25 long before Road's at 0.25.
  auto all = Physics::OverlapBox({0, 4, 0}, {1, 10, 1}, Quat(1, 0, 0, 0), 512, QueryTriggerInteraction::Collide);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"Coin", "Road"}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 100, 512, hit, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject(), coin);
  // The flag counts only for calls that leave the interaction at its default. The first check
  // names none and now finds Coin; the second passes Ignore, which wins over the flag. TearDown
  // clears the flag again.
  Physics::queriesHitTriggers = true;  // what UseGlobal follows
  EXPECT_TRUE(Physics::CheckBox({0, 6, 0}, Vec3(0.1f), Quat(1, 0, 0, 0), 512));
  EXPECT_FALSE(Physics::CheckBox({0, 6, 0}, Vec3(0.1f), Quat(1, 0, 0, 0), 512, QueryTriggerInteraction::Ignore));
}

TEST_F(Queries, RayReportsPointNormalDistanceAndCollider) {
  RaycastHit hit;
  // The direction has length 2 on purpose: the distance must still come out in world units, 20 -
  // 8.25 = 11.75, and not in multiples of the vector. The later ray of length 11 ends 0.75 short
  // of the same face.
  ASSERT_TRUE(Physics::Raycast({1, 20, 0.5f}, {0, -2, 0}, 100, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject(), other);
  EXPECT_NEAR(hit.distance, 20 - 8.25f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.point, Vec3(1, 8.25f, 0.5f)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, Vec3(0, 1, 0)), 0, 1e-4f);
  EXPECT_EQ(hit.transform(), other->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);
  // Too short, and from inside a collider, nothing is hit.
  EXPECT_FALSE(Physics::Raycast({1, 20, 0.5f}, {0, -1, 0}, 11, Physics::kAllLayers));
  // Starts at the centre of Other, which fills y 7.75 to 8.25. Mask 1 admits layer 0 only, so no
  // other slab could be hit in its place.
  EXPECT_FALSE(Physics::Raycast({0, 8, 0}, {1, 0, 0}, 100, 1));
}

TEST_F(Queries, RayOnARotatedBoxTakesItsFaceNormal) {
  // Placed at x 20 and on a layer of its own, clear of the stack.
  GameObject* tilted = MakeBox("Tilted", {20, 0, 0}, {4, 1, 4}, 5);
  tilted->transform()->SetRotation(quat::Euler(0, 0, 30));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, 100, 1 << 5, hit));
  Vec3 up = tilted->transform()->up();
  EXPECT_NEAR(glm::distance(hit.normal, up), 0, 1e-3f);
  // The ray goes down through the slab's centre. The top face lies 0.5 from the centre along its
  // normal, which leans 30 degrees, so measured vertically it is 0.5 / cos 30, about 0.577.
  EXPECT_NEAR(hit.point.y, 0.5f / std::cos(30 * kDeg2Rad), 1e-3f);
}

// The expected distances are 11.75, 15.75, 17.75 and 19.75. The gap between the first two is where
// Coin would be, left out as a trigger. The strict comparison also rules out a collider being
// listed twice.
TEST_F(Queries, RaycastAllListsEveryHitNearestFirst) {
  auto hits = Physics::RaycastAll({0, 20, 0}, {0, -1, 0}, 100, Physics::kAllLayers);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Other", "Wall", "Ramp", "Road"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

// The car's box fills y 0.5 to 1.5 and the probe, 0.7 below its centre, y 0.2 to 0.4. A ray from
// above for layer 15 therefore has to pass through the car's own box, part of the same body, and
// go on to the probe.
TEST_F(Queries, CompoundChildrenAreJudgedByTheirOwnLayer) {
  GameObject* car = MakeBox("Car", {10, 1, 0}, {2, 1, 4}, 8, 100);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* probe = MakeBox("Probe", {0, 0, 0}, {2, 0.2f, 4}, 15);
  probe->transform()->SetParent(car->transform(), false);
  probe->transform()->SetLocalPosition({0, -0.7f, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, 100, 1 << 15, hit));
  EXPECT_EQ(hit.collider->gameObject(), probe);
  // The probe has no Rigidbody of its own, as MakeBox adds none for mass 0; the hit names the one
  // on its parent.
  EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
  ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, 100, 1 << 8, hit));
  EXPECT_EQ(hit.collider->gameObject(), car);
  // This thin box covers y 0.25 to 0.35, inside the probe and below the car's lower face at 0.5,
  // so layer 15 finds one collider and layer 8 none.
  EXPECT_EQ(Names(Physics::OverlapBox({10, 0.3f, 0}, {0.5f, 0.05f, 0.5f}, Quat(1, 0, 0, 0), 1 << 15)),
            (std::vector<std::string>{"Probe"}));
  EXPECT_TRUE(Physics::OverlapBox({10, 0.3f, 0}, {0.5f, 0.05f, 0.5f}, Quat(1, 0, 0, 0), 1 << 8).empty());
}

TEST_F(Queries, RotatedProbeBoxFollowsItsOrientation) {
  // A long thin box, turned 90 degrees about y, reaches the road only when turned.
  MakeBox("Post", {3, 0, 0}, {0.2f, 0.2f, 0.2f}, 3);
  // Unturned, the box covers x -0.1 to 0.1 while the post starts at x 2.9. Turned, its half length
  // of 4 lies along x and covers the post.
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {0.1f, 0.1f, 4}, Quat(1, 0, 0, 0), 1 << 3));
  EXPECT_TRUE(Physics::CheckBox({0, 0, 0}, {0.1f, 0.1f, 4}, quat::Euler(0, 90, 0), 1 << 3));
}

TEST_F(Queries, DisabledAndInactiveCollidersAreNotFound) {
  // There is no Step between these changes and the queries: switching a collider off or on has to
  // show at once. Mask 8192 is layer 13, Wall's alone.
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::CheckBox({0, 4, 0}, Vec3(0.5f), Quat(1, 0, 0, 0), 8192));
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::CheckBox({0, 4, 0}, Vec3(0.5f), Quat(1, 0, 0, 0), 8192));
  wall->SetActive(false);
  // With Wall active this ray would meet its top at 4.25 after only 0.25, so a miss can come only
  // from the object being inactive.
  EXPECT_FALSE(Physics::Raycast({0, 4.5f, 0}, {0, -1, 0}, 1, 8192));
}

TEST_F(Queries, StaticColliderMovedByCodeIsFoundAtItsNewPlaceAfterTheStep) {
  // Coin has no Rigidbody, so no simulated motion carries it; the step itself has to notice the
  // changed transform. Both the old place and the new one are checked, so that no stale copy stays
  // behind.
  coin->transform()->SetPosition({-9999, -9999, -9999});
  Step();
  EXPECT_FALSE(Physics::CheckBox({0, 6, 0}, Vec3(1), Quat(1, 0, 0, 0), 512, QueryTriggerInteraction::Collide));
  EXPECT_TRUE(Physics::CheckBox({-9999, -9999, -9999}, Vec3(1), Quat(1, 0, 0, 0), 512,
                                QueryTriggerInteraction::Collide));
}

// Box colliders are answered by exact box routines; the same box as a convex hull goes through
// Bullet's general ones. Rays and probe boxes from everywhere around a turned, stretched box must
// get the same answers from both (probes that only graze it, where the general routine's
// tolerance decides, are left out).
TEST_F(PhysicsTestScene, BoxQueriesAgreeWithTheSameBoxAsAHull) {
  const Vec3 at(30, 2, -5), size(3, 1, 7);
  const Quat turn = quat::Euler(20, 35, -15);
  GameObject* box = MakeBox("Box", at, size, 5);
  box->transform()->SetRotation(turn);
  // The hull as big as the box on layer 6, and a little smaller and bigger on 7 and 8.
  for (int layer : {6, 7, 8}) {
    GameObject* hull = scene().CreateObject("Hull");
    hull->layer = layer;
    hull->transform()->SetPositionAndRotation(at, turn);
    auto* convex = hull->AddComponent<ConvexCollider>();
    // Layer 7 shrinks the hull by 4 % and layer 8 grows it by 4 %. The pair brackets the true
    // surface and serves below to recognise rays that only graze it.
    const float scale = layer == 6 ? 1 : layer == 7 ? 0.96f : 1.04f;
    // The three low bits of i choose the sign on each axis, which gives all eight corners: i = 5
    // is binary 101, so +x, -y, +z. The points are in the hull's own frame, since the object
    // carries the rotation.
    for (int i = 0; i < 8; ++i)
      convex->points.push_back(0.5f * scale * size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
  }
  Step();
  // A fixed seed repeats the same cases on every run, so the number printed with a failure is
  // enough to find the ray or probe again.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  // Drawn one by one: the order in which a call's arguments are worked out differs between GCC
  // and clang, and the rays must not. z first, the order GCC has always drawn them in.
  auto around = [&](float reach) {
    const float z = u(rng), y = u(rng), x = u(rng);
    return at + reach * Vec3(x, y, z);
  };
  int rays = 0, hits = 0;
  for (int i = 0; i < 400; ++i) {
    // Starts within 12 of the box's centre on each axis and aims within 3 of it. The half sizes
    // are 1.5, 0.5 and 3.5, so many rays miss, and both answers turn up.
    const Vec3 from = around(12), dir = around(3) - from;
    RaycastHit a, b;
    const bool onBox = Physics::Raycast(from, dir, 40, 1 << 5, a), onHull = Physics::Raycast(from, dir, 40, 1 << 6, b);
    // If the smaller and the bigger hull disagree, the ray passes close to the outline and is not
    // counted. Otherwise the real box has to give a clear answer.
    if (Physics::Raycast(from, dir, 40, 1 << 7) != Physics::Raycast(from, dir, 40, 1 << 8)) continue;
    ++rays;
    ASSERT_EQ(onBox, onHull) << "ray " << i;
    if (!onBox) continue;
    ++hits;
    // The hull is fattened by its small margin, more so where the ray comes in at a slant.
    EXPECT_LE(a.distance, b.distance + 0.1f) << "ray " << i;
    // A fattened hull is met no later than the box, so apart from rounding the box's distance may
    // not be the shorter one.
    EXPECT_GE(a.distance, b.distance - 1e-3f) << "ray " << i;
    // Exactly on a face of the box, with that face's outward normal.
    const Vec3 local = glm::inverse(turn) * (a.point - at), n = glm::inverse(turn) * a.normal, half = 0.5f * size;
    // The axis with the largest normal component, in the box's frame, names the face that was hit.
    int face = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(n[k]) > std::fabs(n[face])) face = k;
    EXPECT_NEAR(std::fabs(n[face]), 1, 1e-4f) << "ray " << i;
    // The normal's component is +1 or -1 here, so the product is the signed plane of that face: a
    // hit on the -x side has to lie at local x = 1.5 * -1 = -1.5.
    EXPECT_NEAR(local[face], half[face] * n[face], 1e-3f) << "ray " << i;
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(local[k]), half[k] + 1e-3f) << "ray " << i;
    // The normal must point against the ray, which shows that this is the face where it enters and
    // not the one where it leaves.
    EXPECT_LT(glm::dot(a.normal, dir), 0) << "ray " << i;
  }
  int overlaps = 0, compared = 0;
  for (int i = 0; i < 400; ++i) {
    // With u between -1 and 1 the half sizes run from 0.5 to 1.5, 0.3 to 0.7 and 0 to 2, a mix of
    // flat and long probes near the box.
    const Vec3 c = around(4), half(0.5f + 0.5f * (u(rng) + 1), 0.3f + 0.2f * (u(rng) + 1), 1 + u(rng));
    const Quat q = quat::Euler(180 * u(rng), 180 * u(rng), 180 * u(rng));
    // The same bracketing as for the rays, but here the probe is scaled by 2 % each way and the
    // hull stays as it is. Where both agree, grown is the expected answer for the unscaled probe.
    const bool grown = Physics::CheckBox(c, half * 1.02f, q, 1 << 6), shrunk = Physics::CheckBox(c, half * 0.98f, q, 1 << 6);
    if (grown != shrunk) continue;
    ++compared;
    overlaps += grown;
    EXPECT_EQ(Physics::CheckBox(c, half, q, 1 << 5), grown) << "probe " << i;
    // Layer 5 holds just the one box, so the list has one entry or none and must agree with
    // CheckBox.
    EXPECT_EQ(Physics::OverlapBox(c, half, q, 1 << 5).size(), grown ? 1u : 0u) << "probe " << i;
  }
  // Both kinds of answer were put to the test.
  EXPECT_GT(hits, rays / 5);
  EXPECT_LT(hits, rays);
  // Between a fifth and four fifths of the probes have to overlap; otherwise a routine that gave
  // one constant answer could nearly pass.
  EXPECT_GT(overlaps, compared / 5);
  EXPECT_LT(overlaps, compared * 4 / 5);
}

// The query index must find what Bullet's own tree walk finds: the same hit, the same distance,
// the same colliders, for short and long rays and probes, before and after bodies move, statics
// move, leave and join.
TEST_F(PhysicsTestScene, IndexedQueriesAnswerAsTheBroadPhaseDoes) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0, 1);
  auto in = [&](float a, float b) { return a + (b - a) * u(rng); };
  std::vector<GameObject*> statics;
  // Layers 9, 11 and 13 take turns, and every seventh box is a trigger, so each mask and trigger
  // setting below has something to accept and something to pass over.
  for (int i = 0; i < 90; ++i) {
    const int layer = std::array{9, 11, 13}[i % 3];
    GameObject* b = MakeBox("Static", {in(-60, 60), in(-2, 4), in(-20, 300)}, {in(0.5f, 6), in(0.3f, 3), in(0.5f, 8)},
                            layer, 0, i % 7 == 0);
    b->transform()->SetRotation(quat::Euler(in(-30, 30), in(-180, 180), in(-30, 30)));
    statics.push_back(b);
  }
  for (int i = 0; i < 6; ++i) {
    GameObject* w = scene().CreateObject("Wedge");
    w->layer = 11;
    w->transform()->SetPosition({in(-40, 40), 0, in(0, 280)});
    w->transform()->SetLocalScale({4, 1.5f, 6});
    w->AddComponent<ConvexCollider>()->mesh = "wedge";
  }
  for (int i = 0; i < 12; ++i) {
    GameObject* c = scene().CreateObject("Coin");
    c->layer = 9;
    c->transform()->SetPosition({in(-20, 20), 1, in(0, 280)});
    c->AddComponent<SphereCollider>()->isTrigger = true;
  }
  MakeBox("Floor", {0, -3, 140}, {400, 1, 400}, 9);  // wider than the grid's cells take
  std::vector<GameObject*> bodies;
  // Each body carries a trigger child bigger than itself on the same layer. A query that ignores
  // triggers has to pass through the child and still find the body inside.
  for (int i = 0; i < 5; ++i) {
    GameObject* b = MakeBox("Body", {in(-30, 30), 6, in(0, 280)}, {2, 1, 4}, 9, 10);
    GameObject* probe = MakeBox("Probe", Vec3(0), {3, 2, 5}, 9, 0, true);
    probe->transform()->SetParent(b->transform(), false);
    bodies.push_back(b);
  }
  bodies.push_back(Load("car", {5, 2, 50}));
  Step(20);

  int hits = 0, found = 0;
  // Puts each question to the world twice, with the index on and then off, and expects equal
  // answers. No step runs in between, so a difference can come only from the index. All random
  // values are drawn before the first of the two.
  auto compare = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int i = 0; i < 500; ++i) {
      // Most rays are aimed at something from a few metres off, the rest go anywhere.
      const std::vector<GameObject*>& near = i % 3 ? statics : bodies;
      const Vec3 target = near[size_t(rng() % near.size())]->transform()->position();
      // The remainders by 3, 4 and 5 choose target, aim and length. These numbers share no factor,
      // so any 60 rays in a row go through every combination of them.
      const bool aimed = i % 4 != 3;
      const Vec3 from = aimed ? target + Vec3(in(-4, 4), in(-2, 4), in(-4, 4)) : Vec3(in(-70, 70), in(-4, 8), in(-30, 310));
      const Vec3 dir = aimed ? target - from + Vec3(in(-1, 1), in(-1, 1), in(-1, 1)) : Vec3(in(-1, 1), in(-1, 1), in(-1, 1));
      const float length = i % 5 == 0 ? in(50, 400) : in(0.3f, 6);
      const int mask = i % 4 == 0 ? Physics::kAllLayers : 1 << std::array{9, 11, 13}[i % 3];
      const auto q = i % 2 ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
      RaycastHit a, b;
      // Three forms are asked: nearest hit, all hits, and, with a null hit, the bare yes or no,
      // which must agree with the nearest-hit form in either mode.
      world().UseQueryIndex(true);
      const bool metA = world().Raycast(from, dir, length, mask, &a, q);
      const auto allA = world().RaycastAll(from, dir, length, mask, q);
      const bool anyA = world().Raycast(from, dir, length, mask, nullptr, q);
      world().UseQueryIndex(false);
      const bool metB = world().Raycast(from, dir, length, mask, &b, q);
      const auto allB = world().RaycastAll(from, dir, length, mask, q);
      const bool anyB = world().Raycast(from, dir, length, mask, nullptr, q);
      // ASSERT leaves only this lambda, not the test, so the later rounds still run. Here it keeps
      // the code below from reading a hit that just one side has.
      ASSERT_EQ(metA, metB) << "ray " << i;
      EXPECT_EQ(anyA, metA) << "ray " << i;
      EXPECT_EQ(anyB, metB) << "ray " << i;
      // The sizes must match before the loop, which indexes both lists with k. Pairing them entry
      // by entry compares their order as well.
      ASSERT_EQ(allA.size(), allB.size()) << "ray " << i;
      for (size_t k = 0; k < allA.size(); ++k) {
        EXPECT_FLOAT_EQ(allA[k].distance, allB[k].distance) << "ray " << i;
        EXPECT_EQ(allA[k].collider, allB[k].collider) << "ray " << i;
      }
      if (!metA) continue;
      ++hits;
      EXPECT_EQ(a.collider, b.collider) << "ray " << i;
      EXPECT_FLOAT_EQ(a.distance, b.distance) << "ray " << i;
      EXPECT_EQ(a.normal, b.normal) << "ray " << i;
    }
    for (int i = 0; i < 300; ++i) {
      const Vec3 c{in(-70, 70), in(-4, 8), in(-30, 310)};
      // Every tenth probe is a cube of half size 20 to 60, covering a large part of the scene; the
      // others are about the size of a single object.
      const Vec3 half = i % 10 == 0 ? Vec3(in(20, 60)) : Vec3(in(0.3f, 3), in(0.3f, 2), in(0.3f, 4));
      const Quat turn = quat::Euler(in(-90, 90), in(-180, 180), 0);
      const int mask = i % 3 == 0 ? Physics::kAllLayers : 1 << std::array{9, 11, 13}[i % 3];
      world().UseQueryIndex(true);
      const auto boxA = world().OverlapBox(c, half, turn, mask, QueryTriggerInteraction::Collide);
      const bool checkA = world().CheckBox(c, half, turn, mask);
      const auto ballA = world().OverlapSphere(c, half.y, mask, QueryTriggerInteraction::Collide);
      world().UseQueryIndex(false);
      const auto boxB = world().OverlapBox(c, half, turn, mask, QueryTriggerInteraction::Collide);
      const bool checkB = world().CheckBox(c, half, turn, mask);
      const auto ballB = world().OverlapSphere(c, half.y, mask, QueryTriggerInteraction::Collide);
      // These compare whole vectors, so the index has to return the same colliders in the same
      // order as the tree walk.
      EXPECT_EQ(boxA, boxB) << "probe " << i;
      EXPECT_EQ(checkA, checkB) << "probe " << i;
      EXPECT_EQ(ballA, ballB) << "probe " << i;
      found += int(boxA.size());
    }
  };
  compare("as built");
  // Bodies are set elsewhere by code, not carried there by their velocity, and ten statics shift
  // 40 along z. The steps then have to bring both into the index.
  for (GameObject* b : bodies) b->transform()->SetPosition(b->transform()->position() + Vec3(in(-5, 5), 1, in(-20, 20)));
  for (int i = 0; i < 10; ++i)
    statics[size_t(i)]->transform()->SetPosition(statics[size_t(i)]->transform()->position() + Vec3(0, 0, 40));
  Step(3);
  compare("after moves");
  for (int i = 0; i < 10; ++i) statics[size_t(i)]->transform()->SetPosition(Vec3(in(-60, 60), 0, in(0, 280)));
  // The inactive boxes stay in statics, so later rays are still aimed at the places they have
  // left.
  for (int i = 10; i < 20; ++i) statics[size_t(i)]->SetActive(false);
  Step(2);
  compare("after moving again and leaving");
  // 9 + 2 * (i % 3) gives layers 9, 11 and 13 in turn, the ones the masks ask for.
  for (int i = 0; i < 20; ++i) MakeBox("Late", {in(-60, 60), 0, in(0, 280)}, {6, 2, 6}, 9 + 2 * (i % 3));
  Step();
  compare("after joining");
  // The index passes over objects by their layers: a change of layer or of the trigger flag, on a
  // static and on a body's parts, before the step notices it and after.
  for (int i = 20; i < 30; ++i) statics[size_t(i)]->layer = 13;
  // None of 30 to 34 divides by 7, so these five were built solid and now become triggers.
  for (int i = 30; i < 35; ++i) statics[size_t(i)]->GetComponent<BoxCollider>()->isTrigger ^= true;
  // Takes bodies 0, 2 and 4 of the six; the loaded car, last in the list, keeps its layers.
  for (size_t i = 0; i + 1 < bodies.size(); i += 2)
    for (Collider* part : bodies[i]->GetComponentsInChildren<Collider>()) part->gameObject()->layer = 11;
  // Asked before any step has run since the changes: both ways must already agree then, and again
  // after the step.
  compare("layers changed, not yet synced");
  Step();
  compare("layers changed");
  // The comparison saw plenty of hits and overlaps, not only misses.
  EXPECT_GT(hits, 300);
  EXPECT_GT(found, 300);
}

TEST_F(Queries, QueriesWithoutAPhysicsWorldFindNothing) {
  // From here on scene() and world() must not be used, as they dereference what is gone. The
  // static Physics calls have to cope with a missing world and report a miss or an empty list.
  SceneManager::Unload();
  EXPECT_EQ(Physics::world(), nullptr);
  EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}));
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, Vec3(100)).empty());
}

// The first word of what selects the collider that Make builds; the rest only describes the case.
// A new row has to start with one of Make's kinds.
struct ClosestCase {
  const char* what;
  Vec3 query;
  Vec3 expected;
};

class ClosestPoints : public PhysicsTestScene, public ::testing::WithParamInterface<ClosestCase> {
 protected:
  // Puts one collider of the given kind at x 10. Whatever is not box, sphere or capsule becomes
  // the wedge, so a misspelt kind is not reported.
  Collider* Make(const std::string& kind) {
    GameObject* go = scene().CreateObject(kind);
    go->transform()->SetPosition({10, 0, 0});
    if (kind == "box") {
      go->transform()->SetRotation(quat::Euler(0, 90, 0));
      auto* b = go->AddComponent<BoxCollider>();
      b->size = {2, 2, 4};  // 4 long along its z, which points to world +x
      return b;
    }
    if (kind == "sphere") {
      go->transform()->SetLocalScale({2, 1, 1});
      return go->AddComponent<SphereCollider>();  // radius 0.5 x largest scale 2
    }
    if (kind == "capsule") return go->AddComponent<CapsuleCollider>();  // along y, ends at y +-1
    // The uneven scale makes the closest point depend on the scaled shape: worked out in the
    // unscaled frame, it would land elsewhere on the slope.
    go->transform()->SetLocalScale({8, 2, 8});
    auto* w = go->AddComponent<ConvexCollider>();
    w->mesh = "wedge";
    return w;
  }
};

TEST_P(ClosestPoints, OnOrInTheCollider) {
  std::string kind = GetParam().what;
  // Cuts at the first space, so "box above a corner" gives "box".
  kind = kind.substr(0, kind.find(' '));
  Collider* c = Make(kind);
  Vec3 p = c->ClosestPoint(GetParam().query);
  EXPECT_NEAR(glm::distance(p, GetParam().expected), 0, 2e-3f) << GetParam().what << " got " << p.x << " " << p.y
                                                               << " " << p.z;
}

// The turned box covers x 8 to 12 and -1 to 1 on y and z, so (15, 5, 5) clamps to (12, 1, 1). The
// wedge's slope is the plane y = z / 4, and the perpendicular from y 1, z 0 meets it at y 1/17, z
// 4/17. A query inside a collider gets its own point back.
INSTANTIATE_TEST_SUITE_P(
    Table, ClosestPoints,
    ::testing::Values(ClosestCase{"box beyond its long end", {20, 0, 0}, {12, 0, 0}},
                      ClosestCase{"box above a corner", {15, 5, 5}, {12, 1, 1}},
                      ClosestCase{"box inside", {10.5f, 0.2f, 0}, {10.5f, 0.2f, 0}},
                      ClosestCase{"sphere outside", {10, 3, 0}, {10, 1, 0}},
                      ClosestCase{"sphere inside", {10.2f, 0, 0}, {10.2f, 0, 0}},
                      ClosestCase{"capsule beside", {12, 0.5f, 0}, {10.5f, 0.5f, 0}},
                      ClosestCase{"capsule above", {10, 4, 0}, {10, 1, 0}},
                      ClosestCase{"wedge above the slope", {10, 1, 0}, {10, 1.0f / 17, 4.0f / 17}},
                      ClosestCase{"wedge inside", {10, -0.5f, 2}, {10, -0.5f, 2}}));

// --- queries and moving bodies ------------------------------------------------------------------

struct Recorded {
  // Where each crate ended, in the order of creation, so that index i means the same crate in both
  // runs.
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
};

class PileWithQueries : public PhysicsTestScene {
 protected:
  // Crates dropped onto a floor, near enough to knock into one another.
  std::vector<GameObject*> DropPile() {
    MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, 9);
    std::vector<GameObject*> crates;
    for (int i = 0; i < 12; ++i) {
      // Four layers of three: crate 4 starts at (0.2, 2.3, 0). Neighbours in a layer are about
      // 0.83 apart, less than their width of 1, so they overlap and push each other from the
      // start. Such a crowded pile lets even a tiny disturbance grow until it shows.
      Vec3 at(0.7f * float(i % 3) - 0.5f, 1.2f + 1.1f * float(i / 3), 0.45f * float(i % 2));
      GameObject* c = MakeBox("Crate" + std::to_string(i), at, {1, 1, 1}, 0, 1);
      c->transform()->SetRotation(quat::Euler({7.0f * float(i), 13.0f * float(i), 3.0f * float(i)}));
      crates.push_back(c);
    }
    return crates;
  }
  // Runs the pile for two seconds of steps; with `probe`, rays and boxes look at it between steps.
  Recorded Run(bool probe) {
    // Both runs need the same start, so nothing may be left over from the run before.
    NewScene();
    std::vector<GameObject*> crates = DropPile();
    Recorded r;
    for (int i = 0; i < 100; ++i) {
      Step();
      if (probe) {
        // The answers are thrown away; what matters is whether asking leaves a trace in the world
        // that alters the next step.
        for (GameObject* c : crates) Physics::Raycast(c->transform()->position() + Vec3(0, 3, 0), {0, -1, 0}, 10);
        Physics::CheckBox({0, 1, 0}, Vec3(2), Quat(1, 0, 0, 0), Physics::kAllLayers);
      }
    }
    for (GameObject* c : crates) {
      r.positions.push_back(c->transform()->position());
      r.rotations.push_back(c->transform()->rotation());
    }
    return r;
  }
};

TEST_F(PileWithQueries, QueriesBetweenStepsDoNotChangeHowBodiesMove) {
  Recorded quiet = Run(false);
  Recorded probed = Run(true);
  // Bit for bit: a run with a debug ray or a window's extra look at the scene must not drift.
  ASSERT_EQ(quiet.positions.size(), probed.positions.size());
  for (size_t i = 0; i < quiet.positions.size(); ++i) {
    // Exact equality is meant here. A tolerance would hide a small drift that a longer run could
    // make large.
    EXPECT_EQ(quiet.positions[i], probed.positions[i]) << "crate " << i;
    EXPECT_EQ(quiet.rotations[i], probed.rotations[i]) << "crate " << i;
  }
}

TEST_F(PhysicsTestScene, FallingBodyIsFoundWhereTheLastStepLeftIt) {
  MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, 9);
  GameObject* crate = MakeBox("Crate", {0, 6, 0}, {1, 1, 1}, 0, 1);
  crate->GetComponent<Rigidbody>()->SetVelocity({8, 0, 0});
  // Asking before the first step means that the crate has already been found at its starting
  // place, so an answer kept from then would show up below.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, 1));  // layer 0 only: the crate
  Step(30);
  Vec3 now = crate->transform()->position();
  // 30 steps of 0.02 s at speed 8 carry it about 4.8 along x, so it is well clear of the ray at x
  // 0 that must miss at the end.
  ASSERT_GT(now.x, 3.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({now.x, 10, now.z}, {0, -1, 0}, 20, 1, hit));
  EXPECT_EQ(hit.collider->gameObject(), crate);
  // The ray comes down on the crate's top, half its height of 1 above the centre.
  EXPECT_NEAR(hit.point.y, now.y + 0.5f, 0.05f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, 1));
  EXPECT_TRUE(Physics::CheckBox(now, Vec3(0.1f), Quat(1, 0, 0, 0), 1));
}

TEST_F(PhysicsTestScene, BodyPlacedByCodeIsFoundAtItsNewPlaceAfterSyncAndAfterTheStep) {
  GameObject* crate = MakeBox("Crate", {0, 6, 0}, {1, 1, 1}, 0, 1);
  crate->GetComponent<Rigidbody>()->useGravity = false;
  Step();
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, 1));
  crate->transform()->SetPosition({50, 6, 0});
  // Brings the new transform into the physics world without a step. The second move below leaves
  // that to Step, so both ways are covered.
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::Raycast({50, 10, 0}, {0, -1, 0}, 20, 1));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, 1));
  crate->transform()->SetPosition({-50, 6, 0});
  Step();
  EXPECT_TRUE(Physics::Raycast({-50, 10, 0}, {0, -1, 0}, 20, 1));
  EXPECT_FALSE(Physics::Raycast({50, 10, 0}, {0, -1, 0}, 20, 1));
}

TEST_F(PhysicsTestScene, KinematicBodyMovedToATargetIsFoundThere) {
  GameObject* lift = MakeBox("Lift", {0, 2, 0}, {2, 0.5f, 2}, 0, 1);
  auto* rb = lift->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  Step();
  // Only sets a target; the following Step takes the body there, all 20 units at once.
  rb->MovePosition({20, 2, 0});
  Step();
  EXPECT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, 20, 1));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, 1));
}

TEST_F(PhysicsTestScene, TriggerOnABodyMovesWithIt) {
  GameObject* crate = MakeBox("Crate", {0, 6, 0}, {1, 1, 1}, 0, 1);
  crate->GetComponent<Rigidbody>()->useGravity = false;
  crate->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
  // The sensor has no Rigidbody and nothing here moves it directly; it follows as a child of the
  // crate, 2 above it.
  GameObject* sensor = scene().CreateObject("Sensor");
  sensor->layer = 10;
  sensor->transform()->SetParent(crate->transform(), false);
  sensor->transform()->SetLocalPosition({0, 2, 0});
  auto* box = sensor->AddComponent<BoxCollider>();
  box->isTrigger = true;
  Step(30);
  Vec3 now = crate->transform()->position();
  ASSERT_GT(now.x, 4.0f);
  EXPECT_TRUE(Physics::CheckBox(now + Vec3(0, 2, 0), Vec3(0.1f), Quat(1, 0, 0, 0), 1 << 10,
                                QueryTriggerInteraction::Collide));
  // The sensor's starting place, 6 + 2 = 8 up, has to be empty now.
  EXPECT_FALSE(Physics::CheckBox({0, 8, 0}, Vec3(0.1f), Quat(1, 0, 0, 0), 1 << 10, QueryTriggerInteraction::Collide));
}

TEST_F(PhysicsTestScene, LayerMatrixLetsIgnoredLayersPassThroughButNotQueries) {
  Load("flat");
  GameObject* ghost = MakeBox("Ghost", {0, 2, 0}, {1, 1, 1}, 4, 1);
  GameObject* crate = MakeBox("Crate", {3, 2, 0}, {1, 1, 1}, 5, 1);
  // The pair has no order: set as (4, 9), it is read back as (9, 4), and bit 9 is gone from layer
  // 4's mask.
  Physics::IgnoreLayerCollision(4, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 4));
  EXPECT_EQ(Physics::GetLayerCollisionMask(4) & (1 << 9), 0);
  SimulateSeconds(1.5f);
  EXPECT_LT(ghost->transform()->position().y, -2.0f);
  // The crate on layer 5 is the control: it comes to rest half its height above the ground, so the
  // ghost fell because of its layer and not for want of a floor.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  // Queries go by their own mask and not by the matrix, so the ground that lets the ghost through
  // is still found.
  EXPECT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, 10, 1 << 9));
  Physics::IgnoreLayerCollision(4, 9, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(4, 9));
}

TEST_F(PhysicsTestScene, LayerChangedByCodeChangesWhatACollidesWith) {
  Load("flat");
  Physics::IgnoreLayerCollision(4, 9);
  GameObject* crate = MakeBox("Crate", {0, 1, 0}, {1, 1, 1}, 5, 1);
  SimulateSeconds(1);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  // Changed while the crate is at rest on the ground, so the contact it already has must be given
  // up too, not just new ones refused.
  crate->layer = 4;
  SimulateSeconds(1);
  EXPECT_LT(crate->transform()->position().y, -1.0f);
}

}  // namespace
}  // namespace tr::test
