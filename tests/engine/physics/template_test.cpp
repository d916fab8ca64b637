// Physics components in templates: the physics test scenes load with the colliders they describe,
// and malformed physics fields are refused with the JSON path of the fault.
#include "tests/engine/physics/physics_test_scene.h"

#include "engine/core/data_error.h"
#include "engine/scene/prefab.h"

namespace tr::test {
namespace {

// The expected colliders are a sequence, not a set: the test compares whole vectors, so a missing,
// extra or reordered collider fails it.
struct SceneCase {
  const char* name;
  std::vector<std::string> colliders;  // "object:layer", in tree order
};

class PhysicsTestScenes : public PhysicsTestScene, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(PhysicsTestScenes, LoadWithTheirColliders) {
  GameObject* root = Load(GetParam().name);
  std::vector<std::string> found;
  for (Collider* c : root->GetComponentsInChildren<Collider>())
    found.push_back(c->gameObject()->name + ":" + std::to_string(c->gameObject()->layer));
  // Each entry joins object name and layer number, so "Slope:11" is a collider that a query with
  // mask 1 << 11 can hit. The ramp test below and the wheel ground masks rely on that numbering.
  EXPECT_EQ(found, GetParam().colliders);
}

INSTANTIATE_TEST_SUITE_P(Table, PhysicsTestScenes,
                         ::testing::Values(SceneCase{"flat", {"Surface:9"}}, SceneCase{"ramp", {"Slope:11"}},
                                           SceneCase{"wall", {"Block:13"}}, SceneCase{"platform", {"Deck:9"}},
                                           SceneCase{"jump", {"Surface:9", "Slope:11", "Deck:9"}},
                                           SceneCase{"car", {"Car:8"}}));

TEST_F(PhysicsTestScene, RampSurfaceIsWhereTheWedgeIsDrawn) {
  Load("ramp");
  // Rising from the floor at z 0 to height 2 at z 8.
  for (float z : {1.0f, 4.0f, 7.0f}) {
    RaycastHit hit;
    // The ray starts at y 10 and reaches down to y -10, well past the slope. Mask 1 << 11 admits
    // only the ramp's layer, so a hit on something else cannot stand in for it.
    ASSERT_TRUE(Physics::Raycast({0, 10, z}, {0, -1, 0}, 20, 1 << 11, hit));
    // The slope rises 2 over 8, a quarter per unit: at z 4 the hit must be at y 1.
    EXPECT_NEAR(hit.point.y, z / 4, 0.01f) << z;
  }
}

struct BadField {
  const char* component;  // one component of a template's root
  const char* path;       // where the error must point
};

class BadPhysicsFields : public PhysicsTestScene, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadPhysicsFields, AreRefusedNamingTheirPath) {
  auto file = std::make_shared<TemplateFile>();
  file->resourcePath = "Test/Bad";
  file->file = "bad.json";
  // The component under test becomes the only entry of the root's list, which is why the expected
  // paths start with /components/0.
  file->text = std::string(R"({ "name": "Bad", "components": [ )") + GetParam().component + " ] }";
  file->root = Json::parse(file->text);
  // Counted before the build, so that the check after the catch can compare against the scene's
  // own objects.
  size_t before = scene().ObjectCount();
  try {
    Templates::Build(scene(), file, file->root, "", nullptr);
    // FAIL returns from the test body, so an accepted component skips the object count and the
    // step below.
    FAIL() << "accepted " << GetParam().component;
  } catch (const DataError& e) {
    EXPECT_EQ(e.path, GetParam().path);
    EXPECT_EQ(e.file, "bad.json");
    EXPECT_GT(e.line, 0);
  }
  EXPECT_EQ(scene().ObjectCount(), before);  // nothing half-built is left behind
  Step();
}

// Paths go as deep as the faulty value and count from zero. In the points case the second point
// has two numbers, so the path ends in /points/1 and not at the list.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPhysicsFields,
    ::testing::Values(
        BadField{R"({ "type": "WheelCollider", "suspensionSpring": { "sprung": 1 } })",
                 "/components/0/suspensionSpring/sprung"},
        BadField{R"({ "type": "WheelCollider", "suspensionSpring": { "targetPosition": 2 } })",
                 "/components/0/suspensionSpring/targetPosition"},
        BadField{R"({ "type": "WheelCollider", "sidewaysFriction": "stiff" })", "/components/0/sidewaysFriction"},
        BadField{R"({ "type": "WheelCollider", "forwardFriction": { "grip": "high" } })",
                 "/components/0/forwardFriction/grip"},
        BadField{R"({ "type": "ConvexCollider", "mesh": "cone" })", "/components/0/mesh"},
        BadField{R"({ "type": "ConvexCollider", "points": [[0, 0, 0], [1, 0]] })", "/components/0/points/1"},
        BadField{R"({ "type": "Rigidbody", "centerOfMass": [1, 2] })", "/components/0/centerOfMass"},
        BadField{R"({ "type": "BoxCollider", "size": "big" })", "/components/0/size"}));

TEST_F(PhysicsTestScene, ConvexColliderWithoutPointsCollidesWithNothing) {
  GameObject* go = scene().CreateObject("Empty");
  go->AddComponent<ConvexCollider>();
  Step();
  // An empty collider is legal: it must survive a step and stay out of query results.
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, Vec3(5)).empty());
  // The mesh is set on a component that has already been through a step, so this also covers a
  // shape changed after creation. The step that follows comes before the query, which must then
  // find exactly one collider.
  go->GetComponent<ConvexCollider>()->mesh = "box";
  Step();
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, Vec3(5)).size(), 1u);
}

}  // namespace
}  // namespace tr::test
