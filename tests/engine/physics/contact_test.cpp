// Trigger and collision callbacks: collected in the step, delivered after it once per collider
// pair, to both objects (and the body's object of a child collider), safe against callbacks
// that destroy or disable things.
#include "tests/engine/physics/physics_test_scene.h"

namespace tr::test {
namespace {

using Contacts = PhysicsTestScene;

TEST_F(Contacts, EnterFiresOnceThenStayThenExit) {
  GameObject* gate = MakeBox("Gate", {0, 0, 5}, {4, 4, 1}, 12, 0, true);
  MakeBox("Pillar", {1.5f, 0, 5}, {1, 1, 1}, 9);  // static against a static trigger: nothing
  GameObject* ball = MakeBox("Ball", {0, 0, 0}, {1, 1, 1}, 8, 1);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({0, 0, 10});  // 0.2 a step: inside the gate for about 9 steps
  auto* ballLog = ball->AddComponent<EventLog>();
  auto* gateLog = gate->AddComponent<EventLog>();

  std::vector<std::vector<std::string>> perStep;
  for (int i = 0; i < 40; ++i) {
    size_t before = ballLog->events.size();
    Step();
    perStep.emplace_back(ballLog->events.begin() + long(before), ballLog->events.end());
  }

  int enterStep = -1;
  for (int i = 0; i < int(perStep.size()); ++i)
    if (!perStep[size_t(i)].empty()) {
      enterStep = i;
      break;
    }
  ASSERT_GE(enterStep, 0);
  EXPECT_EQ(perStep[size_t(enterStep)], (std::vector<std::string>{"TriggerEnter:Gate"}));
  // The next step inside the gate brings nothing new, only a stay.
  EXPECT_EQ(perStep[size_t(enterStep) + 1], (std::vector<std::string>{"TriggerStay:Gate"}));
  EXPECT_EQ(ballLog->Count("TriggerEnter:Gate"), 1);
  EXPECT_EQ(ballLog->Count("TriggerExit:Gate"), 1);
  EXPECT_GE(ballLog->Count("TriggerStay:Gate"), 7);
  EXPECT_EQ(ballLog->events.back(), "TriggerExit:Gate");
  // The trigger's own object hears the same story, and nothing of the static pillar.
  EXPECT_EQ(gateLog->Count("TriggerEnter:Ball"), 1);
  EXPECT_EQ(gateLog->Count("TriggerExit:Ball"), 1);
  EXPECT_EQ(gateLog->events.size(), ballLog->events.size());
}

TEST_F(Contacts, FrontalWallContactReportsItsPoint) {
  Load("flat");
  Load("wall", {0, 0, 10});  // near face at z 9.5
  GameObject* crate = MakeBox("Crate", {0, 0.5f, 8}, {1, 1, 1}, 8, 10);
  auto* rb = crate->GetComponent<Rigidbody>();
  rb->SetVelocity({0, 0, 8});
  auto* log = crate->AddComponent<EventLog>();
  auto* wallLog = scene().Find("Wall/Block")->AddComponent<EventLog>();
  SimulateSeconds(1.5f);

  auto it = std::find_if(log->collisions.begin(), log->collisions.end(),
                         [](const Collision& c) { return c.gameObject->CompareTag("Wall"); });
  ASSERT_NE(it, log->collisions.end());
  EXPECT_EQ(log->Count("CollisionEnter:Block"), 1);
  ASSERT_GT(it->contactCount(), 0);
  for (const ContactPoint& cp : it->contacts) {
    EXPECT_NEAR(cp.point.z, 9.5f, 0.05f);
    EXPECT_LE(std::fabs(cp.point.x), 0.55f);
    EXPECT_GE(cp.point.y, -0.05f);
    EXPECT_LE(cp.point.y, 1.05f);
    EXPECT_NEAR(glm::distance(cp.normal, Vec3(0, 0, -1)), 0, 0.01f);
    EXPECT_EQ(cp.thisCollider, crate->GetComponent<BoxCollider>());
    EXPECT_EQ(cp.otherCollider->gameObject()->name, "Block");
  }
  EXPECT_EQ(it->rigidbody, nullptr);
  EXPECT_LT(it->relativeVelocity.z, -5.0f);  // the impact: the wall, seen from the crate, comes at it
  // The wall is told too, with the normal the other way.
  ASSERT_FALSE(wallLog->collisions.empty());
  EXPECT_EQ(wallLog->collisions.front().gameObject, crate);
  EXPECT_EQ(wallLog->collisions.front().rigidbody, rb);
  EXPECT_NEAR(glm::distance(wallLog->collisions.front().contacts.at(0).normal, Vec3(0, 0, 1)), 0, 0.01f);
  EXPECT_LT(crate->transform()->position().z, 9.1f);
}

TEST_F(Contacts, OneCallbackPerColliderPairPerStep) {
  Load("flat");
  GameObject* crate = MakeBox("Crate", {0, 0.6f, 0}, {2, 1, 2}, 8, 10);
  auto* log = crate->AddComponent<EventLog>();
  SimulateSeconds(1);
  log->events.clear();
  log->collisions.clear();
  Step();
  // One box on the ground touches at several points but is reported once.
  EXPECT_EQ(log->events, (std::vector<std::string>{"CollisionStay:Surface"}));
  EXPECT_GE(log->collisions.at(0).contactCount(), 3);

  // Two child colliders of one body: a callback for each pair, both heard on the body.
  GameObject* cart = scene().CreateObject("Cart");
  cart->transform()->SetPosition({6, 0.6f, 0});
  cart->AddComponent<Rigidbody>()->mass = 10;
  GameObject* left = MakeBox("Left", {0, 0, 0}, {1, 1, 1}, 8);
  GameObject* right = MakeBox("Right", {0, 0, 0}, {1, 1, 1}, 8);
  left->transform()->SetParent(cart->transform(), false);
  right->transform()->SetParent(cart->transform(), false);
  left->transform()->SetLocalPosition({-1, 0, 0});
  right->transform()->SetLocalPosition({1, 0, 0});
  auto* cartLog = cart->AddComponent<EventLog>();
  auto* leftLog = left->AddComponent<EventLog>();
  SimulateSeconds(1);
  cartLog->events.clear();
  leftLog->events.clear();
  Step();
  EXPECT_EQ(cartLog->events, (std::vector<std::string>{"CollisionStay:Surface", "CollisionStay:Surface"}));
  EXPECT_EQ(leftLog->events, (std::vector<std::string>{"CollisionStay:Surface"}));
}

TEST_F(Contacts, TriggerOnABodyHearsTheGroundAndTheBodyHearsItToo) {
  Load("flat");
  GameObject* car = MakeBox("Car", {0, 1, 0}, {1, 0.5f, 2}, 8, 10);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* probe = MakeBox("Probe", {0, 0, 0}, {1, 1.2f, 2}, 8, 0, true);
  probe->transform()->SetParent(car->transform(), false);
  auto* carLog = car->AddComponent<EventLog>();
  auto* probeLog = probe->AddComponent<EventLog>();
  Step();
  EXPECT_TRUE(carLog->events.empty());
  car->transform()->SetPosition({0, 0.5f, 0});  // the probe now reaches into the road
  Step();
  EXPECT_EQ(carLog->events, (std::vector<std::string>{"TriggerEnter:Surface"}));
  EXPECT_EQ(probeLog->events, (std::vector<std::string>{"TriggerEnter:Surface"}));
}

// Picks a coin up as the game does: moves it away and destroys it in the callback.
struct Picker : Component {
  int picks = 0;
  bool immediate = false;
  void OnTriggerEnter(Collider* other) override {
    if (!other->gameObject()->CompareTag("Gold")) return;
    ++picks;
    other->transform()->SetPosition({-9999, -9999, -9999});
    if (immediate) scene()->DestroyImmediate(other->gameObject());
    else scene()->Destroy(other->gameObject());
  }
};

// Switches itself off at its first callback.
struct OneShot : Component {
  int* calls = nullptr;  // outlives the component
  void OnTriggerEnter(Collider*) override {
    ++*calls;
    SetEnabled(false);
  }
  void OnTriggerStay(Collider*) override { ++*calls; }
};

class CoinPickup : public PhysicsTestScene, public ::testing::WithParamInterface<bool> {};

TEST_P(CoinPickup, CallbacksThatDestroyOrDisableAreSafe) {
  GameObject* coin = MakeBox("Coin", {0, 0, 3}, {1, 1, 1}, 12, 0, true);
  coin->tag = "Gold";
  int coinCalls = 0, carCalls = 0;
  coin->AddComponent<OneShot>()->calls = &coinCalls;
  GameObject* car = MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 8, 10);
  auto* rb = car->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({0, 0, 10});
  // A second collider of the same body meets the coin in the same step.
  GameObject* probe = MakeBox("Probe", {0, 0, 0}, {1.2f, 1.2f, 1.2f}, 8, 0, true);
  probe->transform()->SetParent(car->transform(), false);
  auto* picker = car->AddComponent<Picker>();
  picker->immediate = GetParam();
  car->AddComponent<OneShot>()->calls = &carCalls;
  auto* log = car->AddComponent<EventLog>();
  SimulateSeconds(1);
  EXPECT_EQ(picker->picks, 1);
  // Later components hear the event that destroyed the coin, unless it went at once.
  int heard = GetParam() ? 0 : 1;
  EXPECT_EQ(carCalls, heard);
  EXPECT_EQ(coinCalls, 1);
  EXPECT_EQ(scene().Find("Coin"), nullptr);
  EXPECT_EQ(log->Count("TriggerEnter:Coin"), heard);
  EXPECT_EQ(log->Count("TriggerExit:Coin"), 0);  // a destroyed collider leaves no exit behind
}

INSTANTIATE_TEST_SUITE_P(DeferredAndImmediate, CoinPickup, ::testing::Bool());

// A sphere trigger and a turned box meet exactly where they overlap: the sphere's centre deep
// inside, past a face, an edge or a corner by a little, and not when a small gap is left.
struct SphereBoxCase {
  const char* what;
  Vec3 centre;  // the sphere's centre in the box's frame; the box is 2 x 1 x 4, the sphere 0.5
  bool meets;
};

class SphereMeetsBox : public PhysicsTestScene, public ::testing::WithParamInterface<SphereBoxCase> {};

TEST_P(SphereMeetsBox, WhereTheyOverlap) {
  const Quat turn = quat::Euler(10, 30, -5);
  const Vec3 at(3, 2, 1);
  GameObject* car = MakeBox("Car", at, {2, 1, 4}, 8, 10);
  car->transform()->SetRotation(turn);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  auto* log = car->AddComponent<EventLog>();
  GameObject* coin = scene().CreateObject("Coin");
  coin->transform()->SetPosition(at + turn * GetParam().centre);
  coin->AddComponent<SphereCollider>()->isTrigger = true;
  Step(2);
  EXPECT_EQ(log->Count("TriggerEnter:Coin"), GetParam().meets ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SphereMeetsBox,
    ::testing::Values(SphereBoxCase{"centre inside", {0.2f, 0.1f, -0.5f}, true},
                      SphereBoxCase{"centre just inside a face", {0.9f, 0, 0}, true},
                      SphereBoxCase{"past a face", {1.3f, 0, 0}, true},
                      SphereBoxCase{"off a face", {1.6f, 0, 0}, false},
                      SphereBoxCase{"past an edge", {1.2f, 0.7f, 0}, true},
                      SphereBoxCase{"off an edge", {1.4f, 0.9f, 0}, false},
                      SphereBoxCase{"past a corner", {1.2f, 0.7f, 2.2f}, true},
                      SphereBoxCase{"off a corner", {1.35f, 0.85f, 2.35f}, false}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// A solid ball dropped on a tilted slab comes to rest on it, not in it nor through it.
TEST_F(Contacts, SolidBallRestsOnATiltedBox) {
  GameObject* slab = MakeBox("Slab", {0, 0, 0}, {6, 1, 6}, 9);
  slab->transform()->SetRotation(quat::Euler(0, 0, 8));
  GameObject* ball = scene().CreateObject("Ball");
  ball->transform()->SetPosition({0, 3, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->mass = 1;
  rb->angularDrag = 5;
  auto* log = ball->AddComponent<EventLog>();
  SimulateSeconds(1);
  EXPECT_EQ(log->Count("CollisionEnter:Slab"), 1);
  // Its centre one radius off the slab's top face, measured along the face's normal.
  const Quat tilt = slab->transform()->rotation();
  const float height = glm::dot(ball->transform()->position() - tilt * Vec3(0, 0.5f, 0), tilt * vec3::up);
  EXPECT_NEAR(height, 0.5f, 0.03f);
}

TEST_F(Contacts, DisabledColliderEndsItsContacts) {
  Load("flat");
  GameObject* crate = MakeBox("Crate", {0, 0.6f, 0}, {1, 1, 1}, 8, 10);
  auto* log = crate->AddComponent<EventLog>();
  SimulateSeconds(0.5f);
  EXPECT_EQ(log->Count("CollisionEnter:Surface"), 1);
  scene().Find("Flat/Surface")->GetComponent<BoxCollider>()->SetEnabled(false);
  Step();
  EXPECT_EQ(log->events.back(), "CollisionExit:Surface");
  Step(20);
  EXPECT_EQ(log->Count("CollisionExit:Surface"), 1);
  EXPECT_LT(crate->transform()->position().y, 0.0f);
}

TEST_F(Contacts, TurningATriggerIntoASolidIsANewPair) {
  Load("flat");
  GameObject* pad = MakeBox("Pad", {0, 0.25f, 0}, {4, 0.5f, 4}, 9, 0, true);
  GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 8, 10);
  auto* log = crate->AddComponent<EventLog>();
  Step();
  EXPECT_EQ(log->Count("TriggerEnter:Pad"), 1);
  pad->GetComponent<BoxCollider>()->isTrigger = false;
  Step(40);
  EXPECT_EQ(log->Count("TriggerExit:Pad"), 1);
  EXPECT_EQ(log->Count("CollisionEnter:Pad"), 1);
  EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.03f);  // pushed up onto the now solid pad
}

}  // namespace
}  // namespace tr::test
