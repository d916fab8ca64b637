// AINode: a waypoint marker inside a race piece that opponents steer to. Error nodes lead an
// opponent astray (into a wall, off the best line); how often one is aimed at is tuned per track.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace tr {

class AINode : public Component {
 public:
  // Set in the template. Off: the marker's object is switched off at once (it stays usable).
  bool isDraw = false;
  int weight = 1;
  bool isErrorNode = false;

  float zPos() const { return position().z; }
  Vec3 position() const { return transform()->position(); }

  void Awake() override;

  static void Reflect(Fields<AINode>& f) {
    f("isDraw", &AINode::isDraw)("weight", &AINode::weight)("isErrorNode", &AINode::isErrorNode);
  }
};

}  // namespace tr
