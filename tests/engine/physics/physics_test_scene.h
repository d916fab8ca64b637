// Physics test helper: a loaded scene with its physics world, the physics test scenes
// (assets/scenes/physics_test, not the driving sandboxes), and ways to run time (whole frames
// through the frame loop, or bare fixed steps).
#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tr::test {

class PhysicsTestScene : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Scene& scene();
  // Drops the whole scene and starts an empty one.
  void NewScene();
  PhysicsWorld& world();
  // A physics test scene by name ("flat", "ramp", "wall", "platform", "jump", "car").
  GameObject* Load(const std::string& name, const Vec3& pos = Vec3(0), const Quat& rot = Quat(1, 0, 0, 0));
  // Frames of 1/60 s through the frame loop, as the game runs.
  void SimulateSeconds(float seconds);
  // Bare fixed steps: FixedUpdate, the physics step and its callbacks, end of frame.
  void Step(int steps = 1);

  // A box made in code: static when mass is 0.
  GameObject* MakeBox(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0, float mass = 0,
                      bool trigger = false);
};

// Writes down every physics callback it receives.
struct EventLog : Component {
  std::vector<std::string> events;
  std::vector<Collision> collisions;  // of collision enters and stays
  void Add(const char* what, GameObject* other) { events.push_back(std::string(what) + ":" + other->name); }
  void OnTriggerEnter(Collider* c) override { Add("TriggerEnter", c->gameObject()); }
  void OnTriggerStay(Collider* c) override { Add("TriggerStay", c->gameObject()); }
  void OnTriggerExit(Collider* c) override { Add("TriggerExit", c->gameObject()); }
  void OnCollisionEnter(const Collision& c) override {
    Add("CollisionEnter", c.gameObject);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override {
    Add("CollisionStay", c.gameObject);
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.gameObject); }
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

}  // namespace tr::test
