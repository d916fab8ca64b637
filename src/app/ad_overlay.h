// The desktop stand-in's full-screen ad, drawn over the frozen game while the host says an ad
// covers it: kind, placement, countdown and a close button once closing is allowed.
#pragma once
#include "engine/render/ui_draw.h"
#include "engine/scene/scene.h"

#include <memory>

namespace tr::app {

class AdOverlay {
 public:
  AdOverlay();
  ~AdOverlay();
  // One frame while an ad is up: texts from the ad's state, taps to its buttons.
  void Frame(int width, int height);
  void Draw(UiDrawList& out);

 private:
  std::unique_ptr<Scene> scene_;
  GameObject* root_ = nullptr;
};

}  // namespace tr::app
