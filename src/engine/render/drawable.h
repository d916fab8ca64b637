// Base of every component that draws (meshes, trails, particles, labels, shadows): the
// `rendererEnabled` switch that distance hiding flips, and the list of live drawables the
// renderer walks instead of the whole scene.
#pragma once
#include "engine/render/render_queue.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <vector>

namespace tr {

class Drawable : public Component {
 public:
  ~Drawable() override;
  // Distance hiding and the like switch this off without disabling the component.
  bool rendererEnabled = true;
  // Off when nothing is drawn in this run (headless): work that only feeds the picture
  // (particles, trails, shadows, wheel models, labels, the camera, distance hiding) is skipped.
  // It never touches the simulation, so a race plays the same either way.
  static inline bool drawing = true;

  // Adds what this component draws, seen from `view`, to the queue. No GL here.
  virtual void Collect(const ViewInfo& view, RenderQueue& queue) = 0;

  // Active and enabled drawables of every scene, in the order they were enabled.
  static const std::vector<Drawable*>& Live();

  static void Reflect(Fields<Drawable>& f) { f("rendererEnabled", &Drawable::rendererEnabled); }

 protected:
  // Subclasses that override these call them.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();
  int listIndex_ = -1;
};

// Images every renderer shares: white, and a soft round spot (shadows, particles).
namespace builtin_images {
const std::shared_ptr<const Image>& White();
const std::shared_ptr<const Image>& SoftDisc();
}  // namespace builtin_images

}  // namespace tr
