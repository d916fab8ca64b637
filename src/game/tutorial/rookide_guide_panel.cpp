#include "game/tutorial/rookide_guide_panel.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <cmath>

namespace tr {

void RookideGuidePanel::Reflect(Fields<RookideGuidePanel>& f) {
  f.Base<UIPanelBase>()("textUI", &RookideGuidePanel::textUI)("bgImg", &RookideGuidePanel::bgImg)(
      "moveFinger", &RookideGuidePanel::moveFinger)("finger", &RookideGuidePanel::finger);
}

void RookideGuidePanel::ShowTipText(const std::string& text) {
  if (!textUI) return;
  textUI->gameObject()->SetActive(true);
  textUI->SetText(text);
}

void RookideGuidePanel::HideTipText() {
  if (textUI) textUI->gameObject()->SetActive(false);
}

void RookideGuidePanel::FadeBgDark(bool fadeIn) {
  if (isFadingIn == fadeIn) return;
  bgFading.Stop();
  bgFading.Reset();
  isFadingIn = fadeIn;
  if (!bgImg) return;
  const float target = fadeIn ? kDarkAlpha : 0.0f;
  const float start = fadeIn ? 0.0f : kDarkAlpha;
  bgImg->gameObject()->SetActive(true);
  // A fade that turns back half way goes on from where the dimming is now.
  const float elapsed = mathf::Lerp(0, 1, std::fabs((bgImg->alpha() - start) / (target - start)));
  bgFading = StartCoroutine(Fade(start, target, elapsed, fadeIn));
  if (!bgFading) {
    // The panel is closed: nothing to watch, so the end state at once.
    bgImg->SetAlpha(target);
    bgImg->gameObject()->SetActive(fadeIn);
  }
}

Routine RookideGuidePanel::Fade(float start, float target, float elapsed, bool fadeIn) {
  // A fixed step a frame (not scaled time), so the dimming moves while the race is frozen. The
  // small margin keeps float sums of 0.02 from taking one step too many.
  while (elapsed < 1 - 1e-4f) {
    elapsed += kStep;
    bgImg->SetAlpha(mathf::Lerp(start, target, elapsed));
    co_await NextFrame();
  }
  bgImg->SetAlpha(target);
  bgImg->gameObject()->SetActive(fadeIn);
  bgFading.Reset();
}

void RookideGuidePanel::ShowFingerMove(bool toLeft) {
  if (!moveFinger || !finger) return;
  moveFinger->SetActive(true);
  if (movingFinger.IsRunning()) return;
  movingFinger = StartCoroutine(MoveFinger(toLeft ? kFingerLeft : -kFingerLeft));
}

Routine RookideGuidePanel::MoveFinger(Vec3 to) {
  Transform* t = finger->transform();
  while (true) {
    for (float k = 0; k < 1 - 1e-4f;) {
      k += kStep;
      t->SetLocalPosition(v3::Lerp(Vec3(0), to, k));
      co_await NextFrame();
    }
    t->SetLocalPosition(Vec3(0));
  }
}

void RookideGuidePanel::StopFingerShow() {
  movingFinger.Stop();
  movingFinger.Reset();
  if (moveFinger) moveFinger->SetActive(false);
}

}  // namespace tr
