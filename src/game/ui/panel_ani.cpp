/*
 * Tweens an object's position, scale, turn about the vertical axis and alpha, each with its own
 * routine handle and running flag. A single tween sets the start value and launches one step
 * routine; a list tween launches ListRun, which awaits the same step routine for each target in
 * turn, starting from the object's current state. Time comes from UiDeltaTime, so tweens go on
 * while the game is frozen. The stop methods end a tween where it stands, without its callback.
 */
#include "game/ui/panel_ani.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace tr {

// While the game is frozen the interface runs on the real clock, so a revive offer lasts as long
// at 30 or 120 frames a second as at 50.
float UiDeltaTime() { return Time::timeScale() <= 0 ? Time::unscaledDeltaTime() : Time::deltaTime(); }

// The time is added after each frame's wait, so any positive wait takes at least one frame and
// zero takes none. At 0.02 s a frame, 0.05 s takes three frames.
Routine UiWaitSeconds(float seconds) {
  for (float t = 0; t < seconds; t += UiDeltaTime()) co_await NextFrame();
}

namespace {
// A time of zero or less counts as finished, which avoids the division and puts a step on its
// target in one pass. The clamp covers the last frame, where the timer passes the time.
float Fraction(float timer, float time) { return time <= 0 ? 1.0f : std::clamp(timer / time, 0.0f, 1.0f); }
Quat AboutUp(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }
float AngleBetween(const Quat& a, const Quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The limit of 1
  // keeps rounding from pushing acos out of its domain.
  float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
  // The dot product gives the cosine of half the angle: for 90 degrees apart it is about 0.707,
  // acos gives 45, and doubling restores 90.
  return glm::degrees(2.0f * std::acos(d));
}
}  // namespace

// Adds the component on first use, so callers always get one. The object itself must not be null.
PanelAni* PanelAni::GetPanelAniCompFrom(GameObject* go) {
  if (auto* a = go->GetComponent<PanelAni>()) return a;
  return go->AddComponent<PanelAni>();
}

// --- step routines -----------------------------------------------------------------------------

Routine PanelAni::MoveStep(Vec3 to, float time, Callback cb) {
  is_moving = true;
  float timer = 0;
  Transform* t = transform();
  Vec2 target(to.x, to.y);
  // Measured in x and y only, because the step flattens z to 0 and a depth difference must not
  // keep it running.
  auto rest = [&] { return glm::length(Vec2(t->localPosition()) - target); };
  while (timer <= time && rest() > distance) {
    timer += UiDeltaTime();
    Vec3 cur = t->localPosition();
    t->SetLocalPosition(glm::mix(Vec3(cur.x, cur.y, 0), Vec3(target, 0), Fraction(timer, time)));
    co_await NextFrame();
  }
  if (cb) cb();
  is_moving = false;
  // The loop can end early, within distance of the target, so the exact position is set here.
  t->SetLocalPosition(Vec3(target, 0));
}

Routine PanelAni::ScaleStep(Vec3 to, float time, Callback cb) {
  is_zooming = true;
  float timer = 0;
  Transform* t = transform();
  while (timer <= time && glm::length(t->localScale() - to) > distance) {
    timer += UiDeltaTime();
    // Blends from the current scale, not the starting one, so the motion is faster than linear and
    // settles early. From 0 to 1 in 1 s with 0.25 s frames it gives 0.25, 0.625, about 0.91, then
    // 1.
    t->SetLocalScale(glm::mix(t->localScale(), to, Fraction(timer, time)));
    co_await NextFrame();
  }
  if (cb) cb();
  is_zooming = false;
  t->SetLocalScale(to);
}

