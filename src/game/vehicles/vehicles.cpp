#include "game/vehicles/vehicles.h"

#include "game/ai/ai_manager.h"
#include "game/media/effect_manager.h"
#include "game/media/lucky_box_pick_effect.h"
#include "game/progression/develop_manager.h"
#include "game/progression/lucky_box.h"
#include "game/track/race_part.h"
#include "game/vehicles/coin_comp.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/shared/global_value.h"
#include "game/events/race_events.h"
#include "game/media/audio_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/tire_indentation.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {
constexpr float kHoldSpinRate = 360;      // degrees per second while the driver holds in the air
constexpr int kFlipCountMax = 3;
constexpr float kRoofTestTime = 0.1f;     // seconds on the roof before it counts
// Seconds in the air before a landing on a platform counts as a jump onto it (a hop over a seam
// of the deck does not).
constexpr float kPlatformFlightTime = 0.5f;
constexpr float kLabelFadeDistance = 70;  // opponents further than this show no label
constexpr float kLabelFadeTime = 0.2f;    // seconds a covered label takes to fade out or back
constexpr float kCrownSize = 1;           // world size of the crown, about
// A finished car is out of the picture once the player's car is this close behind it or past.
constexpr float kReachedAhead = 1.5f;

// The share of a blend tuned as `perFrame` a frame at 60 frames a second, for a frame of `dt`
// seconds: a second of game time does the same at any frame rate, and a 60th exactly that.
float FrameShare(float perFrame, float dt) {
  const float frames = dt * 60;
  return frames == 1 ? perFrame : 1 - std::pow(1 - perFrame, frames);
}

// The spin of a visual wheel about its axle, read from a rotation in the model's parent frame.
float AxlePitch(const Quat& local) {
  Vec3 up = local * vec3::up;
  // A wheel rolled forward by 90 degrees has its up vector at (0, 0, 1), and atan2(1, 0) gives 90
  // back.
  return std::atan2(up.z, up.y) * kRad2Deg;
}

// Pitch and yaw are set by separate helpers that keep the other two angles, because a front wheel
// gets its spin from the collider and its steer from the vehicle's yaw.
void SetLocalPitch(Transform* t, float pitch) {
  Vec3 e = t->localEulerAngles();
  t->SetLocalEulerAngles({pitch, e.y, e.z});
}
void SetLocalYaw(Transform* t, float yaw) {
  Vec3 e = t->localEulerAngles();
  t->SetLocalEulerAngles({e.x, yaw, e.z});
}
}  // namespace

// --- derived ------------------------------------------------------------------------------------

float Vehicles::speed() const { return rb ? glm::length(rb->velocity()) : 0.0f; }

// Each counted flip adds stuntJumpRate of the normal speed: with a normal speed of 40, a rate of
// 0.1 and two flips this is 48. The cap comes last, so it also binds an opponent whose speedLimit
// is above 1.
float Vehicles::maxSpeed() const {
  float m = normalMaxSpeed * (stuntJumpRate * float(afterStuntJump) + 1);
  if (AIManager::Instance && !isPlayer()) m *= AIManager::Instance->speedLimit;
  return std::min(m, stuntJumpAccelMax);
}

bool Vehicles::isPlayer() const { return gameObject()->GetComponent<Player>() != nullptr; }

// Looks at the first two colliders only, and answers false when either is absent.
bool Vehicles::isGroundWheel() const {
  return wheelColliders.size() >= 2 && wheelColliders[0] && wheelColliders[1] && wheelColliders[0]->isGrounded() &&
         wheelColliders[1]->isGrounded();
}

float Vehicles::wheelAngle() const {
  return !wheelColliders.empty() && wheelColliders[0] ? wheelColliders[0]->steerAngle : 0.0f;
}

Vec3 Vehicles::posistion() const { return transform()->position(); }
Vec3 Vehicles::eulerAngles() const { return transform()->eulerAngles(); }
float Vehicles::Yaw() const { return mathf::SignedAngle180(eulerAngles().y); }

Vehicles::Probe Vehicles::ProbeBox() const {
  Probe p;
  // Without a probe box this is a zero-sized box at the origin, so callers test the collider
  // themselves before they use the answer.
  if (!colliderForFloatingTest) return p;
  Transform* t = colliderForFloatingTest->transform();
  p.rotation = t->rotation();
  // A mirrored (negative) scale would give negative extents, hence the absolute value.
  p.halfExtents = glm::abs(colliderForFloatingTest->size * t->lossyScale()) * 0.5f;
  // Start creates colliderCenter; until then the centre is worked out from the box itself.
  p.center = colliderCenter ? colliderCenter->transform()->position() : t->TransformPoint(colliderForFloatingTest->center);
  return p;
}

// --- set-up -------------------------------------------------------------------------------------

