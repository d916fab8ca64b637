// CoinComp: on every coin of the track. Spins the coin, and lets the current magnet vehicle pull
// it in once the coin is less than 2 ahead of the magnet.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

class CoinComp : public Component {
 public:
  static constexpr float kSpinRate = 90;       // degrees per second
  static constexpr float kPullTime = 0.5f;     // seconds a pull takes
  static constexpr float kPullReach = 2;       // starts when less than this ahead of the magnet

  bool hasPick = false;
  float z() const { return transform()->position().z; }
  bool pulling() const { return pull_.IsRunning(); }

  // The vehicle took the coin.
  void OnGetThis();
  void Update() override;

 private:
  Routine Pull();
  RoutineHandle pull_;
};

}  // namespace tr