Routine PanelAni::RotateStep(float to, float time, Callback cb) {
  is_rotating = true;
  float timer = 0;
  Transform* t = transform();
  Quat target = AboutUp(to);
  // Here distance is compared with degrees. Only the orientation counts, so a target of 360 from 0
  // is already reached and makes no turn, and 270 from 0 goes 90 degrees the other way. A full
  // turn needs targets in between.
  while (timer <= time && AngleBetween(t->localRotation(), target) > distance) {
    timer += UiDeltaTime();
    t->SetLocalRotation(glm::slerp(t->localRotation(), target, Fraction(timer, time)));
    co_await NextFrame();
  }
  if (cb) cb();
  is_rotating = false;
  t->SetLocalRotation(target);
}

Routine PanelAni::FadeStep(float to, float time, Callback cb) {
  is_fading = true;
  float timer = 0;
  // One value drives both graphics and is read from the text when there is one, so both should
  // begin at the same alpha.
  float a = text_ ? text_->alpha() : image_ ? image_->alpha() : 1.0f;
  while (timer <= time && std::fabs(a - to) > distance) {
    timer += UiDeltaTime();
    float k = Fraction(timer, time);
    // The text steps again from the image's new value, so it runs one step ahead.
    if (image_) {
      a = mathf::Lerp(a, to, k);
      image_->SetAlpha(a);
    }
    if (text_) {
      // With a quarter of the time gone in the first frame, a fade from 0 to 1 gives the image
      // 0.25 and the text 0.4375.
      a = mathf::Lerp(a, to, k);
      text_->SetAlpha(a);
    }
    co_await NextFrame();
  }
  // Cleared first, so the callback already reads the fade as finished.
  is_fading = false;
  if (cb) cb();
}

// --- single tweens -----------------------------------------------------------------------------

void PanelAni::Move(Vec2 start, Vec3 to, float time, bool interrupt, Callback call_back) {
  // On an inactive object the call does nothing at all: the start value is not applied and the
  // callback never runs. The other tweens do the same.
  if (!gameObject()->activeInHierarchy()) return;
  if (interrupt) StopMoving();
  transform()->SetLocalPosition(Vec3(start, 0));
  move_ = StartCoroutine(MoveStep(to, time, std::move(call_back)));
}

void PanelAni::Scale(Vec3 start, Vec3 to, float time, bool interrupt, Callback call_back) {
  if (!gameObject()->activeInHierarchy()) return;
  if (interrupt) StopZooming();
  transform()->SetLocalScale(start);
  scale_ = StartCoroutine(ScaleStep(to, time, std::move(call_back)));
}

void PanelAni::Rotate(float start, float to, float time, bool interrupt, Callback call_back) {
  if (!gameObject()->activeInHierarchy()) return;
  if (interrupt) StopRotating();
  transform()->SetRotation(AboutUp(start));
  rotate_ = StartCoroutine(RotateStep(to, time, std::move(call_back)));
}

bool PanelAni::FindGraphics(const char* missingMessage) {
  if (!searched_) {
    image_ = gameObject()->GetComponent<ui::Image>();
    text_ = gameObject()->GetComponent<ui::Text>();
    // Only a successful search is remembered, so an image or text added later is still found by a
    // later call.
    searched_ = image_ || text_;
  }
  if (image_ || text_) return true;
  log::Warn("{}: {}", gameObject()->name, missingMessage);
  return false;
}

void PanelAni::Fade(float start, float to, float time, bool interrupt, Callback call_back) {
  if (!gameObject()->activeInHierarchy()) return;
  if (!FindGraphics("找不到图片组件或文字组件")) return;
  if (interrupt) StopFading();
  // Both get the start value because FadeStep reads its own from only one of them.
  if (image_) image_->SetAlpha(start);
  if (text_) text_->SetAlpha(start);
  fade_ = StartCoroutine(FadeStep(to, time, std::move(call_back)));
}

// --- list tweens -------------------------------------------------------------------------------

template <class T>
Routine PanelAni::ListRun(std::vector<T> targets, std::vector<float> times, bool loop, Callback cb,
                          Routine (PanelAni::*step)(T, float, Callback)) {
  do {
    // Steps get no callback of their own; the caller's runs once, after the last target. A looping
    // list never reaches it and runs until stopped.
    for (size_t i = 0; i < targets.size(); ++i) co_await (this->*step)(targets[i], times[i], nullptr);
  } while (loop);
  if (cb) cb();
}