void Vehicles::Start() {
  if (!rb) rb = gameObject()->GetComponent<Rigidbody>();
  if (rb) {
    // The centre of mass is given in the vehicle's own frame, so the marker's world position is
    // converted first.
    if (massCenter) rb->SetCenterOfMass(transform()->InverseTransformPoint(massCenter->position()));
    // A mass of zero leaves the rigidbody's own mass in place.
    if (mass > 0) rb->mass = float(mass);
  }
  // As a trigger the box senses the track without holding the vehicle up on it.
  if (colliderForFloatingTest) colliderForFloatingTest->isTrigger = true;
  cannotControl = false;
  if (ranking) ranking->gameObject()->SetActive(!isPlayer());
  Vec3 pos = transform()->position();
  // Label and shadow offsets are taken once in world axes. LateUpdate adds them to the position
  // without turning them, so both stay level while the vehicle flips.
  if (ranking) rankingToCar = ranking->transform()->position() - pos;
  if (colliderForFloatingTest) {
    colliderCenter = scene()->CreateObject("colliderCenter", transform());
    Transform* probe = colliderForFloatingTest->transform();
    colliderCenter->transform()->SetPosition(probe->TransformPoint(colliderForFloatingTest->center));
  }
  if (shadows) {
    shadowToCar = shadows->transform()->position() - pos;
    shadowsRotate = shadows->transform()->rotation();
  }
}

// --- per frame ----------------------------------------------------------------------------------

void Vehicles::Update() {
  if (!rb) return;
  const float dt = Time::deltaTime();
  bool isFloat = CheckIsFloating();
  if (isFloat)
    rb->SetFreezeRotation(true, true, true);
  else
    rb->SetFreezeRotation(false, true, false);
  if (afterCrashToWall > 0) afterCrashToWall -= dt;
  Vec3 v = rb->velocity();
  if (transform()->position().y > 50 && v.y > 0) rb->SetVelocity({v.x, 0, v.z});
  _speed = speed();
  if (WheelsInSight()) ModelFollowCollider();
  if (accelEffectShowTimer > 0) {
    accelEffectShowTimer -= dt;
    if (accelEffectShowTimer <= 0) HideAccelEffect();
  }
  if (jumpDownAccelTime > 0) jumpDownAccelTime -= dt;
  if (isFloating) rb->useGravity = true;

  if (!GameManager::isGameCompUpdate() || isClearGoal) {
    if (Drawable::drawing) ShowEffect(false);  // the dust is only seen
    OnCarSlowDown();
    if (!isFloat) rb->SetFreezeRotation(true, true, true);
    return;
  }
  if (cannotControl) return;
  CountStuck(isFloat);
  if (IsTurnOver(isFloat)) {
    OnTurnOver();
    return;
  }
  if (isFloat && !isFloating)
    RuningToJumping();
  else if (!isFloat && isFloating)
    JumpingToRunning();
  isFloating = isFloat;
  if (!isFloat && isPlayer()) footing_ = FootingNow();
  if (speed() <= 5 && !waitTojumpDownAccel) afterStuntJump = 0;
  if (isFloat) {
    StuntJump();
    SideMoveWhenJumping();
  } else {
    if (CheckToJumpDownAccel()) OnJumpDownToAccel();
    RotateCar();
  }
  if (Drawable::drawing) ShowEffect(true);
}

void Vehicles::FixedUpdate() {
  if (!rb) return;
  // Tyre marks are only seen: headless they are never laid.
  if (Drawable::drawing && IsShowIndentation()) {
    ShowIndentationComp();
  } else {
    for (TireIndentation* mark : indentationComp)
      if (mark) mark->OnBreakIndentation();
  }
  if (!isFloating && GameManager::isGameCompUpdate()) CheckToAddForceAtWheel();
  Vec3 p = transform()->position();
  if (p.y > 30) transform()->SetPosition({p.x, 30, p.z});
}

void Vehicles::LateUpdate() {
  if (!Drawable::drawing) return;  // shadow, label and crown only follow the car for the picture
  HideWhenReached();
  Vec3 pos = transform()->position();
  if (shadows) shadows->transform()->SetPositionAndRotation(pos + shadowToCar, shadowsRotate);
  if (ranking) ranking->transform()->SetPositionAndRotation(pos + rankingToCar, quat::Identity());
  if (crown) crown->transform()->SetPositionAndRotation(pos + rankingToCar, quat::Identity());
  // Drawn in the world, so a screen's shade over the race would not hide them; the next ranking
  // update after it closes shows them again.
  if (UIManager::RaceCovered()) {
    Show(ranking, false);
    Show(crown, false);
  }
}

// --- drive --------------------------------------------------------------------------------------

bool Vehicles::CanGiveSpeedToCar() const {
  // The right vector catches yaw and roll, the up vector catches pitch and roll, so together they
  // refuse a push while the vehicle is turned or tilted too far.
  return v3::Angle(transform()->right(), vec3::right) <= GlobalValue::turnSideMaxAngle &&
         v3::Angle(transform()->up(), vec3::up) <= GlobalValue::jumpDownAccelAngle;
}

bool Vehicles::CheckIsOnJumpBorder() const {
  // A nose that points downhill never counts as being on a ramp, so only a level or climbing
  // vehicle can have its gravity switched off.
  if (!colliderForFloatingTest || transform()->forward().y < 0) return false;
  // Asked after the car has turned this frame, mostly: then only the ramps need asking about.
  Probe p = ProbeBox();
  if (TouchIsFor(p)) return touch_.jumpBorder;
  return Physics::CheckBox(p.center, p.halfExtents, p.rotation, GlobalValue::JumpBorderLayer);
}

