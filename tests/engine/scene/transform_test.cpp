/*
 * Checks the arithmetic between local and world poses: composing down a hierarchy, changing
 * parents, rotating, and finding children. Most expected values are worked out by hand with 90 or
 * 180 degree turns, so they can be followed on paper. One test instead recomputes the world pose
 * from the local poses after each of a series of changes, to catch a cached pose that was not
 * renewed. Objects are created through the scene, which owns them.
 */
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace tr {
namespace {

// Compares with a small tolerance, since a 90 degree turn in floats leaves tiny remainders where
// the hand-worked value is 0.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

class TransformTest : public ::testing::Test {
 protected:
  Scene scene{1, "test"};
  Transform* Make(const char* name, Transform* parent = nullptr) { return scene.CreateObject(name, parent)->transform(); }
};

TEST_F(TransformTest, WorldPoseComposesDownTheHierarchy) {
  Transform* a = Make("a");
  a->SetLocalPosition({10, 0, 0});
  a->SetLocalEulerAngles({0, 90, 0});
  a->SetLocalScale({2, 2, 2});
  Transform* b = Make("b", a);
  b->SetLocalPosition({0, 0, 1});
  // b sits one unit ahead of a in a's space: a faces +x and is scaled by 2.
  ExpectVec(b->position(), {12, 0, 0});
  ExpectVec(b->forward(), {1, 0, 0});
  ExpectVec(b->lossyScale(), {2, 2, 2});
  ExpectVec(a->InverseTransformPoint(b->position()), {0, 0, 1});
  // Backwards through a: minus its position gives (0, 4, 0), the turn about y leaves that alone,
  // and dividing by the scale of 2 gives (0, 2, 0).
  b->SetPosition({10, 4, 0});
  ExpectVec(b->localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPose) {
  Transform* p = Make("p");
  p->SetPosition({0, 5, 0});
  p->SetEulerAngles({0, 180, 0});
  Transform* c = Make("c");
  c->SetPosition({1, 1, 1});
  c->SetParent(p, true);
  ExpectVec(c->position(), {1, 1, 1});
  // From p, c lies at (1, -4, 1) in world axes; undoing p's half turn about y flips x and z.
  ExpectVec(c->localPosition(), {-1, -4, -1});
  Transform* d = Make("d");
  d->SetLocalPosition({1, 0, 0});
  d->SetParent(p, false);
  // With the local pose kept it is the world pose that moves: (1, 0, 0) turned by 180 degrees is
  // (-1, 0, 0), plus p's (0, 5, 0).
  ExpectVec(d->position(), {-1, 5, 0});
  // A parent cannot become its own descendant's child.
  p->SetParent(d);
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(TransformTest, RotateAboutAxesAndAroundAPoint) {
  Transform* t = Make("t");
  t->Rotate({0, 90, 0});
  ExpectVec(t->forward(), {1, 0, 0});
  t->Rotate(vec3::right, 90, Space::Self);  // pitch about its own right (now -z)
  ExpectVec(t->forward(), {0, -1, 0});
  Transform* o = Make("o");
  o->SetPosition({0, 0, 5});
  // Swings the position about the origin from +z to +x and turns the object by the same angle, so
  // its forward follows.
  o->RotateAround(Vec3(0), vec3::up, 90);
  ExpectVec(o->position(), {5, 0, 0});
  ExpectVec(o->forward(), {1, 0, 0});
  Transform* l = Make("l");
  l->LookAt({0, 0, -10});
  ExpectVec(l->forward(), {0, 0, -1});
}

// The world pose worked out from the local poses alone, root first: what a cached pose must equal.
Mat4 MatrixFromScratch(const Transform* t) {
  Mat4 local = TRS(t->localPosition(), t->localRotation(), t->localScale());
  return t->parent() ? MatrixFromScratch(t->parent()) * local : local;
}
// Multiplies the rotations alone rather than taking them out of the matrix: an uneven scale such
// as {2, 1, 3} above a turned child skews the matrix, and no plain rotation can be read from it.
Quat RotationFromScratch(const Transform* t) {
  return t->parent() ? RotationFromScratch(t->parent()) * t->localRotation() : t->localRotation();
}

TEST_F(TransformTest, WorldPoseFollowsEveryChangeAboveAfterItWasRead) {
  Transform* a = Make("a");
  Transform* b = Make("b", a);
  Transform* c = Make("c", b);
  Transform* d = Make("d");
  a->SetLocalPosition({1, 2, 3});
  b->SetLocalPosition({0, 1, 0});
  c->SetLocalPosition({0, 0, 2});
  d->SetPosition({-4, 0, 0});
  // The steps build on one another and their order matters. For example, "new parent moved"
  // reaches the leaf only because the step before it put b under d, and the later steps need b
  // back under a or made a root.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"root moved", [&] { a->SetPosition({5, 0, -1}); }},
      {"root turned", [&] { a->SetRotation(quat::Euler({0, 30, 0})); }},
      {"root scaled", [&] { a->SetLocalScale({2, 1, 3}); }},
      {"root turned in place", [&] { a->Rotate({10, 0, 0}); }},
      {"root turned about an axis", [&] { a->Rotate(vec3::forward, 25); }},
      {"root swung around a point", [&] { a->RotateAround({0, 0, 5}, vec3::up, 40); }},
      {"middle turned", [&] { b->SetLocalEulerAngles({0, 0, 15}); }},
      {"middle moved in the world", [&] { b->SetPosition({3, 3, 3}); }},
      {"middle looks away", [&] { b->LookAt({10, 0, 0}); }},
      {"middle re-parented, world pose kept", [&] { b->SetParent(d, true); }},
      {"new parent moved", [&] { d->Translate({0, 2, 0}); }},
      {"middle re-parented, local pose kept", [&] { b->SetParent(a, false); }},
      {"middle made a root", [&] { b->SetParent(nullptr); }},
      {"leaf turned", [&] { c->SetLocalRotation(quat::Euler({0, 90, 0})); }},
  };
  // Looks at the leaf c, so a change to a has to get through b to be seen. Without the reads
  // before each change the caches could be empty, and a missing invalidation would go unnoticed.
  // The comparisons are exact, so the helpers must multiply in the same order as the transform
  // does.
  for (const auto& [what, change] : changes) {
    (void)c->position(), (void)c->rotation(), (void)c->localToWorldMatrix();  // caches filled
    change();
    EXPECT_EQ(c->localToWorldMatrix(), MatrixFromScratch(c)) << what;
    EXPECT_EQ(c->rotation(), RotationFromScratch(c)) << what;
    // The w of 1 lets the parent's translation count. c keeps b as its parent in all the steps, so
    // parent() is not null here.
    EXPECT_EQ(c->position(), Vec3(MatrixFromScratch(c->parent()) * Vec4(c->localPosition(), 1))) << what;
    EXPECT_EQ(b->rotation(), RotationFromScratch(b)) << what;
  }
}

TEST_F(TransformTest, FindByPathAndSiblingOrder) {
  Transform* root = Make("root");
  Transform* a = Make("A", root);
  Transform* b = Make("B", a);
  Transform* c = Make("C", root);
  // Switched off to show how the two lookups differ: the search by path from a transform still
  // reaches B, the scene's search by name does not.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(root->Find("A/B"), b);  // inactive children count
  EXPECT_EQ(root->Find("A/X"), nullptr);
  EXPECT_EQ(root->Find(""), root);
  EXPECT_EQ(c->GetSiblingIndex(), 1);
  // Moves C ahead of A, which was created first and so held index 0 until now.
  c->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), c);
  EXPECT_EQ(scene.Find("root/A"), a->gameObject());
  EXPECT_EQ(scene.Find("B"), nullptr);  // inactive objects are not found by name
}

}  // namespace
}  // namespace tr
