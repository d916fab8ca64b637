// Rigid bodies: falling and resting, force modes, kinematic switching, frozen rotation, centre
// of mass, compound bodies and keeping the transform and the body in step.
#include "tests/engine/physics/physics_test_scene.h"

#include "engine/scene/scene_manager.h"

namespace tr::test {
namespace {

using Bodies = PhysicsTestScene;

TEST_F(Bodies, FallsAndRestsOnTheSurface) {
  Load("flat");
  // The last two arguments are the layer and the mass. At rest the centre of this unit box is half
  // its height above the ground, hence 0.5 below.
  GameObject* box = MakeBox("Crate", {0, 4, 0}, {1, 1, 1}, 0, 10);
  auto* rb = box->GetComponent<Rigidbody>();
  SimulateSeconds(0.5f);
  EXPECT_LT(rb->velocity().y, -1.0f);  // still falling
  SimulateSeconds(3);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
  EXPECT_NEAR(box->transform()->position().x, 0, 0.01f);
}

TEST_F(Bodies, ScaleOfTheObjectTreeSizesItsColliders) {
  Load("flat");
  GameObject* holder = scene().CreateObject("Holder");
  holder->transform()->SetLocalScale({2, 2, 2});
  GameObject* box = MakeBox("Crate", {0, 0, 0}, {1, 1, 1}, 0, 10);
  box->transform()->SetParent(holder->transform(), false);
  // The holder's scale applies to the offset as well, so the box starts at a height of 5. Its unit
  // collider becomes 2 high and rests with its centre at 1.0; a collider that ignored the parent's
  // scale would settle at 0.5.
  box->transform()->SetLocalPosition({0, 2.5f, 0});
  SimulateSeconds(3);
  EXPECT_NEAR(box->transform()->position().y, 1.0f, 0.03f);
}

struct ModeCase {
  ForceMode mode;
  Vec3 input;  // each gives a velocity change of 1 along x for a 2 kg body in one 0.02 s step
};

class ForceModes : public PhysicsTestScene, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, GiveTheSameVelocityChange) {
  GameObject* go = MakeBox("Puck", {0, 10, 0}, {1, 1, 1}, 0, 2);
  auto* rb = go->GetComponent<Rigidbody>();
  // Without gravity the force under test is the only thing that changes the velocity, so y must
  // stay at zero.
  rb->useGravity = false;
  rb->AddForce(GetParam().input, GetParam().mode);
  Step();
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
  // Continuous forces last one step; velocity changes happen once.
  Step();
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

// With 2 kg and a 0.02 s step: Force gives 100 / 2 * 0.02 = 1, Acceleration 50 * 0.02 = 1, Impulse
// 2 / 2 = 1, and VelocityChange is taken as it is. Only the first two depend on the step length.
INSTANTIATE_TEST_SUITE_P(Table, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, {100, 0, 0}},
                                           ModeCase{ForceMode::Acceleration, {50, 0, 0}},
                                           ModeCase{ForceMode::Impulse, {2, 0, 0}},
                                           ModeCase{ForceMode::VelocityChange, {1, 0, 0}}));

TEST_F(Bodies, ForceAtAnOffsetPointSpinsTheBody) {
  GameObject* go = MakeBox("Puck", {0, 10, 0}, {1, 1, 1}, 0, 2);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // The impulse of 1 on 2 kg gives 0.5 along z wherever it is applied. The lever of 0.5 along x
  // crossed with the push along z gives a turning impulse of -0.5 about y, which is why the spin
  // is negative.
  rb->AddForceAtPosition({0, 0, 1}, {0.5f, 10, 0}, ForceMode::Impulse);
  Step();
  EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-4f);
  EXPECT_LT(rb->angularVelocity().y, -0.1f);  // a push on the right side at +z turns it left
}