void Vehicles::OnCarRunning() {
  driven_ = true;
  if (!rb || isFloating || afterCrashToWall > 0 || isClearGoal) return;
  float torque = 0;
  float s = speed();
  if (s < maxSpeed()) {
    if (s < 0.6f * normalMaxSpeed && CanGiveSpeedToCar()) {
      Vec3 f = transform()->forward();
      f.y = 0;
      rb->AddForce(v3::Normalized(f) * (0.1f * normalMaxSpeed), ForceMode::VelocityChange);
    }
    torque = 0.5f * motorTorque;
  }
  const size_t front = wheelColliders.size() / 2;
  for (size_t i = 0; i < front; ++i)
    if (WheelCollider* w = wheelColliders[i]) {
      w->motorTorque = torque;
      w->brakeTorque = 0;
    }
  if (isPlayer()) AudioManager::PlayBGM("CarDriving");
  // On a ramp the climb keeps its speed.
  rb->useGravity = !CheckIsOnJumpBorder();
}

void Vehicles::OnCarSlowDown() {
  driven_ = false;
  if (!rb || isFloating) return;
  if (GameManager::isGameCompUpdate() && jumpDownAccelTime > 0) return;
  rb->useGravity = true;
  Vec3 v = rb->velocity();
  // 2 % a physics step from the drivers; called by the frame (race not running, past the goal),
  // 2 % a 60th of a second.
  const float share = Time::inFixedStep ? 0.02f : FrameShare(0.02f, Time::deltaTime());
  if (v != Vec3(0)) rb->SetVelocity(v3::Lerp(v, Vec3(0), share));
  const size_t front = wheelColliders.size() / 2;
  for (size_t i = 0; i < front; ++i)
    if (WheelCollider* w = wheelColliders[i]) {
      w->motorTorque = 0;
      w->brakeTorque = 0;
    }
  if (isPlayer()) {
    AudioPlayer* engine = AudioManager::GetBGMPlayer("CarDriving");
    if (engine && engine->isPlaying() && !engine->isFadeOut) AudioManager::StopBGMWithFadeTime("CarDriving", 1);
  }
}

namespace {
// A named effect at a point; nothing when the scene has no effect manager (tests, sandboxes).
EffectUtil* Effect(const char* name, const Vec3& at) {
  if (!Drawable::drawing) return nullptr;
  if (auto* effects = EffectManager::Instance) return effects->CreateEffectToPos(name, at);
  return nullptr;
}
}  // namespace

// The result can lie above toSpeed: with a multiple of 1.2, a request for 40 gives 41. A vehicle
// already faster keeps its velocity and gets its own speed back.
float Vehicles::OnAccelTo(float toSpeed) {
  float before = speed();
  if (before > toSpeed || !rb) return before;
  const float flipBoostMultiple = DevelopManager::filpBoostMultiple();
  float after = toSpeed + (flipBoostMultiple - 1) * 5;
  // Replaces the whole velocity with one along the track, so sideways and vertical motion are lost
  // too.
  rb->SetVelocity(vec3::forward * after);
  log::Debug(" accel to Speed:{}", toSpeed);
  log::Debug("before :{}/after:{}", before, after);
  return after;
}

// --- steering -----------------------------------------------------------------------------------

void Vehicles::OnDragToSide(float direction) {
  if (isFloating)
    OnCarSideMove(direction);
  else
    OnCarRotate(direction);
  // Stored after the call, because OnCarSideMove works on the change from the previous direction.
  lastDirection = direction;
}

// Only sets the target yaw; RotateCar turns the vehicle towards it in later frames.
void Vehicles::OnCarRotate(float direction) {
  // A vehicle already turned 50 degrees or more straightens up first.
  toRotateAngle = std::fabs(Yaw()) < 50 ? direction * GlobalValue::turnSideMaxAngle : 0.0f;
}

void Vehicles::RotateCar() {
  if (!rb) return;
  const float dt = Time::deltaTime();
  float yaw = Yaw();
  float step = std::min(std::fabs(toRotateAngle - yaw), GlobalValue::turningSpeed * dt);
  Vec3 pivot = rotateCenter ? rotateCenter->position() : transform()->position();
  if (step > 0 && yaw < toRotateAngle)
    transform()->RotateAround(pivot, vec3::up, step);
  else if (step > 0 && yaw > toRotateAngle)
    transform()->RotateAround(pivot, vec3::up, -step);
  else
    return;
  // Turning back against a sideways drift takes some of it out: a fifth a 60th of a second.
  static_assert(1 - 0.2f == 0.8f);
  const float keep = 1 - FrameShare(0.2f, dt);
  Vec3 v = rb->velocity();
  if (v.x < 0 && toRotateAngle >= 0) v.x *= keep;
  if (toRotateAngle <= 0 && v.x > 0) v.x *= keep;
  rb->SetVelocity(v);
}

// Presses wheels that have lost the road back down. A wheel with ground within 1.5 radii is left
// alone; another gets an impulse along its own down axis at its suspended position. FixedUpdate
// calls this only on the ground, or it would shorten jumps.
void Vehicles::CheckToAddForceAtWheel() {
  for (WheelCollider* w : wheelColliders) {
    if (!w) continue;
    Vec3 down = -w->transform()->up();
    if (Physics::Raycast(w->transform()->position(), down, 1.5f * w->radius, GlobalValue::GroundLayer)) continue;
    Vec3 at;
    Quat q;
    w->GetWorldPose(at, q);
    rb->AddForceAtPosition(down * 50.0f, at, ForceMode::Impulse);
  }
}

