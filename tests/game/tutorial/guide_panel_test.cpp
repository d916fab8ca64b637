// The tutorial's hint panel from its layout: the hint text, the dimming's fades (a fixed step a
// frame, so they run while the race is frozen, and a turn half way goes on from where it is) and
// the finger's slide.
#include "engine/scene/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/tutorial/register.h"
#include "game/tutorial/rookide_guide_panel.h"
#include "game/ui/register.h"
#include "tests/game/ui/panel_world.h"

namespace tr::test {
namespace {

class GuidePanel : public PanelWorld {
 protected:
  void SetUp() override {
    PanelWorld::SetUp();
    RegisterUiPanelComponents();
    RegisterTutorialComponents();
    GameObject* go = Templates::Instantiate(scene(), "UI/GuidePanel", canvas->transform());
    panel = go->GetComponent<RookideGuidePanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->textUI && panel->bgImg && panel->moveFinger && panel->finger);
    Manager({panel});
    UIManager::OpenPanel("GuidePanel");
    Frame();
  }
  float alpha() const { return panel->bgImg->alpha(); }
  bool darkShown() const { return panel->bgImg->gameObject()->activeSelf(); }
  Vec3 fingerAt() const { return panel->finger->transform()->localPosition(); }
  RookideGuidePanel* panel = nullptr;
};

TEST_F(GuidePanel, StartsHiddenAndShowsTheHintText) {
  EXPECT_FALSE(panel->textUI->gameObject()->activeSelf());
  EXPECT_FALSE(darkShown());
  EXPECT_FALSE(panel->moveFinger->activeSelf());
  panel->ShowTipText("Hold to move");
  EXPECT_TRUE(panel->textUI->gameObject()->activeSelf());
  EXPECT_EQ(panel->textUI->text, "Hold to move");
  panel->HideTipText();
  EXPECT_FALSE(panel->textUI->gameObject()->activeSelf());
}

TEST_F(GuidePanel, AFadeTakesFiftyFramesEvenWhileTheGameIsFrozen) {
  Time::SetTimeScale(0);
  panel->FadeBgDark(true);
  EXPECT_TRUE(darkShown());
  EXPECT_NEAR(alpha(), 0.016f, 1e-5f);  // the first step at once
  Frames(24);
  EXPECT_NEAR(alpha(), 0.4f, 1e-4f);
  Frames(25);
  EXPECT_NEAR(alpha(), 0.8f, 1e-5f);
  EXPECT_TRUE(darkShown());
  Frame();
  EXPECT_FALSE(panel->bgFading.IsRunning());
  // Asking again for what is under way changes nothing.
  panel->FadeBgDark(true);
  EXPECT_NEAR(alpha(), 0.8f, 1e-5f);
  panel->FadeBgDark(false);
  Frames(50);
  EXPECT_NEAR(alpha(), 0, 1e-5f);
  EXPECT_FALSE(darkShown());  // hidden again only after a fade out
}

TEST_F(GuidePanel, AFadeInAskedHalfWayThroughAFadeOutGoesOnFromTheCurrentAlpha) {
  panel->FadeBgDark(true);
  Frames(50);
  panel->FadeBgDark(false);
  Frames(24);  // 25 of 50 steps: half way out
  ASSERT_NEAR(alpha(), 0.4f, 1e-4f);
  panel->FadeBgDark(true);
  EXPECT_NEAR(alpha(), 0.416f, 1e-4f);
  int frames = 0;
  while (panel->bgFading.IsRunning() && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 25);  // the remaining 24 steps, then the end
  EXPECT_NEAR(alpha(), 0.8f, 1e-5f);
  EXPECT_TRUE(darkShown());
}

TEST_F(GuidePanel, TheFingerSlidesAPassAtATimeUntilStopped) {
  const Vec3 left(-210, -42.9f, 0);
  panel->ShowFingerMove(true);
  EXPECT_TRUE(panel->moveFinger->activeSelf());
  EXPECT_NEAR(fingerAt().x, left.x * 0.02f, 1e-3f);
  Frames(24);
  EXPECT_NEAR(fingerAt().x, left.x * 0.5f, 1e-2f);
  EXPECT_NEAR(fingerAt().y, left.y * 0.5f, 1e-2f);
  // A second request while it runs keeps the running slide (and its side).
  panel->ShowFingerMove(false);
  Frames(25);
  EXPECT_NEAR(fingerAt().x, left.x, 1e-2f);
  Frame();  // the next pass starts again from the middle
  EXPECT_NEAR(fingerAt().x, left.x * 0.02f, 1e-3f);
  panel->StopFingerShow();
  EXPECT_FALSE(panel->moveFinger->activeSelf());
  // Now the other side.
  panel->ShowFingerMove(false);
  Frames(49);
  EXPECT_NEAR(fingerAt().x, 210, 1e-2f);
  EXPECT_NEAR(fingerAt().y, 42.9f, 1e-2f);
}

TEST_F(GuidePanel, AClosedPanelTakesTheEndStateAtOnce) {
  panel->gameObject()->SetActive(false);
  panel->FadeBgDark(true);
  EXPECT_NEAR(alpha(), 0.8f, 1e-5f);
  panel->FadeBgDark(false);
  EXPECT_NEAR(alpha(), 0, 1e-5f);
  EXPECT_FALSE(darkShown());
}

}  // namespace
}  // namespace tr::test
