// The panel registry, opening and closing by name, the back-key stack and the show and hide
// animations of the panel base.
#include "tests/game/ui/panel_world.h"

namespace tr::test {
namespace {

// Three panels share one manager, created afresh for each test. The panel pointers have no value
// until SetUp has run, and tests that need another set of panels destroy this manager and make
// their own.
class PanelStack : public PanelWorld {
 protected:
  void SetUp() override {
    PanelWorld::SetUp();
    a = Panel("A");
    b = Panel("B");
    c = Panel("C");
    Manager({a, b, c});
  }
  // Returns a copy ordered from bottom to top, so a test can compare it after more calls. It needs
  // a live manager.
  std::vector<UIPanelBase*> Stack() const { return UIManager::Instance->stack; }
  CountingPanel *a, *b, *c;
};

TEST_F(PanelStack, RegistryAnswersByObjectNameAndNoneForUnknownNames) {
  EXPECT_EQ(UIManager::GetPanel("B"), b);
  EXPECT_EQ(UIManager::GetPanel("Nope"), nullptr);
  EXPECT_EQ(UIManager::OpenPanel("Nope"), nullptr);
  UIManager::ClosePanel("Nope");
  EXPECT_TRUE(Stack().empty());
}

TEST_F(PanelStack, FirstPanelOfADuplicatedNameWins) {
  // The fixture's manager goes first, so that the new list is the one the static calls reach.
  SceneManager::current()->DestroyImmediate(UIManager::Instance->gameObject());
  CountingPanel* twin = Panel("A");
  // The twin was created after the fixture's A but is listed before it, so the order of the list
  // decides, not the order of creation. The null entry checks that an empty slot is tolerated.
  Manager({twin, a, nullptr});
  EXPECT_EQ(UIManager::GetPanel("A"), twin);
}

TEST_F(PanelStack, OpeningTwiceReturnsTheSamePanelAndPushesItOnce) {
  EXPECT_EQ(UIManager::OpenPanel("A"), a);
  EXPECT_EQ(UIManager::OpenPanel("A"), a);
  EXPECT_TRUE(a->is_active);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(Stack(), std::vector<UIPanelBase*>{a});
}

// Closing removes whatever is on top of the stack, not the named panel: from A, B, C, closing B
// hides B but drops C's entry, leaving A, B.
TEST_F(PanelStack, ClosingAPanelNotOnTopPopsTheTopAndTheKeyGoesBelow) {
  UIManager::OpenPanel("A");
  UIManager::OpenPanel("B");
  UIManager::OpenPanel("C");
  UIManager::ClosePanel("B");
  EXPECT_FALSE(b->is_active);
  EXPECT_EQ(Stack(), (std::vector<UIPanelBase*>{a, b}));
  Back();
  EXPECT_EQ(b->backs, 1);
  EXPECT_EQ(c->backs, 0);
  EXPECT_TRUE(c->is_active);  // B was already closed, so its answer closes nothing
}

TEST_F(PanelStack, BackKeyClosesTheTopThenDoesNothingUntilTheNextOpen) {
  UIManager::OpenPanel("A");
  Back();
  EXPECT_EQ(a->backs, 1);
  EXPECT_FALSE(a->is_active);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_TRUE(Stack().empty());
  // With the stack empty no handler remains, so the second press below must leave the count at 1.
  EXPECT_FALSE(UIManager::Instance->OnBackPress);
  Back();
  EXPECT_EQ(a->backs, 1);
  UIManager::OpenPanel("B");
  Back();
  EXPECT_EQ(b->backs, 1);
}

TEST_F(PanelStack, KeyHeldDownAnswersOnlyOnTheFrameItWentDown) {
  UIManager::OpenPanel("A");
  UIManager::OpenPanel("B");
  // Three held frames are one press. If the key answered on every held frame, the second would
  // reach A once B had closed.
  Frame(true);
  Frame(true);
  Frame(true);
  EXPECT_EQ(b->backs, 1);
  EXPECT_EQ(a->backs, 0);
}

// The key goes to the handler of the panel opened last, which need not be the top of the stack:
// here the stack holds only A, yet Loose answers.
TEST_F(PanelStack, PanelOffTheStackStillGetsTheKeyRightAfterItOpens) {
  CountingPanel* loose = Panel("Loose", ShowOutType::None, false);
  SceneManager::current()->DestroyImmediate(UIManager::Instance->gameObject());
  Manager({a, loose});
  UIManager::OpenPanel("A");
  EXPECT_EQ(UIManager::OpenPanel("Loose"), loose);
  EXPECT_EQ(Stack(), std::vector<UIPanelBase*>{a});
  Back();
  EXPECT_EQ(loose->backs, 1);
  EXPECT_EQ(a->backs, 0);
}

TEST_F(PanelStack, CloseButtonIsWiredWhenThePanelWakes) {
  UIManager::OpenPanel("A");
  ASSERT_NE(a->close, nullptr);
  EXPECT_EQ(a->content->name, "content");
  EXPECT_TRUE(a->close->Click());
  EXPECT_EQ(a->closeClicks, 1);
  EXPECT_FALSE(a->is_active);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(PanelStack, SetBackPressReplacesAndClearsTheHandler) {
  int calls = 0;
  UIManager::SetBackPress([&] { ++calls; });
  Back();
  // An empty handler switches the key off, so the count stays at 1. It also drops the lambda
  // before the local it refers to goes out of scope.
  UIManager::SetBackPress(nullptr);
  Back();
  EXPECT_EQ(calls, 1);
}

// Built on the plain world because the stack fixture would already have made a manager.
TEST_F(PanelWorld, EveryCallBeforeTheManagerExistsDoesNothing) {
  CountingPanel* p = Panel("A");
  EXPECT_EQ(UIManager::GetPanel("A"), nullptr);
  EXPECT_EQ(UIManager::OpenPanel("A"), nullptr);
  UIManager::ClosePanel("A");
  UIManager::SetBackPress([] {});
  EXPECT_FALSE(p->is_active);
}

// --- show and hide animations ------------------------------------------------------------------

TEST_F(PanelWorld, SlideInFromTheRightAndOutAgain) {
  CountingPanel* p = Panel("A", ShowOutType::Move);
  Manager({p});
  Transform* t = p->transform();
  // Opening takes the first step itself, before any frame has run.
  UIManager::OpenPanel("A");
  // Each frame covers the fraction t of what is left: 1080 * 0.98, then * 0.96.
  EXPECT_NEAR(t->localPosition().x, 1058.4f, 1e-3f);
  Frame();
  EXPECT_NEAR(t->localPosition().x, 1016.064f, 1e-2f);
  PanelAni* ani = p->gameObject()->GetComponent<PanelAni>();
  ASSERT_NE(ani, nullptr);
  // The fraction grows by 0.02 a step and reaches 1 on the fiftieth, so 60 frames leave some room.
  Frames(60);
  EXPECT_FALSE(ani->is_moving);
  EXPECT_EQ(t->localPosition(), Vec3(0));

  UIManager::ClosePanel("A");
  // The object has to stay active while it slides out, and is switched off only at the end.
  EXPECT_TRUE(p->gameObject()->activeSelf());
  Frames(60);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  // The reset in the end callback runs first; the tween then snaps to its own target.
  EXPECT_EQ(t->localPosition(), Vec3(1080, 0, 0));
  UIManager::OpenPanel("A");
  EXPECT_NEAR(t->localPosition().x, 1058.4f, 1e-3f);
}

TEST_F(PanelWorld, PopInFromNothingAndOutToNothing) {
  CountingPanel* p = Panel("A", ShowOutType::Jump);
  p->show_time = 0.5f;
  Manager({p});
  Transform* t = p->transform();
  UIManager::OpenPanel("A");
  // The first step covers 0.04 of the way from scale 0 to 1. Growing by that much each frame, the
  // pop ends after 25 steps, well within the 40 frames run below.
  EXPECT_NEAR(t->localScale().x, 0.04f, 1e-5f);
  Frames(40);
  EXPECT_EQ(t->localScale(), Vec3(1));
  UIManager::ClosePanel("A");
  Frames(40);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(t->localScale(), Vec3(0));
}

TEST_F(PanelWorld, InstantPanelsSwitchAtOnce) {
  CountingPanel* p = Panel("A", ShowOutType::None);
  Manager({p});
  UIManager::OpenPanel("A");
  EXPECT_TRUE(p->gameObject()->activeSelf());
  UIManager::ClosePanel("A");
  EXPECT_FALSE(p->gameObject()->activeSelf());
  // The animation component is added only when a panel animates, so an instant one never gets it.
  EXPECT_EQ(p->gameObject()->GetComponent<PanelAni>(), nullptr);
}

TEST_F(PanelWorld, ClosingDuringTheSlideInTurnsItAround) {
  CountingPanel* p = Panel("A", ShowOutType::Move);
  Manager({p});
  UIManager::OpenPanel("A");
  // Six steps have run by now, counting the one made on opening, which puts the panel near x =
  // 696. The close has to take over from there, and the unfinished slide in must not pull it back
  // to 0.
  Frames(5);
  UIManager::ClosePanel("A");
  Frames(80);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->transform()->localPosition(), Vec3(1080, 0, 0));
}

// A panel that opens at once but slides out (the home panel) reopened during its slide or after
// it: the slide's end must not switch it off again, and it must not stay off to the side.
TEST_F(PanelWorld, ReopeningAfterAHideOfAnotherTypeBringsThePanelBackInPlace) {
  // Five frames reopen the panel in the middle of its hide, 60 after the hide has ended. The last
  // two rows hide by one property and show by the other, so a leftover scale of 0 or offset of
  // 1080 would remain unless opening resets both.
  struct Case {
    ShowOutType show, out;
    int framesBetween;
  } cases[] = {{ShowOutType::None, ShowOutType::Move, 5},  {ShowOutType::None, ShowOutType::Move, 60},
               {ShowOutType::None, ShowOutType::Jump, 5},  {ShowOutType::None, ShowOutType::Jump, 60},
               {ShowOutType::Move, ShowOutType::Jump, 60}, {ShowOutType::Jump, ShowOutType::Move, 60}};
  for (const Case& c : cases) {
    CountingPanel* p = Panel("P", c.show);
    p->out_type = c.out;
    p->show_time = 0.5f;
    Manager({p});
    const std::string name = "P";
    UIManager::OpenPanel(name);
    Frames(60);
    UIManager::ClosePanel(name);
    Frames(c.framesBetween);
    UIManager::OpenPanel(name);
    // Long enough for a hide still running at the reopening to reach its end, where a stale
    // callback would switch the panel off.
    Frames(60);
    SCOPED_TRACE(testing::Message() << int(c.show) << " after " << int(c.out) << ", " << c.framesBetween);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(p->transform()->localPosition(), Vec3(0));
    EXPECT_EQ(p->transform()->localScale(), Vec3(1));
    // Every case reuses the name P, so both objects must go before the next one. The manager goes
    // first and is never left pointing at a destroyed panel.
    scene().DestroyImmediate(UIManager::Instance->gameObject());
    scene().DestroyImmediate(p->gameObject());
  }
}

}  // namespace
}  // namespace tr::test