// --- wheel visuals and dust ---------------------------------------------------------------------

bool Vehicles::WheelsInSight() {
  if (!Drawable::drawing) return false;
  if (!wheelLookFound_) {
    wheelLookFound_ = true;
    for (Transform* model : wheelTransform)
      if (Drawable* d = model ? model->gameObject()->GetComponentInChildren<Drawable>() : nullptr) {
        wheelLook_ = Weak<Drawable>(d);
        break;
      }
  }
  const Drawable* d = wheelLook_.get();
  return !d || d->rendererEnabled;
}

void Vehicles::ModelFollowCollider() {
  // In the air the wheel models keep their last pose relative to the vehicle.
  if (isFloating) return;
  const size_t n = std::min(wheelColliders.size(), wheelTransform.size());
  for (size_t i = 0; i < n; ++i) {
    WheelCollider* w = wheelColliders[i];
    Transform* model = wheelTransform[i];
    if (!w || !model) continue;
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    model->SetPosition(p);
    // The collider's rotation is in world space; removing the parent's rotation leaves the spin in
    // the frame that the local angles use.
    Quat parent = model->parent() ? model->parent()->rotation() : quat::Identity();
    SetLocalPitch(model, AxlePitch(quat::Inverse(parent) * q));
  }
  if (GameManager::isGameCompUpdate()) {
    // The front models show the vehicle's own yaw rather than a collider's steer angle, limited to
    // the steering range.
    float yaw = mathf::Clamp(Yaw(), -GlobalValue::turnSideMaxAngle, GlobalValue::turnSideMaxAngle);
    for (size_t i = 0; i < n / 2; ++i)
      if (wheelTransform[i]) SetLocalYaw(wheelTransform[i], yaw);
  }
}

void Vehicles::ShowEffect(bool on) {
  const float s = speed();
  for (size_t i = 0; i < wheelEffect.size(); ++i) {
    GameObject* fx = wheelEffect[i];
    if (!fx) continue;
    bool grounded = i < wheelColliders.size() && wheelColliders[i] && wheelColliders[i]->isGrounded();
    Show(fx, on && grounded && s > 8);
    if (i < wheelTransform.size() && wheelTransform[i])
      SetLocalYaw(fx->transform(), wheelTransform[i]->localEulerAngles().y);
  }
}

bool Vehicles::IsShowIndentation() { return isPlayer() && std::fabs(Yaw()) > 15; }

void Vehicles::ShowIndentationComp() {
  // Fills empty slots first, so a wheel whose mark broke off earlier starts a new ribbon in the
  // same step.
  CreateIndentationComp();
  // Copies: drawing can break a mark off, which empties its slot.
  for (TireIndentation* mark : std::vector<TireIndentation*>(indentationComp))
    if (mark) mark->OnDrawIndentation();
}

void Vehicles::CreateIndentationComp() {
  // The rear wheels: slot 0 follows wheel collider 2, slot 1 wheel collider 3.
  for (size_t slot = 0; slot < indentationComp.size() && slot < 2; ++slot) {
    const size_t wheel = slot + 2;
    // An occupied slot keeps its mark. A vehicle with only two colliders gets none, because the
    // wheels start at index 2.
    if (indentationComp[slot] || wheel >= wheelColliders.size() || !wheelColliders[wheel]) continue;
    TireIndentation::CreateIndentation(int(slot), wheelColliders[wheel], this);
  }
}

// --- rank label ---------------------------------------------------------------------------------

void Vehicles::SetGameRanking(int rank) {
  if (!Drawable::drawing) return;  // the label and the crown are only seen
  GameObject* label = ranking ? ranking->gameObject() : nullptr;
  Player* player = Player::GetPlayer();
  if (!isPlayer() && player && player->car) {
    float d = std::fabs(posistion().z - player->position().z);
    if (d > kLabelFadeDistance) {
      Show(label, false);
      Show(crown, false);
    } else if (rank > 1) {
      if (ranking) {
        rankingAlpha_ = mathf::Clamp01(1 - d / kLabelFadeDistance);
        ranking->color.a = rankingAlpha_ * labelShown_;
        ranking->text = GlobalUtil::intToRankText(rank);
      }
      Show(label, true);
      Show(crown, false);
      return;
    }
  }
  if (rank == 1) {
    Show(label, false);
    Show(crown, true);
  } else {
    Show(crown, false);
  }
}

