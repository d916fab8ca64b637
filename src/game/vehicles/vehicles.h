// Vehicles: the controller that makes one physics vehicle race. The player's car and every
// opponent use it, driven through the same few commands (hold to drive, release to coast, drag
// to steer, hold to spin in the air); it never reads input itself. It sits on the root of a
// vehicle template with a Rigidbody, wheel colliders and a probe box.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/vehicles/jump_telemetry.h"

#include <vector>

namespace tr {

class RaceEvents;

class TireIndentation;

class Vehicles : public Component {
 public:
  float _speed = 0;
  // Handling, copied from the catalogue by the spawner (the template holds playable defaults).
  float motorTorque = 0;
  float normalMaxSpeed = 0;
  float stuntJumpRate = 0;
  float stuntJumpAccelMax = 0;
  float jumpingRoateSpeelDownRate = 0;
  bool isFloating = false;
  int mass = 0;
  // Front wheels first (the driven half), then the rear ones.
  std::vector<WheelCollider*> wheelColliders;
  std::vector<Transform*> wheelTransform;
  std::vector<GameObject*> wheelEffect;
  std::vector<TireIndentation*> indentationComp = std::vector<TireIndentation*>(2, nullptr);
  GameObject* accelEffect = nullptr;
  TextMesh3D* ranking = nullptr;
  GameObject* crown = nullptr;
  GameObject* shadows = nullptr;
  Rigidbody* rb = nullptr;
  Transform* massCenter = nullptr;
  Transform* rotateCenter = nullptr;
  BoxCollider* colliderForFloatingTest = nullptr;
  BoxCollider* colliderForTurnOverTest = nullptr;
  GameObject* colliderCenter = nullptr;
  float jumpAngleTotal = 0;
  float sideAddForce = 0;
  float toRotateAngle = 0;
  float rotatingSpeed = 0;
  float afterCrashToWall = 0;
  int afterStuntJump = 0;
  bool isClearGoal = false;
  float accelEffectShowTimer = 0;
  bool cannotControl = false;
  float jumpDownAccelTime = 0;
  bool waitTojumpDownAccel = false;
  Vec3 rankingToCar{0};
  Vec3 shadowToCar{0};
  Quat shadowsRotate{1, 0, 0, 0};
  float trunOverTimer = 0;
  float lastDirection = 0;
  // Seconds without getting anywhere while unable to drive: "airborne" on top of a wall or a
  // rail, which are not of the track (never turned over there), or on the ground lying on its
  // side or wedged at a slant (not on its roof, so not turned over either). Either way it would
  // stay so for the rest of the race.
  float stuckTimer = 0;
  static constexpr float kStuckTime = 2;
  // Seconds upright and driven without getting anywhere: pinned nose first against something
  // that does not throw it back as a wall does (a rail's end), with no reverse to get out.
  float pinnedTimer = 0;
  static constexpr float kPinnedTime = 5;
  // Any flight falls further than this in that time.
  static constexpr float kStuckDistance = 2;

  // Per jump: air time, flips, landing, boost verdicts.
  JumpTelemetry telemetry;

  Vehicles() {
    telemetry.owner = this;
    trackTouched_.reserve(64);  // more pieces than the probe meets at once
  }
  Vehicles(const Vehicles&) = delete;
  Vehicles& operator=(const Vehicles&) = delete;

  // --- derived ------------------------------------------------------------------------------
  float speed() const;
  float maxSpeed() const;
  bool isPlayer() const;
  bool isGroundWheel() const;
  float wheelAngle() const;
  Vec3 posistion() const;
  Vec3 eulerAngles() const;

  // --- commands (once per physics step from the driver) ---------------------------------------
  void OnCarRunning();
  void OnCarSlowDown();
  void OnDragToSide(float direction);
  void OnStuntJumping();
  virtual void SetGameRanking(int rank);
  // Sets the speed straight ahead (never lowers it); answers the speed after.
  float OnAccelTo(float toSpeed);
  // Fades out the rank labels that `camera` would show on top of a nearer label or crown, so
  // the places of cars close together stay readable; crowns always show. Once a frame, after
  // the camera has moved.
  static void KeepRankLabelsApart(const std::vector<Vehicles*>& cars, const Camera& camera);
  // Drawn at all: a finished car the player's car has reached is not, so it never stands
  // between the camera and the player's car (or fills the camera's view as it passes).
  bool drawn() const { return !hiddenPastGoal_; }

  // --- the frame's work -----------------------------------------------------------------------
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;

  // --- ground ---------------------------------------------------------------------------------
  bool CanGiveSpeedToCar() const;
  bool CheckIsOnJumpBorder() const;
  void OnCarRotate(float direction);
  virtual void RotateCar();
  virtual void ModelFollowCollider();
  virtual void ShowEffect(bool on);
  void CheckToAddForceAtWheel();
  virtual bool IsShowIndentation();
  virtual void ShowIndentationComp();
  virtual void CreateIndentationComp();

