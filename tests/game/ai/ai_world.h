// A small headless scene for the opponents' driver and the ranking: a physics world, the
// opponents' manager with the tuning of the game scene, and cars placed by hand.
#pragma once
#include "engine/core/frame_clock.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/ai/ai.h"
#include "game/ai/ai_manager.h"
#include "game/ai/ai_node.h"
#include "game/ai/ranking_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/shared/global_value.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

namespace tr::test {

class AiWorld : public ::testing::Test {
 protected:
  static constexpr int kSceneIndex = 43;

  void SetUp() override {
    paths::SetAssets("");
    Prefs::Use(nullptr);
    logLevel_ = spdlog::get_level();
    spdlog::set_level(spdlog::level::err);
    Random::Seed(11);
    GameManager::ResetStatics();
    RegisterRaceComponents();
    SceneManager::Register(kSceneIndex, {"ai-test", nullptr, nullptr});
    SceneManager::LoadScene(kSceneIndex);
    scene = SceneManager::current();
    scene->AddSystem(std::make_unique<PhysicsWorld>(*scene));
    manager = scene->CreateObject("AIManager")->AddComponent<AIManager>();
    manager->NextDisMin = 5;
    manager->NextDisMax = 30;
    manager->NodeNearDistance = 3;
    manager->stopDistanceFromPlayer = 30;
    manager->currectNodeBaseProbability = 0.8f;
  }
  void TearDown() override {
    SceneManager::Unload();
    GameManager::ResetStatics();
    spdlog::set_level(logLevel_);
  }

  void Frame() { SceneManager::RunFrame(FrameClock::kHeadlessFrameTime); }

  // A waypoint at (x, 1, z), listed with the manager.
  AINode* Node(float x, float z, int weight = 1, bool error = false) {
    GameObject* go = scene->CreateObject("AINode");
    go->transform()->SetPosition({x, 1, z});
    AINode* n = go->AddComponent<AINode>();
    n->weight = weight;
    n->isErrorNode = error;
    manager->nodeList.push_back(n);
    return n;
  }
  // A wall across x0..x1 at z, on the wall layer.
  void Wall(float x0, float x1, float z) {
    GameObject* go = scene->CreateObject("Wall");
    go->layer = 13;
    go->tag = GlobalValue::WallTag;
    go->transform()->SetPosition({(x0 + x1) / 2, 1.25f, z});
    go->AddComponent<BoxCollider>()->size = {x1 - x0, 2.5f, 1.5f};
    Physics::SyncTransforms();
  }
  // A bare car (no body) driven by AI, or a real vehicle template when `body`.
  AI* Opponent(const Vec3& at, bool body = false) {
    GameObject* go = body ? Templates::Instantiate(*scene, "Prefabs/Vehicles/0", at, quat::Identity())
                          : scene->CreateObject("Opponent");
    if (!body) {
      go->transform()->SetPosition(at);
      go->AddComponent<Vehicles>();
    }
    return go->AddComponent<AI>();
  }
  Vehicles* PlayerCar(const Vec3& at) {
    GameObject* go = scene->CreateObject("Player");
    go->transform()->SetPosition(at);
    Vehicles* v = go->AddComponent<Vehicles>();
    Player* p = go->AddComponent<Player>();
    p->car = v;
    Player::SetPlayer(p);
    return v;
  }

  Scene* scene = nullptr;
  AIManager* manager = nullptr;
  spdlog::level::level_enum logLevel_ = spdlog::level::info;
};

}  // namespace tr::test