void Vehicles::KeepRankLabelsApart(const std::vector<Vehicles*>& cars, const Camera& camera) {
  struct Box {
    float x0, y0, x1, y1;
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  struct Mark {
    Vehicles* car;
    float depth;
    Box box;
    bool crown;
  };
  // Pixels per world unit one unit in front of the camera.
  const float perUnit = float(camera.pixelHeight()) / (2 * std::tan(camera.fieldOfView * 0.5f * kDeg2Rad));
  std::vector<Mark> marks;
  for (Vehicles* v : cars) {
    if (!v || !v->drawn()) continue;
    const Vec3 s = camera.WorldToScreenPoint(v->posistion() + v->rankingToCar);
    if (s.z <= camera.nearClipPlane) continue;
    const float k = perUnit / s.z;
    auto around = [&](float w, float h) { return Box{s.x - w / 2, s.y - h / 2, s.x + w / 2, s.y + h / 2}; };
    if (v->crown && v->crown->activeInHierarchy()) marks.push_back({v, s.z, around(kCrownSize * k, kCrownSize * k), true});
    if (v->ranking && v->ranking->gameObject()->activeInHierarchy() && v->rankingAlpha_ > 0) {
      const float h = v->ranking->size * k;
      float w = v->ranking->width() * k;
      if (w <= 0) w = 0.6f * h * float(v->ranking->text.size());  // no font: about a digit wide a letter
      marks.push_back({v, s.z, around(w, h), false});
    }
  }
  // Nearest first: a label gives way to the ones in front of it.
  std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.depth < b.depth; });
  std::vector<Box> shown;
  const float step = Time::deltaTime() / kLabelFadeTime;
  for (const Mark& m : marks) {
    if (m.crown) {
      shown.push_back(m.box);
      continue;
    }
    Vehicles* v = m.car;
    Box b = m.box;
    // A covered label wants some room before it comes back, so it does not flicker at the edge.
    if (v->labelCovered_) {
      const float pad = 0.25f * (b.y1 - b.y0);
      b = {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
    }
    v->labelCovered_ = std::any_of(shown.begin(), shown.end(), [&](const Box& o) { return o.Meets(b); });
    if (!v->labelCovered_) shown.push_back(m.box);
    v->labelShown_ = mathf::MoveTowards(v->labelShown_, v->labelCovered_ ? 0.0f : 1.0f, step);
    v->ranking->color.a = v->rankingAlpha_ * v->labelShown_;
  }
}

void Vehicles::HideWhenReached() {
  bool hide = false;
  if (isClearGoal && !isPlayer())
    if (Player* p = Player::GetPlayer(); p && p->car && p->car != this)
      hide = posistion().z < p->car->posistion().z + kReachedAhead;
  if (hide == hiddenPastGoal_) return;
  hiddenPastGoal_ = hide;
  for (Drawable* d : gameObject()->GetComponentsInChildren<Drawable>(true)) d->SetEnabled(!hide);
}

// --- airborne -----------------------------------------------------------------------------------

bool Vehicles::TouchIsFor(const Probe& p) const {
  // Both the physics step and the exact pose must match, so a vehicle turned since the last query
  // is asked about again. Without a physics world nothing cached is accepted.
  PhysicsWorld* world = Physics::world();
  return world && touch_.step == world->stepCount() && touch_.probe == p;
}

const Vehicles::TrackTouch& Vehicles::TouchTrack() {
  Probe p = ProbeBox();
  if (TouchIsFor(p)) return touch_;
  PhysicsWorld* world = Physics::world();
  touch_ = TrackTouch{p, world ? world->stepCount() : -1};
  const Vec3 pos = posistion(), up = transform()->up();
  touch_.nearestGround = pos + up * 9999.0f;
  float best = v3::Distance(touch_.nearestGround, p.center);
  // The ground layers are among the track's: off the track is off the ground too.
  static_assert((GlobalValue::GroundLayer & ~GlobalValue::TrackLayer) == 0);
  Physics::OverlapBoxNonAlloc(p.center, p.halfExtents, p.rotation, trackTouched_, GlobalValue::TrackLayer);
  for (Collider* c : trackTouched_) {
    const int bit = 1 << c->gameObject()->layer;
    touch_.track = true;
    if (bit & GlobalValue::JumpBorderLayer) {
      touch_.jumpBorder = true;
      touch_.ramp = c;
    }
    if (!(bit & GlobalValue::GroundLayer)) continue;
    touch_.ground = true;
    Vec3 q = c->ClosestPoint(p.center);
    float d = v3::Distance(q, p.center);
    if (d < best) {
      best = d;
      touch_.nearestGround = q;
      touch_.groundCollider = c;
    }
  }
  return touch_;
}

bool Vehicles::CheckIsFloating() {
  // A vehicle without a probe box always counts as on the ground.
  if (!colliderForFloatingTest) return false;
  const TrackTouch& touch = TouchTrack();
  // Also notes a landing: the first ground contact after a jump with counted flips makes the boost
  // pending. CheckToJumpDownAccel picks it up later in the same frame.
  if (touch.track && isFloating && afterStuntJump > 0 && touch.ground) waitTojumpDownAccel = true;
  return !touch.track;
}

void Vehicles::RuningToJumping() {
  jumpAngleTotal = 0;
  afterStuntJump = 0;
  jumpDownAccelTime = 0;
  waitTojumpDownAccel = false;
  float s = speed();
  if (isPlayer()) {
    rotatingSpeed = mathf::Clamp(s / normalMaxSpeed, 0.0f, 1.5f) * GlobalValue::stuntJumpAngle * 2;
    AudioManager::PlaySound("Throw");
    AudioManager::StopBGMWithFadeTime("CarDriving", 0.5f);
  }
  if (telemetry.awaitingVerdict()) Judge(BoostOutcome::NoFlips);
  telemetry.TakeOff(Time::time(), s, rotatingSpeed);
  if (isPlayer()) CountTakeOff();
}