TEST_F(Bodies, KinematicBodyIgnoresGravityAndForcesAndFallsWhenReleased) {
  Load("flat");
  GameObject* go = MakeBox("Lift", {0, 3, 0}, {1, 1, 1}, 0, 5);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  // This must be dropped, not kept for later: if it were still pending when the body is released
  // below, the body would shoot upwards instead of falling.
  rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  SimulateSeconds(1);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 3);
  EXPECT_EQ(rb->velocity(), Vec3(0));

  // The move is carried out by the next step, not at once. Covering 2 units in 0.02 s makes the
  // reported velocity about 100.
  rb->MovePosition({2, 3, 0});
  Step();
  EXPECT_NEAR(go->transform()->position().x, 2, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 2 / 0.02f, 0.5f);  // the move's velocity, for what it carries

  // Were those 100 units a second kept on release, the body would travel about 30 units in the
  // next 0.3 s; x has to stay at 2.
  rb->isKinematic = false;
  SimulateSeconds(0.3f);
  EXPECT_LT(go->transform()->position().y, 2.9f);
  EXPECT_NEAR(go->transform()->position().x, 2, 1e-3f);  // let go at rest, not thrown
}

TEST_F(Bodies, KinematicBodyPushesDynamicOnes) {
  GameObject* pusher = MakeBox("Pusher", {0, 0, 0}, {1, 1, 1}, 0, 5);
  auto* prb = pusher->GetComponent<Rigidbody>();
  prb->isKinematic = true;
  GameObject* crate = MakeBox("Crate", {0, 0, 1.5f}, {1, 1, 1}, 0, 1);
  crate->GetComponent<Rigidbody>()->useGravity = false;
  for (int i = 1; i <= 25; ++i) {
    // Each step advances 0.04, a speed of 2, and the pusher ends at z = 1. Its front face is then
    // at 1.5, so a crate that was not passed through has its centre at 2.0 or beyond; 1.9 leaves
    // room for a slight overlap.
    prb->MovePosition({0, 0, 0.04f * float(i)});
    Step();
  }
  EXPECT_GT(crate->transform()->position().z, 1.9f);
}

TEST_F(Bodies, FrozenRotationHoldsAgainstTorqueAndSpin) {
  GameObject* go = MakeBox("Spinner", {0, 10, 0}, {1, 1, 1}, 0, 2);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->angularDrag = 0;
  // Raised above the default cap, which the next test shows to be 7, so that the cap cannot be
  // what limits the spins here. Zero drag lets the spin of 3 persist unchanged.
  rb->maxAngularVelocity = 50;
  rb->SetAngularVelocity({0, 3, 0});
  Step();
  EXPECT_NEAR(rb->angularVelocity().y, 3, 1e-3f);

  rb->freezeRotationY = true;  // the spin about y stops at the next step
  // Torques on a free and a frozen axis together: x must take its 5 in full while y loses both
  // this push and the earlier spin of 3.
  rb->AddTorque({5, 5, 0}, ForceMode::VelocityChange);
  Quat before = go->transform()->rotation();
  Step();
  EXPECT_NEAR(rb->angularVelocity().y, 0, 1e-5f);
  EXPECT_NEAR(rb->angularVelocity().x, 5, 1e-3f);

  rb->SetFreezeRotation(true, true, true);
  rb->AddTorque({0, 0, 100}, ForceMode::Impulse);
  Step();
  // Taken after a step because the freeze only takes effect there. From then on five more steps
  // must not turn the body at all, despite the large torque and the spin it had about x.
  before = go->transform()->rotation();
  Step(5);
  EXPECT_LT(quat::Angle(before, go->transform()->rotation()), 1e-3f);
  EXPECT_EQ(rb->angularVelocity(), Vec3(0));
}

TEST_F(Bodies, AngularVelocityIsCappedByMaxAngularVelocity) {
  GameObject* go = MakeBox("Spinner", {0, 10, 0}, {1, 1, 1}, 0, 2);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // Well over the default cap, which this test leaves untouched; the length of the spin is cut to
  // 7.
  rb->SetAngularVelocity({0, 30, 0});
  Step();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 7, 1e-3f);
}

