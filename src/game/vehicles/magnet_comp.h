// MagnetComp: marks the vehicle whose magnet pulls the coins. Only the player's car pulls: the
// spawner makes its magnet the current one, and an opponent never carries one (its coins would
// fly up the track away from the player, and its wreck would leave no magnet at all).
#pragma once
#include "engine/scene/object.h"

namespace tr {

class MagnetComp : public Component {
 public:
  static inline MagnetComp* Instance = nullptr;
  void Init() { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace tr
