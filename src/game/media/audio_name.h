// The names of the game's sounds: each is the name of a clip and of the player that plays it.
#pragma once

namespace tr {

struct AudioName {
  // Background tracks (looping).
  static constexpr const char* CarDriving = "CarDriving";
  static constexpr const char* Driving = CarDriving;
  static constexpr const char* Accel = "Accel";
  // Sounds.
  static constexpr const char* Throw = "Throw";
  static constexpr const char* Jumping = Throw;
  static constexpr const char* Crash = "Crash";
  static constexpr const char* OnFloor = Crash;
  static constexpr const char* Rotate = "Rotate";
  static constexpr const char* RotateGetCoin = Rotate;
  static constexpr const char* boomb = "boomb";
  static constexpr const char* Explore = boomb;
  static constexpr const char* PickCoin = "PickCoin";
  static constexpr const char* GetCoin = "GetCoin";
  static constexpr const char* levelup = "levelup";
  static constexpr const char* ClickBtn = "ClickBtn";
  // Named, though no feature plays them.
  static constexpr const char* WinFirst = "first";
  static constexpr const char* CountCoin = "Count Prize (long)";
  static constexpr const char* ShowBtn = "Click Back (1)";
};

}  // namespace tr
