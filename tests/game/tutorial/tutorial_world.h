// The real game scene with the tutorial switched on (or off), headless: the scene's own managers,
// the tutorial field, and a finger held by the test or by the built-in driver.
#pragma once
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/tutorial/rookide_guide_panel.h"
#include "game/tutorial/rookie_guide_unit.h"
#include "game/tutorial/skidlark_guide_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/game/track/field_manager_fixture.h"
#include "tests/game/vehicles/vehicle_world.h"

#include <string>
#include <vector>

namespace tr::test {

class TutorialWorld : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    RookieGuideManager::isAcitve = true;
  }
  void TearDown() override {
    RookieGuideManager::isAcitve = false;
    RaceWorld::TearDown();
  }
  SkidlarkGuideManager& guide() { return *SkidlarkGuideManager::Instance; }
  // The current phase, null when none runs.
  RookieGuideUnit* phase() {
    auto& list = guide().rookieGuideList;
    int i = guide().nowPhase();
    return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
  }
  // Names of the tutorial's analytics events, in the order they were sent.
  std::vector<std::string> TrainEvents() {
    std::vector<std::string> out;
    for (auto& e : Analytics("logClick")) {
      std::string n = e["name"];
      if (n.rfind("Train", 0) == 0) out.push_back(n);
    }
    return out;
  }
  // Frames until `done`, at most `frames`; answers whether it came.
  bool FramesUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Lifts the player's vehicle to a pose, as if it had driven there.
  void Place(const Vec3& pos, const Vec3& euler = Vec3(0), const Vec3& velocity = Vec3(0, 0, 20)) {
    Vehicles* v = car();
    v->transform()->SetPositionAndRotation(pos, quat::Euler(euler));
    v->rb->SetVelocity(velocity);
    v->rb->SetAngularVelocity(Vec3(0));
  }
  bool frozen() const { return Time::timeScale() == 0; }
};

// A tutorial race started from the home screen, with the test holding the player's finger.
class GuidedRace : public TutorialWorld {
 protected:
  void SetUp() override {
    TutorialWorld::SetUp();
    LoadGame(false);
    Seconds(0.5);  // on its wheels on the grid
    hints = dynamic_cast<RookideGuidePanel*>(UIManager::GetPanel("GuidePanel"));
    ASSERT_NE(hints, nullptr);
    TakeFinger();
    gm().OnGameStart();
    ASSERT_TRUE(hints->gameObject()->activeInHierarchy());
  }
  void TakeFinger() {
    finger = ScriptedFinger{};
    Player::GetPlayer()->SetFingerSource(&finger);
  }
  // Finger down without sliding, or sliding `pixels` from where it went down.
  void Hold(float pixels = 0) {
    finger.down = true;
    finger.slide = pixels;
  }
  void Release() {
    finger.down = false;
    finger.slide = 0;
  }
  // Runs `n` frames and answers whether the race stood still through all of them.
  bool StaysFrozen(int n) {
    const float z = car()->posistion().z;
    for (int i = 0; i < n; ++i) {
      Frame();
      if (!frozen()) return false;
    }
    return car()->posistion().z == z;
  }
  // Moves the player just past the current phase's end, so the next one starts.
  void SkipPhase() {
    const int before = guide().nowPhase();
    Place(Vec3(0, 1, phase()->transform()->position().z + 1));
    Hold();
    ASSERT_TRUE(FramesUntil([&] { return guide().nowPhase() == before + 1; }, 10));
    Frames(2);  // the next phase starts
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  std::string tip() const { return hints->textUI->gameObject()->activeSelf() ? hints->textUI->text : ""; }
  bool dimming() const { return hints->isFadingIn && hints->bgImg->gameObject()->activeSelf(); }

  ScriptedFinger finger;
  RookideGuidePanel* hints = nullptr;
};

}  // namespace tr::test
