// A ribbon behind a moving object (tyre marks): the object's positions are recorded after the
// frame's movement and each lives `time` seconds. Ageing runs in LateUpdate, headless too.
#pragma once
#include "engine/render/enum_names.h"
#include "engine/render/drawable.h"

#include <deque>

namespace tr {

enum class TrailAlignment { View = 0, Flat = 1 };  // facing the camera, or lying flat (on a road)
}  // namespace tr
TR_RENDER_ENUM_FIELD(tr::TrailAlignment, {"View", tr::TrailAlignment::View}, {"Flat", tr::TrailAlignment::Flat});
namespace tr {

class TrailRenderer : public Drawable {
 public:
  float time = 5;          // seconds a recorded point lives
  float width = 0.3f;      // at the newest end
  float endWidth = -1;     // at the oldest end; below 0: same as width
  Color color{1, 1, 1, 1};
  Color endColor{1, 1, 1, -1};  // at the oldest end; alpha below 0: same as color
  float minVertexDistance = 0.1f;
  bool emitting = true;    // false: records nothing new, old points still age away
  TrailAlignment alignment = TrailAlignment::View;

  static void Reflect(Fields<TrailRenderer>& f) {
    f.Base<Drawable>();
    f("time", &TrailRenderer::time)("width", &TrailRenderer::width)("endWidth", &TrailRenderer::endWidth)(
        "color", &TrailRenderer::color)("endColor", &TrailRenderer::endColor)(
        "minVertexDistance", &TrailRenderer::minVertexDistance)("emitting", &TrailRenderer::emitting)(
        "alignment", &TrailRenderer::alignment);
  }

  struct Point {
    Vec3 position;
    float age = 0;
  };
  // Oldest first.
  const std::deque<Point>& points() const { return points_; }
  int positionCount() const { return int(points_.size()); }
  Vec3 GetPosition(int i) const { return points_.at(size_t(i)).position; }
  void Clear() { points_.clear(); }
  // Ages the points by `dt` and records the current position (what LateUpdate does).
  void Advance(float dt);

  void OnEnable() override;
  void LateUpdate() override;
  void Collect(const ViewInfo& view, RenderQueue& queue) override;

 private:
  std::deque<Point> points_;
};

}  // namespace tr
