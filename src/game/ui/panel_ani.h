// Tweens for interface objects: slide, scale, turn and fade over time. Each frame covers the
// fraction t of what is left (fast at first, slow at the end); a tween ends early once the rest
// is within `distance`.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <functional>
#include <vector>

namespace tr::ui {
class Image;
class Text;
}  // namespace tr::ui

namespace tr {

// The interface's frame time: while the game is frozen (time scale 0) menus still move, by a
// fixed 0.02 s a frame.
float UiDeltaTime();
// Waits `seconds` of interface time.
Routine UiWaitSeconds(float seconds);

class PanelAni : public Component {
 public:
  using Callback = std::function<void()>;
  static inline float distance = 0.03f;

  bool is_moving = false, is_fading = false, is_zooming = false, is_rotating = false;

  static PanelAni* GetPanelAniCompFrom(GameObject* go);

  void Move(Vec2 start, Vec3 to, float time, bool interrupt, Callback call_back = nullptr);
  void Scale(Vec3 start, Vec3 to, float time, bool interrupt, Callback call_back = nullptr);
  void Rotate(float start, float to, float time, bool interrupt, Callback call_back = nullptr);
  void Fade(float start, float to, float time, bool interrupt, Callback call_back = nullptr);

  void Move(std::vector<Vec3> targets, std::vector<float> times, bool is_loop, bool interrupt,
            Callback call_back = nullptr);
  void Scale(std::vector<Vec3> targets, std::vector<float> times, bool is_loop, bool interrupt,
             Callback call_back = nullptr);
  void Rotate(std::vector<float> targets, std::vector<float> times, bool is_loop, bool interrupt,
              Callback call_back = nullptr);
  void Fade(std::vector<float> targets, std::vector<float> times, bool is_loop, bool interrupt,
            Callback call_back = nullptr);

  void StopMoving();
  void StopFading();
  void StopZooming();
  void StopRotating();
  void StopAllAni();
  void Close();

  const RoutineHandle& moveHandle() const { return move_; }
  const RoutineHandle& fadeHandle() const { return fade_; }
  const RoutineHandle& scaleHandle() const { return scale_; }
  const RoutineHandle& rotateHandle() const { return rotate_; }

 private:
  Routine MoveStep(Vec3 to, float time, Callback cb);
  Routine ScaleStep(Vec3 to, float time, Callback cb);
  Routine RotateStep(float to, float time, Callback cb);
  Routine FadeStep(float to, float time, Callback cb);
  template <class T>
  Routine ListRun(std::vector<T> targets, std::vector<float> times, bool loop, Callback cb,
                  Routine (PanelAni::*step)(T, float, Callback));
  // False (with the log line) when the object has neither an image nor a text.
  bool FindGraphics(const char* missingMessage);
  bool ListCheck(size_t targets, size_t times, bool loop);

  ui::Image* image_ = nullptr;
  ui::Text* text_ = nullptr;
  bool searched_ = false;
  RoutineHandle move_, fade_, scale_, rotate_;
};

}  // namespace tr
