// A sandbox scene run headless for vehicle tests: builds a playground through the scene manager,
// steps it frame by frame at 60 frames per second, and holds the finger by script.
#pragma once
#include "engine/core/frame_clock.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/playground.h"
#include "game/vehicles/vehicles.h"

#include <gtest/gtest.h>

#include <optional>
#include <spdlog/spdlog.h>

#include <cmath>
#include <functional>

namespace tr::test {

// A finger moved by the test: down or up, and how far it has slid from where it went down (it
// goes down at the middle and slides on the next step).
struct ScriptedFinger : FingerSource {
  bool down = false;
  float slide = 0;  // pixels on a 1080-wide screen
  FingerState ReadFinger() override {
    FingerState f{down, {540 + (wasDown ? slide : 0), 1200}, 1080};
    wasDown = down;
    return f;
  }
  bool wasDown = false;
};

class VehicleWorld : public ::testing::Test {
 protected:
  static constexpr int kSceneIndex = 41;

  void TearDown() override {
    SceneManager::Unload();
    GameManager::ResetStatics();
    Input::Reset();
    if (logLevel_) spdlog::set_level(*logLevel_);
  }

  // Builds `name` with vehicle `id`; the scripted finger drives it unless `realInput`.
  Vehicles* MakeScene(const std::string& name, int id = 0, bool realInput = false) {
    Prefs::Use(nullptr);
    if (!logLevel_) logLevel_ = spdlog::default_logger()->level();
    spdlog::set_level(spdlog::level::err);  // no audio manager here: its warnings would flood the log
    Random::Seed(7);
    Input::Reset();
    SceneManager::Register(kSceneIndex, {"vehicle-test", nullptr, nullptr});
    SceneManager::LoadScene(kSceneIndex);
    PlaygroundOptions o;
    o.vehicleId = id;
    o.restartAfterEnd = false;
    root = BuildPlayground(*SceneManager::current(), name, o);
    car = root->GetComponent<PlaygroundDirector>()->vehicle;
    player = car->gameObject()->GetComponent<Player>();
    if (!realInput) player->SetFingerSource(&finger);
    Frame();  // set-up runs
    return car;
  }

  void Frame() {
    Input::BeginFrame(FrameClock::kHeadlessFrameTime);
    SceneManager::RunFrame(FrameClock::kHeadlessFrameTime);
    Input::EndFrame();
  }
  void SimulateSeconds(float s) {
    for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) Frame();
  }
  // Frames until `done` holds, at most `seconds`; answers whether it did.
  bool SimulateUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  int64_t Steps() const { return PhysicsWorld::Of(*SceneManager::current())->stepCount(); }
  // Runs frames until at least one more physics step has run.
  void NextStep() {
    int64_t s = Steps();
    while (Steps() == s) Frame();
  }

  // Puts the vehicle at a pose with a velocity, as if it had been there already.
  void Place(const Vec3& pos, const Vec3& euler, const Vec3& velocity, bool airborne) {
    car->transform()->SetPositionAndRotation(pos, quat::Euler(euler));
    car->rb->SetVelocity(velocity);
    car->rb->SetAngularVelocity(Vec3(0));
    car->isFloating = airborne;
  }
  // Holds on flat ground until the vehicle goes `speed`.
  void DriveUpTo(float speed, float seconds = 8) {
    finger.down = true;
    ASSERT_TRUE(SimulateUntil([&] { return car->speed() >= speed; }, seconds)) << "reached " << car->speed();
  }
  bool ProbeTouches(int mask) const {
    auto* p = car->colliderForFloatingTest;
    Vec3 half = p->size * p->transform()->lossyScale() * 0.5f;
    return Physics::CheckBox(car->colliderCenter->transform()->position(), half, p->transform()->rotation(), mask);
  }
  bool racing() const { return GameManager::isGaming; }

  GameObject* root = nullptr;
  Vehicles* car = nullptr;
  Player* player = nullptr;
  std::optional<spdlog::level::level_enum> logLevel_;  // put back after the test
  ScriptedFinger finger;
};

}  // namespace tr::test
