// MagnetComp: marks the vehicle whose magnet pulls the coins. The magnet vehicle created last
// wins, opponents' included.
#pragma once
#include "engine/scene/object.h"

namespace tr {

class MagnetComp : public Component {
 public:
  static inline MagnetComp* Instance = nullptr;
  void Init() { Instance = this; }
  void Awake() override {
    if (!Instance) Instance = this;
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace tr
