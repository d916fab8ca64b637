// RacePart: set on a race piece template's root, the kind of jump the piece is built for. The
// player's take-offs from a slope piece's ramps, and jumps off or onto a platform piece, are what
// the "jumps on slope" and "jumps on platform" missions count.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <string>

namespace tr {

class RacePart : public Component {
 public:
  static constexpr const char* kSlope = "slope";
  static constexpr const char* kPlatform = "platform";

  std::string kind;  // kSlope, kPlatform, or empty for a piece of neither

  bool isSlope() const { return kind == kSlope; }
  bool isPlatform() const { return kind == kPlatform; }
  // The piece that holds `go` (its root's RacePart), or null.
  static const RacePart* Of(GameObject* go) { return go ? go->GetComponentInParent<RacePart>() : nullptr; }

  void Awake() override;

  static void Reflect(Fields<RacePart>& f) { f("kind", &RacePart::kind); }
};

}  // namespace tr