TEST_F(Bodies, CentreOfMassFromAChildPositionTakesForcesWithoutTurning) {
  GameObject* go = MakeBox("Cart", {0, 10, 0}, {2, 1, 4}, 0, 10);
  GameObject* mark = scene().CreateObject("MassCenter", go->transform());
  mark->transform()->SetLocalPosition({0, -0.4f, 1});
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  EXPECT_EQ(rb->centerOfMass(), Vec3(0));  // the box's own centre
  // The centre of mass is given in the body's own space. The mark is a direct child, so its local
  // position can be used as it is; with the body at y = 10 this gives (0, 9.6, 1) in the world.
  rb->SetCenterOfMass(mark->transform()->localPosition());
  EXPECT_EQ(rb->centerOfMass(), Vec3(0, -0.4f, 1));
  EXPECT_NEAR(glm::distance(rb->worldCenterOfMass(), Vec3(0, 9.6f, 1)), 0, 1e-5f);

  // A push through the centre of mass has no lever, so the body only slides. The mark's world
  // position is read at the moment of the push, since it moves along with the body.
  rb->AddForceAtPosition({5, 0, 0}, mark->transform()->position(), ForceMode::Impulse);
  Step(5);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-4f);
  // The same push at the object's origin, off the centre, turns it.
  rb->AddForceAtPosition({5, 0, 0}, go->transform()->position(), ForceMode::Impulse);
  Step();
  EXPECT_GT(glm::length(rb->angularVelocity()), 0.05f);

  // Drops the value set by hand and goes back to the centre computed from the collider.
  rb->ResetCenterOfMass();
  EXPECT_EQ(rb->centerOfMass(), Vec3(0));
}

TEST_F(Bodies, ComputedCentreOfMassWeighsTheColliders) {
  GameObject* go = scene().CreateObject("Dumbbell");
  go->transform()->SetPosition({0, 10, 0});
  auto* big = scene().CreateObject("Big", go->transform())->AddComponent<BoxCollider>();
  big->size = Vec3(2);  // volume 8
  big->transform()->SetLocalPosition({-1, 0, 0});
  auto* small = scene().CreateObject("Small", go->transform())->AddComponent<BoxCollider>();
  small->transform()->SetLocalPosition({3.5f, 0, 0});  // volume 1
  auto* rb = go->AddComponent<Rigidbody>();
  // Weighted by volume: (8 * -1 + 1 * 3.5) / 9 = -0.5. No step has run yet, so the centre must be
  // current as soon as it is read.
  EXPECT_NEAR(rb->centerOfMass().x, (-8.0f + 3.5f) / 9, 1e-4f);
}

TEST_F(Bodies, ChildCollidersFormOneCompoundThatRestsOnTheChild) {
  Load("flat");
  GameObject* go = scene().CreateObject("Table");
  go->transform()->SetPosition({0, 3, 0});
  // The table has no collider of its own; what holds it up is the child's. The leg is 2 high and
  // centred 1 below the table, so its foot is 2 below and the table comes to rest at 2.0.
  go->AddComponent<Rigidbody>()->mass = 4;
  GameObject* leg = MakeBox("Leg", {0, 0, 0}, {0.5f, 2, 0.5f});
  leg->transform()->SetParent(go->transform(), false);
  leg->transform()->SetLocalPosition({0, -1, 0});
  // The link from collider to body must follow the new parent at once, before any step.
  EXPECT_EQ(leg->GetComponent<BoxCollider>()->attachedRigidbody(), go->GetComponent<Rigidbody>());
  SimulateSeconds(3);
  EXPECT_NEAR(go->transform()->position().y, 2.0f, 0.03f);  // the leg's foot on the ground
}

TEST_F(Bodies, ColliderReparentedUnderABodyMovesWithIt) {
  GameObject* body = MakeBox("Body", {0, 0, 0}, {1, 1, 1}, 0, 1);
  body->GetComponent<Rigidbody>()->useGravity = false;
  // Made without a mass, the probe has no body, as the null check below confirms. Its own layer,
  // 3, lets the ray further down pick it out from the body on layer 0.
  GameObject* probe = MakeBox("Probe", {0, 0, 5}, {1, 1, 1}, 3);
  Step();
  EXPECT_EQ(probe->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  // By default the world position is kept, so the probe stays 5 away along z.
  probe->transform()->SetParent(body->transform());
  body->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  // 50 steps are one second, so at speed 1 both objects are now at x = 1. The ray goes down there,
  // where a probe left at x = 0 and reaching only to 0.5 would be missed.
  Step(50);
  EXPECT_EQ(probe->GetComponent<BoxCollider>()->attachedRigidbody(), body->GetComponent<Rigidbody>());
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({1, 5, 5}, {0, -1, 0}, 10, 1 << 3, &hit));
  EXPECT_EQ(hit.collider->gameObject(), probe);
}