Vehicles::Footing Vehicles::FootingNow() const {
  Footing f;
  const RacePart* ramp = touch_.ramp ? RacePart::Of(touch_.ramp->gameObject()) : nullptr;
  const RacePart* ground = touch_.groundCollider ? RacePart::Of(touch_.groundCollider->gameObject()) : nullptr;
  f.slopeRamp = ramp && ramp->isSlope();
  f.platformRamp = ramp && ramp->isPlatform();
  f.platform = f.platformRamp || (ground && ground->isPlatform());
  return f;
}

void Vehicles::CountTakeOff() {
  // `footing_` is where the car stood on its last frame on the ground, just before this one.
  if (footing_.slopeRamp) {
    events().Raise(race::JumpCounted{*this, race::JumpCounted::FromSlope});
    telemetry.jumps.back().slopeJump = true;
  }
  platformJumpCounted_ = footing_.platformRamp;
  if (platformJumpCounted_) {
    events().Raise(race::JumpCounted{*this, race::JumpCounted::FromPlatform});
    telemetry.jumps.back().platformJump = true;
  }
  takeOffTime_ = Time::time();
}

void Vehicles::CountLanding() {
  // A flight that came down on a platform piece, from elsewhere or off its edge, without its
  // take-off having counted already.
  if (platformJumpCounted_ || Time::time() - takeOffTime_ < kPlatformFlightTime || !FootingNow().platform) return;
  platformJumpCounted_ = true;
  events().Raise(race::JumpCounted{*this, race::JumpCounted::FromPlatform});
  if (!telemetry.jumps.empty()) telemetry.jumps.back().platformJump = true;
}

void Vehicles::JumpingToRunning() {
  if (isPlayer()) CountLanding();
  if (isPlayer()) {
    AudioManager::SetSoundVol("Crash", 1);  // a wall hit may have set it softer
    AudioManager::PlaySound("Crash");
  }
  Effect("Effect_LuoDiYanChen_01 1", posistion());
  telemetry.Land(Time::time(), v3::Angle(transform()->up(), vec3::up), v3::Angle(transform()->right(), vec3::right),
                 afterStuntJump);
}

void Vehicles::OnStuntJumping() {
  // Setting the full rate on each call outweighs the decay in StuntJump; once the calls stop, the
  // spin runs down.
  if (isFloating && GameManager::isGameCompUpdate()) rotatingSpeed = kHoldSpinRate;
}

void Vehicles::StuntJump() {
  if (rotatingSpeed <= 0) return;
  const float dt = Time::deltaTime();
  float step = rotatingSpeed * dt;
  transform()->Rotate(vec3::right, step, Space::Self);  // nose down: a forward flip
  AdjustZAngle();
  CountRevolution(step);
  // With a slow-down rate of 0.5 the spin loses 180 degrees per second each second, so a full hold
  // spin of 360 dies out in two seconds. It stops at zero and never turns backwards.
  rotatingSpeed = std::max(0.0f, rotatingSpeed - kHoldSpinRate * jumpingRoateSpeelDownRate * dt);
}

void Vehicles::CountRevolution(float step) {
  telemetry.Spin(step);
  float t = jumpAngleTotal;
  if (t < 180 && t + step >= 180) {
    afterStuntJump = std::min(afterStuntJump + 1, kFlipCountMax);
    telemetry.Flip(afterStuntJump);
    if (isPlayer()) {
      events().Raise(race::FlipCounted{*this, afterStuntJump});  // paid, and counted for the missions
      AudioManager::PlaySound("Rotate");
    }
  }
  if (t >= 360) t = 0;
  jumpAngleTotal = t + step;
}

void Vehicles::AdjustZAngle() {
  Vec3 left = -transform()->right();
  // Dropping z leaves only the sideways tilt, so a flip in progress is not mistaken for roll.
  left.z = 0;
  left = v3::Normalized(left);
  float a = v3::Angle(left, vec3::left);
  if (a <= 1) return;
  // Levels by at most 90 degrees per second and never past level; tilts of up to one degree are
  // left alone.
  float turn = std::min(a, 90 * Time::deltaTime());
  if (left.y > 0)
    transform()->Rotate(vec3::forward, turn, Space::World);
  else if (left.y < 0)
    transform()->Rotate(vec3::forward, -turn, Space::World);
}

void Vehicles::OnCarSideMove(float direction) {
  if (!rb || direction == 0 || direction == lastDirection) return;
  float c = direction - lastDirection;
  // A change larger than 1 is raised to 5, so swinging from -1 to 1 kicks hard, while a change of
  // 0.5 stays 0.5.
  if (c > 1) c = 5;
  if (c < -1) c = -5;
  // Stored before the speed test, so the vehicle still turns its nose when it is too fast sideways
  // to be pushed further.
  sideAddForce = c;
  float vx = rb->velocity().x;
  if ((vx > GlobalValue::sideMoveSpeedMax && direction > 0) || (vx < -GlobalValue::sideMoveSpeedMax && direction < 0))
    return;
  rb->AddForce({c * GlobalValue::sideAddForce, 0, 0}, ForceMode::VelocityChange);
}