  // --- air ------------------------------------------------------------------------------------
  bool CheckIsFloating();
  virtual void RuningToJumping();
  void JumpingToRunning();
  virtual void StuntJump();
  virtual void AdjustZAngle();
  void OnCarSideMove(float direction);
  void SideMoveWhenJumping();
  bool CheckToJumpDownAccel();
  void OnJumpDownToAccel();
  void ShowAccelEffect();
  void HideAccelEffect();

  // --- crashes --------------------------------------------------------------------------------
  virtual bool IsTurnOver(bool isFloat);
  bool IsStuck() const { return stuckTimer >= kStuckTime || IsPinned(); }
  bool IsPinned() const { return pinnedTimer >= kPinnedTime; }
  bool CheckIsColliderWithFloor();
  void OnTurnOver();
  void OnExplore();
  void OnGoalTrigger();

  static void Reflect(Fields<Vehicles>& f) {
    f("motorTorque", &Vehicles::motorTorque)("normalMaxSpeed", &Vehicles::normalMaxSpeed)(
        "stuntJumpRate", &Vehicles::stuntJumpRate)("stuntJumpAccelMax", &Vehicles::stuntJumpAccelMax)(
        "jumpingRoateSpeelDownRate", &Vehicles::jumpingRoateSpeelDownRate)("mass", &Vehicles::mass)(
        "wheelColliders", &Vehicles::wheelColliders)("wheelTransform", &Vehicles::wheelTransform)(
        "wheelEffect", &Vehicles::wheelEffect)("accelEffect", &Vehicles::accelEffect)("ranking", &Vehicles::ranking)(
        "crown", &Vehicles::crown)("shadows", &Vehicles::shadows)("rb", &Vehicles::rb)(
        "massCenter", &Vehicles::massCenter)("rotateCenter", &Vehicles::rotateCenter)(
        "colliderForFloatingTest", &Vehicles::colliderForFloatingTest)(
        "colliderForTurnOverTest", &Vehicles::colliderForTurnOverTest);
  }

 protected:
  // The probe box in the world: centre, half extents, rotation.
  struct Probe {
    Vec3 center{0}, halfExtents{0};
    Quat rotation{1, 0, 0, 0};
    bool operator==(const Probe&) const = default;
  };
  Probe ProbeBox() const;
  // What the probe box touches of the track. The air, roof and ramp checks all ask about the same
  // box against the same still track, so the world is asked once per probe pose and physics step.
  struct TrackTouch {
    Probe probe;
    int64_t step = -1;
    bool track = false, ground = false, jumpBorder = false;
    Vec3 nearestGround{0};  // the point of the ground under the probe nearest its centre
    // The ground collider that point is on, and a ramp under the probe (this step's only).
    Collider* groundCollider = nullptr;
    Collider* ramp = nullptr;
  };
  const TrackTouch& TouchTrack();
  // Whether touch_ was found for this probe pose in this physics step.
  bool TouchIsFor(const Probe& p) const;
  TrackTouch touch_;
  std::vector<Collider*> trackTouched_;  // the probe's answer, its room kept from step to step
  // What the player's car stands on, as the slope and platform missions see it.
  struct Footing {
    bool slopeRamp = false;     // a ramp of a slope piece
    bool platformRamp = false;  // a ramp of a platform piece
    bool platform = false;      // anything of a platform piece
  };
  Footing FootingNow() const;
  void CountTakeOff();
  void CountLanding();
  Footing footing_;
  bool platformJumpCounted_ = false;
  double takeOffTime_ = 0;
  // Yaw in (-180, 180].
  float Yaw() const;
  // Counts a flip when the revolution passes 180 degrees (shared by the car and motorbike spins).
  void CountRevolution(float step);
  RaceEvents& events();
  // Settles the last landing's boost and tells the race how it was judged.
  void Judge(BoostOutcome outcome, float speedBefore = 0, float speedAfter = 0);
  void WallContact(const Collision& c, bool begins);
  void WallCrashSound(const Collision& c);
  static constexpr double kWallCrashSoundGap = 0.3;  // seconds of game time
  static constexpr float kWallCrashSoftest = 0.3f;   // volume of the gentlest touch
  static constexpr float kWallCrashLoudSpeed = 15;   // speed into the wall that sounds full
  double lastWallCrashSound_ = -1e9;
  // Rank label: the opacity the distance to the player gives it, and how much of it shows while
  // a nearer label covers it (fading to 0, and back once clear).
  float rankingAlpha_ = 1;
  float labelShown_ = 1;
  bool labelCovered_ = false;
  bool hiddenPastGoal_ = false;
  void HideWhenReached();
  void DecideEndReason();
  // Counts stuckTimer while unable to drive within kStuckDistance of where it last moved to.
  void CountStuck(bool isFloat);
  Vec3 stuckFrom_{0};
  bool driven_ = false;  // the driver holds: drive was asked for in the last physics step
  // Whether the wheel models are drawn. One hidden by distance need not follow its wheels: the
  // first frame it is drawn again sets them before the picture is made.
  bool WheelsInSight();
  Weak<Drawable> wheelLook_;
  bool wheelLookFound_ = false;
};

}  // namespace tr
