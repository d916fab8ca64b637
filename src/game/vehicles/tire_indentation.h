// TireIndentation: a tyre mark. While the player's vehicle is turned, each rear wheel drags a
// ribbon along the road; when the wheel leaves the ground or the vehicle straightens up the
// ribbon is left lying on the track.
#pragma once
#include "engine/physics/wheel_collider.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

#include <string>

namespace tr {

class Vehicles;

class TireIndentation : public Component {
 public:
  static constexpr const char* kFolder = "Prefabs/Unit/IndentationComp/IndentationComp";
  // A mark this far behind or ahead of its vehicle along z is no longer seen.
  static constexpr float kKeepDistance = 100;

  Weak<Vehicles> car;
  WheelCollider* wheel = nullptr;
  int index = 0;
  TrailRenderer* render = nullptr;

  // The template for the current background ("IndentationComp_<type>", else the plain one).
  static std::string TemplatePath(int backgroundType);
  // A new mark under the wheel, bound to the car's slot `index`.
  static TireIndentation* CreateIndentation(int index, WheelCollider* wheel, Vehicles* car);
  // Moves the mark to the wheel's ground point; breaks it off when the wheel is in the air.
  void OnDrawIndentation();
  void OnBreakIndentation();
  bool broken() const { return wheel == nullptr; }

  void Update() override;
};

}  // namespace tr
