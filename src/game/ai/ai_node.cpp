/*
 * Switches a waypoint marker's object off on waking unless isDraw is set.
 */
#include "game/ai/ai_node.h"

namespace tr {

void AINode::Awake() {
  if (!isDraw) gameObject()->SetActive(false);
}

}  // namespace tr
