/*
 * Drives a trail renderer by hand: a test moves the object, calls Advance with a time step, then
 * looks at the recorded points or at the vertices that Collect puts into a render queue. Advance
 * ages the points already held, drops the expired ones and records the current position at age 0
 * if the object has moved far enough, so a move must come before the Advance that is to see it. No
 * frame loop runs; ages are just the sums of the steps.
 */
#include "engine/render/trail_renderer.h"

#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

class Trails : public ::testing::Test {
 protected:
  TrailRenderer* Make(float time, float minDistance = 0.1f) {
    auto* t = scene.CreateObject("mark")->AddComponent<TrailRenderer>();
    t->time = time;
    t->minVertexDistance = minDistance;
    return t;
  }
  Scene scene{1, "trails"};
};

TEST_F(Trails, PointsAgeAndDropOutAfterTheirTime) {
  auto* t = Make(1.0f);
  for (int i = 0; i < 10; ++i) {
    t->transform()->SetPosition({0, 0, float(i)});
    t->Advance(0.25f);
  }
  // Recorded at z = 0..9, a quarter second apart; the ones 1 s old or more are gone.
  ASSERT_EQ(t->positionCount(), 4);
  EXPECT_EQ(t->GetPosition(0), Vec3(0, 0, 6));
  EXPECT_FLOAT_EQ(t->points().front().age, 0.75f);
  EXPECT_FLOAT_EQ(t->points().back().age, 0);
}

TEST_F(Trails, ShortMovesRecordNothingNew) {
  auto* t = Make(10, 0.5f);
  for (float z : {0.0f, 0.2f, 0.4f, 0.6f, 0.7f, 1.2f}) {
    t->transform()->SetPosition({0, 0, z});
    t->Advance(0.1f);
  }
  EXPECT_EQ(t->positionCount(), 3);  // 0, 0.6, 1.2
}

TEST_F(Trails, NotEmittingLetsTheRibbonAgeAwayAndClearEmptiesIt) {
  auto* t = Make(1.0f);
  for (int i = 0; i < 4; ++i) {
    t->transform()->SetPosition({float(i), 0, 0});
    t->Advance(0.1f);
  }
  t->emitting = false;
  t->transform()->SetPosition({10, 0, 0});
  // The four points were 0.3, 0.2, 0.1 and 0 s old; this step makes them 0.8 to 0.5, and the jump
  // to x = 10 adds no fifth.
  t->Advance(0.5f);
  EXPECT_EQ(t->positionCount(), 4);
  t->Advance(0.3f);  // the oldest are now 1.1 and 1.0 s old
  EXPECT_EQ(t->positionCount(), 2);
  t->Clear();
  EXPECT_EQ(t->positionCount(), 0);
}

TEST_F(Trails, FlatRibbonLiesOnTheGroundWithItsWidthAndFades) {
  auto* t = Make(4.0f);
  t->alignment = TrailAlignment::Flat;
  t->width = 0.4f;
  t->color = {0, 0, 0, 1};
  t->endColor = {0, 0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    t->transform()->SetPosition({0, 0, float(i)});
    t->Advance(1.0f);
  }
  RenderQueue q;
  t->Collect(ViewInfo{}, q);
  ASSERT_EQ(q.sprites().size(), 1u);
  const auto& v = q.sprites()[0].vertices;
  ASSERT_EQ(v.size(), 2u * 6);  // two segments
  for (const auto& p : v) {
    EXPECT_NEAR(p.pos.y, 0, 0.05f);
    // The path runs along z, so half of the 0.4 width lies on either side of x = 0.
    EXPECT_NEAR(std::fabs(p.pos.x), 0.2f, 1e-4f);
  }
  EXPECT_FLOAT_EQ(v[0].color.a, 0.5f);  // the oldest point, 2 s into its 4 s
}

}  // namespace
}  // namespace tr