TEST_F(Bodies, TransformMovedByCodeTeleportsTheBodyKeepingItsVelocity) {
  GameObject* go = MakeBox("Runner", {0, 10, 0}, {1, 1, 1}, 0, 1);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({0, 0, 5});
  Step(10);
  // The step that follows starts from the new place and adds 5 * 0.02 = 0.1 along z. The velocity
  // is in world space, so turning the object by 90 degrees does not redirect it.
  go->transform()->SetPosition({30, 2, 0});
  go->transform()->SetRotation(quat::Euler(0, 90, 0));
  Step();
  EXPECT_NEAR(go->transform()->position().x, 30, 1e-4f);
  EXPECT_NEAR(go->transform()->position().z, 0.1f, 1e-4f);
  EXPECT_NEAR(quat::Angle(go->transform()->rotation(), quat::Euler(0, 90, 0)), 0, 0.01f);
  EXPECT_NEAR(rb->velocity().z, 5, 1e-4f);
  // Queries see the new place.
  EXPECT_TRUE(world().CheckBox({30, 2, 0.1f}, Vec3(0.1f), Quat(1, 0, 0, 0), -1));
}

TEST_F(Bodies, DeactivatedBodyLeavesTheWorldAndComesBackAtRest) {
  Load("flat");
  GameObject* go = MakeBox("Crate", {0, 2, 0}, {1, 1, 1}, 4, 1);
  auto* rb = go->GetComponent<Rigidbody>();
  Step(10);
  go->SetActive(false);
  // Asked without a step in between: deactivation takes the body out of queries immediately, and
  // activation below puts it back just as promptly.
  EXPECT_FALSE(world().CheckBox(go->transform()->position(), Vec3(0.2f), Quat(1, 0, 0, 0), 1 << 4));
  Step(10);
  float y = go->transform()->position().y;
  go->SetActive(true);
  EXPECT_TRUE(world().CheckBox(go->transform()->position(), Vec3(0.2f), Quat(1, 0, 0, 0), 1 << 4));
  // The crate was falling when it was switched off; that speed must not return with it.
  EXPECT_EQ(rb->velocity(), Vec3(0));
  EXPECT_FLOAT_EQ(go->transform()->position().y, y);
}

TEST_F(Bodies, DestroyedColliderIsDroppedFromTheCompound) {
  Load("flat");
  GameObject* go = MakeBox("Cart", {0, 3.5f, 0}, {1, 1, 1}, 0, 5);
  GameObject* stilt = MakeBox("Stilt", {0, 0, 0}, {0.3f, 3, 0.3f});
  stilt->transform()->SetParent(go->transform(), false);
  stilt->transform()->SetLocalPosition({0, -1, 0});
  SimulateSeconds(1.5f);
  // The stilt's foot is 1 + 1.5 = 2.5 below the cart's centre, so the cart stands at about 2.5.
  EXPECT_GT(go->transform()->position().y, 2.0f);  // standing on the stilt
  // The cart is resting at this point, so losing the collider must also set it falling again. It
  // then lands on its own box, at 0.5.
  scene().Destroy(stilt);
  SimulateSeconds(2);
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, BodyCarriedIntoTheNextSceneJoinsItsWorld) {
  GameObject* crate = MakeBox("Crate", {0, 5, 0}, {1, 1, 1}, 4, 1);
  // Without this the crate would be destroyed together with its scene when the next one loads.
  scene().DontDestroyOnLoad(crate);
  SceneManager::Register(9101, SceneRecipe{"physics-next", nullptr, [](Scene& s) {
                                             auto* floor = s.CreateObject("Floor");
                                             // The floor is 1 thick, so centred at -0.5 its top
                                             // lies at y = 0 and the unit crate rests at 0.5.
                                             floor->transform()->SetPosition({0, -0.5f, 0});
                                             floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
                                           }});
  SceneManager::LoadScene(9101);
  // From here scene() and world() mean the newly loaded ones. The crate must be the same object,
  // still tied to its body, and both falling onto the new floor and being found by a query show
  // that it is simulated in the new world.
  ASSERT_EQ(scene().Find("Crate"), crate);
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), crate->GetComponent<Rigidbody>());
  SimulateSeconds(2);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  EXPECT_TRUE(world().CheckBox(crate->transform()->position(), Vec3(0.1f), Quat(1, 0, 0, 0), 1 << 4));
}

}  // namespace
}  // namespace tr::test
