// LuckyCarComp: the lucky skill. Its probability (percent points) is added to the chance that a
// race holds a lucky box when the player's vehicle carries it.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

class LuckyCarComp : public Component {
 public:
  int probability = 0;
  static void Reflect(Fields<LuckyCarComp>& f) { f("probability", &LuckyCarComp::probability); }
};

}  // namespace tr
