// The tutorial's phases. Each sits on an object of the tutorial field, switched off until its
// turn; while it waits for the right input the race is frozen (time scale 0), the screen dimmed
// and a hint shown. A phase ends when the player's vehicle passes the phase object's z.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "game/vehicles/player.h"

namespace tr {

class RookieGuideManager;
class RookideGuidePanel;

class RookieGuideUnit : public Component {
 public:
  RookieGuideManager* manager = nullptr;
  bool isFinish = false;

  // Switches the phase's object on; the phase runs from here.
  virtual void OnStartGudie();
  // Switches it off and hands over to the next phase.
  virtual void OnFinishGuide();

  void Start() override { OnStartGudie(); }
  void Update() override;

  // The hint panel ("GuidePanel"), null when the scene has none.
  static RookideGuidePanel* panel();
  // The player's place in the race, 1 = first.
  static int PlayerRanking();

 protected:
  // One frame of the phase, for a player that has a vehicle.
  virtual void Guide(Player& p) {}
  // Freezes the race waiting for `wait`, or lets it run.
  static void Freeze(FingerWait wait);
  static void Run();
  // The race runs, undimmed, while the finger is down; otherwise it dims and waits for a hold.
  static void RunWhileHeld(const Player& p);
  // Dimming, hint text and finger animation, each skipped without a panel.
  static void Dim(bool in);
  static void Tip(const char* text);
  static void HideTip();
  static void Finger(bool toLeft);
  static void StopFinger();
};

// First steps: the race moves only while the player holds.
class GuidePhase_MoveGuide : public RookieGuideUnit {
 public:
  void OnStartGudie() override;
  void OnFinishGuide() override;

 protected:
  void Guide(Player& p) override;
};

// Dodging walls: in front of each wall the race waits for a drag to the open side.
class GuidePhase_SideMoveGuide : public RookieGuideUnit {
 public:
  // Markers along the field; only their z is used.
  GameObject* showLeftTip = nullptr;
  GameObject* passLeft = nullptr;
  GameObject* showRightTip = nullptr;
  GameObject* passRight = nullptr;
  Vec2 zTip{0};   // left wall, right wall
  Vec2 zpass{0};
  int status = 0;  // 1: before the left-open wall, 2: before the right-open wall
  float zLastPlayer = 0;

  // The open side begins beyond this x.
  static constexpr float kOpenX = 3.5f;

  void OnStartGudie() override;
  void OnFinishGuide() override;
  static void Reflect(Fields<GuidePhase_SideMoveGuide>& f) {
    f("showLeftTip", &GuidePhase_SideMoveGuide::showLeftTip)("passLeft", &GuidePhase_SideMoveGuide::passLeft)(
        "showRightTip", &GuidePhase_SideMoveGuide::showRightTip)("passRight", &GuidePhase_SideMoveGuide::passRight);
  }

 protected:
  void Guide(Player& p) override;
};

// Flipping: upside down with the finger held, the race waits for the release.
class GuidePhase_JumingpingGuide : public RookieGuideUnit {
 public:
  Weak<GameObject> player;
  bool playerStatus = false;  // airborne at the previous frame

  // Within this angle of world down the vehicle counts as upside down.
  static constexpr float kUpsideDownAngle = 60;

  void OnFinishGuide() override;

 protected:
  void Guide(Player& p) override;
};

// Racing to the goal: the race moves only while the player holds.
class GuidePhase_GoalGuide : public RookieGuideUnit {
 public:
  int lastRanking = 0;

  void OnStartGudie() override;
  void OnFinishGuide() override;

 protected:
  void Guide(Player& p) override;
};

}  // namespace tr