void Vehicles::SideMoveWhenJumping() {
  if (sideAddForce == 0) return;
  Vec3 left = -transform()->right();
  left.y = 0;
  left = v3::Normalized(left);
  // Heading from straight ahead, positive to the right: turned right, the vehicle's left side
  // points forward along z.
  float h = v3::Angle(vec3::left, left) * (left.z >= 0 ? 1.0f : -1.0f);
  // Small drags turn the nose less: a force of 0.25 allows 15 degrees, and 0.5 or more allows 30.
  float limit = 30 * std::min(1.0f, 2 * std::fabs(sideAddForce));
  const float dt = Time::deltaTime();
  if (sideAddForce < 0 && h > -limit)
    transform()->Rotate(vec3::up, -60 * dt, Space::World);
  else if (sideAddForce > 0 && h < limit)
    transform()->Rotate(vec3::up, 30 * dt, Space::World);
}

// --- landing boost ------------------------------------------------------------------------------

bool Vehicles::CheckToJumpDownAccel() {
  if (!waitTojumpDownAccel || afterStuntJump <= 0) {
    if (telemetry.awaitingVerdict())
      Judge(telemetry.last()->countedFlips > 0 ? BoostOutcome::NotPending : BoostOutcome::NoFlips);
    return false;
  }
  if (v3::Angle(transform()->up(), vec3::up) > 90) {
    waitTojumpDownAccel = false;
    Judge(BoostOutcome::UpsideDown);
    return false;
  }
  return true;
}

void Vehicles::OnJumpDownToAccel() {
  if (!isPlayer()) {
    Judge(BoostOutcome::Opponent);
    return;
  }
  bool offBand = std::fabs(posistion().x) > GlobalValue::BorderAbs;
  if (IsTurnOver(false) || afterStuntJump == 0 || offBand) {
    Judge(offBand ? BoostOutcome::OffBand : afterStuntJump == 0 ? BoostOutcome::NoFlips
                                                                          : BoostOutcome::TurnedOver);
    return;
  }
  waitTojumpDownAccel = false;
  if (v3::Angle(transform()->right(), vec3::right) > GlobalValue::turnSideMaxAngle) {
    Judge(BoostOutcome::Crooked);
    return;
  }
  ShowAccelEffect();
  jumpDownAccelTime = GlobalValue::jumpDownAccelTime;
  events().Raise(race::BoostGiven{*this, afterStuntJump});
  float before = speed();
  _speed = OnAccelTo(maxSpeed());
  Judge(BoostOutcome::Given, before, _speed);
}

void Vehicles::ShowAccelEffect() {
  accelEffectShowTimer = GlobalValue::accelEffectTime;
  Show(accelEffect, true);
  events().Raise(race::BoostEffect{*this, true});
  if (isPlayer()) AudioManager::PlayBGM("Accel");
}

void Vehicles::HideAccelEffect() {
  accelEffectShowTimer = 0;
  Show(accelEffect, false);
  events().Raise(race::BoostEffect{*this, false});
  if (isPlayer()) AudioManager::StopBGM("Accel");
}

// --- turning over -------------------------------------------------------------------------------

void Vehicles::CountStuck(bool isFloat) {
  const Vec3 p = posistion();
  const bool cannotDrive = isFloat || !CanGiveSpeedToCar();
  if ((!cannotDrive && !driven_) || v3::Distance(p, stuckFrom_) > kStuckDistance) {
    stuckFrom_ = p;
    stuckTimer = pinnedTimer = 0;
    return;
  }
  (cannotDrive ? stuckTimer : pinnedTimer) += Time::deltaTime();
}

bool Vehicles::IsTurnOver(bool isFloat) {
  // Held up by something that is not the track, or lying where it cannot drive but not on its
  // roof, it would stay so for good: stuck counts as off the track, as falling beside it does.
  if (isFloat) return IsStuck();
  Vec3 p = posistion();
  if (std::fabs(p.x) > GlobalValue::BorderAbs || p.y < -3) return true;
  return CheckIsColliderWithFloor() || IsStuck();
}

bool Vehicles::CheckIsColliderWithFloor() {
  if (!colliderForFloatingTest) return false;
  const TrackTouch& touch = TouchTrack();
  if (!touch.ground) {
    trunOverTimer = 0;
    return false;
  }
  Vec3 dir = v3::Normalized(touch.nearestGround - posistion());
  // Compares the vehicle's up with the direction to the nearest ground. Upright, the ground is
  // opposite and the angle is near 180; on the roof it is near 0.
  if (v3::Angle(transform()->up(), dir) < GlobalValue::turnOverAngleMax) {
    trunOverTimer += Time::deltaTime();
    // The contact must last: with frames of 0.03 seconds the fourth one, at 0.12, reports it. One
    // check that finds the roof clear starts the count again.
    if (trunOverTimer > kRoofTestTime) {
      trunOverTimer = 0;
      return true;
    }
    return false;
  }
  trunOverTimer = 0;
  return false;
}

void Vehicles::DecideEndReason() {
  Vec3 p = posistion();
  telemetry.endReason = std::fabs(p.x) > GlobalValue::BorderAbs ? "off band"
                        : p.y < -3                                ? "fell"
                        : IsStuck()                               ? "stuck"
                                                                  : "turned over";
}

