// RookideGuidePanel ("GuidePanel"): the tutorial's hint panel. A hint text, a full-screen
// dimming image that fades in and out, and a finger that slides sideways to show a drag. Its
// animations step a fixed amount per frame, so they run on while the race is frozen.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"

#include <string>

namespace tr::ui {
class Image;
class Text;
}  // namespace tr::ui

namespace tr {

class RookideGuidePanel : public UIPanelBase {
 public:
  // Set in the layout.
  ui::Text* textUI = nullptr;
  ui::Image* bgImg = nullptr;
  GameObject* moveFinger = nullptr;
  GameObject* finger = nullptr;

  bool isFadingIn = false;
  RoutineHandle bgFading;
  RoutineHandle movingFinger;

  static constexpr float kDarkAlpha = 0.8f;
  static constexpr float kStep = 0.02f;  // of a fade or a finger pass, each frame
  static inline const Vec3 kFingerLeft{-210, -42.9f, 0};

  void ShowTipText(const std::string& text);
  void HideTipText();
  void FadeBgDark(bool fadeIn);
  void ShowFingerMove(bool toLeft);
  void StopFingerShow();

  static void Reflect(Fields<RookideGuidePanel>& f);

 private:
  Routine Fade(float start, float target, float elapsed, bool fadeIn);
  Routine MoveFinger(Vec3 to);
};

}  // namespace tr