bool PanelAni::ListCheck(size_t targets, size_t times, bool loop) {
  // ListRun uses one index for both lists, so unequal lengths would read past the end of the
  // shorter times list.
  if (targets != times) {
    log::Warn("{}: 数组长度不一致 ({} targets, {} times)", gameObject()->name, targets, times);
    return false;
  }
  // An empty looping list would spin without ever waiting.
  if (targets == 0 && loop) {
    log::Warn("{}: an empty list tween cannot loop", gameObject()->name);
    return false;
  }
  // An empty list that does not loop is accepted and goes straight to its callback.
  return true;
}

void PanelAni::Move(std::vector<Vec3> targets, std::vector<float> times, bool is_loop, bool interrupt,
                    Callback call_back) {
  if (!gameObject()->activeInHierarchy()) return;
  // The running move stops before the list is checked, so a refused list still leaves the object
  // standing where it was.
  if (interrupt) StopMoving();
  if (!ListCheck(targets.size(), times.size(), is_loop)) return;
  move_ = StartCoroutine(ListRun<Vec3>(std::move(targets), std::move(times), is_loop, std::move(call_back),
                                       &PanelAni::MoveStep));
}

void PanelAni::Scale(std::vector<Vec3> targets, std::vector<float> times, bool is_loop, bool interrupt,
                     Callback call_back) {
  if (!gameObject()->activeInHierarchy()) return;
  if (interrupt) StopZooming();
  if (!ListCheck(targets.size(), times.size(), is_loop)) return;
  scale_ = StartCoroutine(ListRun<Vec3>(std::move(targets), std::move(times), is_loop, std::move(call_back),
                                        &PanelAni::ScaleStep));
}

void PanelAni::Rotate(std::vector<float> targets, std::vector<float> times, bool is_loop, bool interrupt,
                      Callback call_back) {
  if (!gameObject()->activeInHierarchy()) return;
  if (interrupt) StopRotating();
  if (!ListCheck(targets.size(), times.size(), is_loop)) return;
  // Targets are absolute angles in degrees, not amounts to add to the last one.
  rotate_ = StartCoroutine(ListRun<float>(std::move(targets), std::move(times), is_loop, std::move(call_back),
                                          &PanelAni::RotateStep));
}

void PanelAni::Fade(std::vector<float> targets, std::vector<float> times, bool is_loop, bool interrupt,
                    Callback call_back) {
  if (!gameObject()->activeInHierarchy()) return;
  if (interrupt) StopFading();
  if (!FindGraphics("找不到图片组件")) return;
  if (!ListCheck(targets.size(), times.size(), is_loop)) return;
  fade_ = StartCoroutine(ListRun<float>(std::move(targets), std::move(times), is_loop, std::move(call_back),
                                        &PanelAni::FadeStep));
}

// --- stopping ----------------------------------------------------------------------------------

void PanelAni::StopMoving() {
  move_.Stop();
  move_.Reset();
  // A stopped routine never reaches the line that clears its flag, so it is cleared here. The
  // position stays as it was. The other stop methods follow the same pattern.
  is_moving = false;
}
void PanelAni::StopFading() {
  fade_.Stop();
  fade_.Reset();
  is_fading = false;
}
void PanelAni::StopZooming() {
  scale_.Stop();
  scale_.Reset();
  is_zooming = false;
}
void PanelAni::StopRotating() {
  rotate_.Stop();
  rotate_.Reset();
  is_rotating = false;
}
void PanelAni::StopAllAni() {
  StopMoving();
  StopFading();
  StopZooming();
  StopRotating();
}
// Once the object is inactive, new tween calls are ignored until it is activated again.
void PanelAni::Close() { gameObject()->SetActive(false); }

}  // namespace tr