void Vehicles::OnTurnOver() {
  OnExplore();
  if (rb) {
    rb->SetVelocity({0, 0, rb->velocity().z * 0.5f});
    rb->SetCenterOfMass(Vec3(0));
    rb->AddForce({0, 20, 0}, ForceMode::VelocityChange);  // the wreck hops
  }
  if (telemetry.inAir()) telemetry.Land(Time::time(), v3::Angle(transform()->up(), vec3::up),
                                        v3::Angle(transform()->right(), vec3::right), afterStuntJump);
  if (telemetry.awaitingVerdict()) Judge(BoostOutcome::TurnedOver);
  if (isPlayer()) {
    HideAccelEffect();
    DecideEndReason();
    events().Raise(race::Crashed{*this});  // the race ends; the phone shakes
    AudioManager::PlaySound("boomb");
  } else {
    scene()->Destroy(gameObject());
  }
}

RaceEvents& Vehicles::events() { return RaceEvents::Of(*scene()); }

void Vehicles::Judge(BoostOutcome outcome, float speedBefore, float speedAfter) {
  if (telemetry.Judge(outcome, speedBefore, speedAfter)) events().Raise(race::Landed{*this, telemetry.jumps.back()});
}

void Vehicles::OnExplore() { Effect("Effect_ZhuangJi_A_01", posistion()); }

// --- walls, goal, pickups -----------------------------------------------------------------------

void Vehicles::OnCollisionEnter(const Collision& c) { WallContact(c, true); }
void Vehicles::OnCollisionStay(const Collision& c) { WallContact(c, false); }

void Vehicles::WallCrashSound(const Collision& c) {
  // Once when the contact begins, and not again straight after: a car scraping along a wall,
  // or bumping it again and again, would otherwise hear the clip's first milliseconds over and
  // over. As loud as the car went into the wall: a glancing touch is soft, a head-on hit full.
  const double now = Time::time();
  if (now - lastWallCrashSound_ < kWallCrashSoundGap) return;
  lastWallCrashSound_ = now;
  float into = 0;
  for (const ContactPoint& p : c.contacts) into = std::max(into, glm::dot(c.relativeVelocity, p.normal));
  AudioManager::SetSoundVol("Crash", kWallCrashSoftest + (1 - kWallCrashSoftest) *
                                                             mathf::Clamp01(into / kWallCrashLoudSpeed));
  AudioManager::PlaySound("Crash");
}

void Vehicles::WallContact(const Collision& c, bool begins) {
  if (!c.gameObject || !c.gameObject->CompareTag(GlobalValue::WallTag) || !rb) return;
  if (begins && isPlayer() && GameManager::isGaming) WallCrashSound(c);
  if (c.contacts.empty()) return;
  const Vec3 pos = posistion();
  Vec3 d = v3::Normalized(c.contacts[0].point - pos);
  waitTojumpDownAccel = false;
  // Only a hit from the front counts; the side, the roof and the floor only make the sound.
  if (v3::Angle(d, vec3::up) < 70 || v3::Angle(d, vec3::down) < 70 || v3::Angle(d, transform()->forward()) > 90)
    return;
  rb->SetVelocity(Vec3(0));
  rb->SetAngularVelocity(Vec3(0));
  Vec3 push = -d;
  push.y = 0;
  push = v3::Normalized(push) * 10.0f;
  rb->AddForceAtPosition({push.x, 1, push.z}, pos, ForceMode::VelocityChange);
  afterCrashToWall = 0.1f;
  ++telemetry.wallHits;
  events().Raise(race::WallHit{*this});
}

void Vehicles::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  if (!go || go->destroyed()) return;  // already taken this step
  if (go->CompareTag(GlobalValue::CoinTag)) {
    if (!isPlayer() || !GameManager::isGameCompUpdate()) return;
    CoinComp* coin = go->GetComponent<CoinComp>();
    if (coin && coin->hasPick) return;
    AudioManager::PlaySound("PickCoin");
    events().Raise(race::CoinPicked{*this});
    Effect("Gold_Effect", go->transform()->position());
    go->transform()->SetPosition(Vec3(-9999));
    if (coin) coin->OnGetThis();
    ++telemetry.coinsPicked;
    scene()->Destroy(go);
  } else if (go->CompareTag(GlobalValue::GoalTag)) {
    OnGoalTrigger();
  } else if (go->CompareTag(GlobalValue::AccelBorderTag)) {
    OnAccelTo(maxSpeed());
  } else if (go->CompareTag(GlobalValue::LuckyBoxTag)) {
    if (!isPlayer() || !GameManager::isGameCompUpdate()) return;
    events().Raise(race::LuckyBoxPicked{*this});  // the box's count and its analytics
    AudioManager::PlaySound("PickCoin");
    Effect("Gold_Effect", go->transform()->position());
    // The burst rides along above the car, where its rank label sits.
    if (auto* burst = dynamic_cast<LuckyBoxPickEffect*>(Effect("LuckyBoxEffect", go->transform()->position() + rankingToCar)))
      burst->Follow(*gameObject(), rankingToCar);
    // The trigger is one part of the box; the crate and its band go with it.
    LuckyBoxComp* whole = go->GetComponentInParent<LuckyBoxComp>();
    scene()->Destroy(whole ? whole->gameObject() : go);
  }
  // "Diamon": nothing.
}

void Vehicles::OnGoalTrigger() {
  if (isPlayer() && GameManager::isGameCompUpdate()) {
    telemetry.endReason = "goal";
    events().Raise(race::Goal{*this});
  }
  isClearGoal = true;
}

}  // namespace tr
