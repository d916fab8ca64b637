// Player: turns one finger into the vehicle controller's commands every physics step (hold to
// drive and spin, release to coast, slide sideways from the touch-down point to steer), and is
// the static reference through which the rest of the game finds the player's vehicle.
// The finger is the phone's first touch, the mouse in desktop runs, or any FingerSource (the
// built-in driver) that stands in for it.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

class Vehicles;

// One look at the finger.
struct FingerState {
  bool down = false;
  Vec2 position{0};      // screen pixels, origin top-left
  int screenWidth = 1080;
};

// Something that holds the finger instead of the player.
class FingerSource {
 public:
  virtual ~FingerSource() = default;
  // Read once per physics step while the race runs.
  virtual FingerState ReadFinger() = 0;
};

class Player : public Component {
 public:
  static inline Player* Instance = nullptr;

  Vehicles* car = nullptr;
  Vec3 pointerPosOnEnter{0};
  int isDrag = 0;  // last steering side: 1 right, -1 left, 0 none
  // Desktop runs read the mouse, with its two differences from a finger (the press only stores
  // the touch-down point, the release only clears it); phone builds read the first touch.
  bool mouseStandsInForFinger = true;

  static Player* GetPlayer() { return Instance; }
  // Hold-free mode: the car drives with no finger down since a tap.
  bool holdDriving() const { return holdDriving_; }
  static void SetPlayer(Player* p) { Instance = p; }

  Vec3 position() const;
  bool isfloating() const;

  // Where the finger comes from; null returns to the real pointer. Not owned.
  void SetFingerSource(FingerSource* s) { source_ = s; }
  FingerSource* fingerSource() const { return source_; }

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Reflect(Fields<Player>& f) { f("mouseStandsInForFinger", &Player::mouseStandsInForFinger); }

  // The reference screen width that drags are measured in.
  static constexpr float kReferenceWidth = 1080;

 private:
  FingerState ReadRealFinger();
  void SteerFrom(const FingerState& f);
  void Drag(const FingerState& f);
  FingerSource* source_ = nullptr;
  bool wasDown_ = false;
  bool holdDriving_ = false;       // hold-free mode: a tap left the car driving
  bool steeredThisTouch_ = false;  // the touch slid past the dead zone, so it is no tap
  float sensitivity_ = 1;
  int fingerId_ = -1;
};

}  // namespace tr
