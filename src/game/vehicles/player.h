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
  // Read once per physics step while the race runs, and once a frame while it is frozen.
  virtual FingerState ReadFinger() = 0;
};

// What a frozen race waits for from the finger (the tutorial's hints tell the player; the
// built-in driver reads it here).
enum class FingerWait { None, Hold, Release, DragLeft, DragRight };

class Player final : public Component {
 public:
  static inline Player* Instance = nullptr;

  Vehicles* car = nullptr;
  Vec3 pointerPosOnEnter{0};
  int isDrag = 0;  // last steering side: 1 right, -1 left, 0 none
  // Desktop runs read the mouse, with its two differences from a finger (the press only stores
  // the touch-down point, the release only clears it); phone builds read the first touch.
  bool mouseStandsInForFinger = true;

  // Set by whatever froze the race for an input; None when nothing waits.
  static inline FingerWait awaitedFinger = FingerWait::None;

  static Player* GetPlayer() { return Instance; }
  // Hold-free mode: the car drives with no finger down since a tap.
  bool holdDriving() const { return holdDriving_; }
  static void SetPlayer(Player* p) { Instance = p; }

  Vec3 position() const;
  // Where the player's vehicle is; false (and the origin) when there is none.
  static bool CarPosition(Vec3& out);
  bool isfloating() const;
  // The finger is on the screen: the holder's last answer, or the real first touch (the left
  // mouse button in desktop runs).
  bool pressed() const;

  // Where the finger comes from; null returns to the real pointer. Not owned.
  void SetFingerSource(FingerSource* s) { source_ = s; }
  FingerSource* fingerSource() const { return source_; }

  void Start() override;
  void FixedUpdate() override;
  // A frozen race (time scale 0) runs no physics steps; the finger is still followed, so a wait
  // for a drag can see it. The vehicle is given nothing until the race runs again.
  void Update() override;
  void OnDestroy() override;

  static void Reflect(Fields<Player>& f) { f("mouseStandsInForFinger", &Player::mouseStandsInForFinger); }

  // The reference screen width that drags are measured in.
  static constexpr float kReferenceWidth = 1080;

 private:
  FingerState ReadRealFinger();
  // Reads the finger and follows it (touch-down point, drag side); steering commands only when
  // `commands`.
  FingerState Follow(bool commands);
  void SteerFrom(const FingerState& f, bool commands);
  void Drag(const FingerState& f, bool commands);
  FingerSource* source_ = nullptr;
  FingerState last_;
  bool wasDown_ = false;
  bool holdDriving_ = false;       // hold-free mode: a tap left the car driving
  bool steeredThisTouch_ = false;  // the touch slid past the dead zone, so it is no tap
  float sensitivity_ = 1;
  int fingerId_ = -1;
};

}  // namespace tr
