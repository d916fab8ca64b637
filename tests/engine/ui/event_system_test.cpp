/*
 * Feeds EventSystem made-up pointer states, one Process call per frame, and checks which objects
 * get which events and in what order. Small handler components append to g_events and
 * g_dragDeltas; the lists are global, so they show the order across objects, and SetUp empties
 * them for each test. Process compares a frame with what it remembers of the pointer, so a press
 * or a release shows as a change between two calls.
 */
#include "ui_fixture.h"

#include <numeric>

namespace tr::ui::test {
namespace {

std::vector<std::string> g_events;
std::vector<Vec2> g_dragDeltas;

// Logs every pointer event it gets, as "kind:object".
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
  void Log(const char* kind) { g_events.push_back(std::string(kind) + ":" + name()); }
  void OnPointerDown(const PointerEventData&) override { Log("down"); }
  void OnPointerUp(const PointerEventData&) override { Log("up"); }
  void OnPointerClick(const PointerEventData&) override { Log("click"); }
  // Begin and drag both record their delta, so the first movement of a drag is listed twice.
  void OnBeginDrag(const PointerEventData& e) override {
    Log("begin");
    g_dragDeltas.push_back(e.delta);
  }
  void OnDrag(const PointerEventData& e) override {
    Log("drag");
    g_dragDeltas.push_back(e.delta);
  }
  void OnEndDrag(const PointerEventData&) override { Log("end"); }
};

// Takes presses and clicks, no drags (a button).
struct Tapper : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
  void OnPointerDown(const PointerEventData&) override { g_events.push_back("down:" + name()); }
  void OnPointerUp(const PointerEventData&) override { g_events.push_back("up:" + name()); }
  void OnPointerClick(const PointerEventData&) override { g_events.push_back("click:" + name()); }
};

// Takes only clicks.
struct ClickOnly : Component, IPointerClickHandler {
  void OnPointerClick(const PointerEventData&) override { g_events.push_back("click:" + name()); }
};

// Takes only drags.
struct DragOnly : Component, IDragHandler {
  void OnDrag(const PointerEventData& e) override {
    g_events.push_back("drag:" + name());
    g_dragDeltas.push_back(e.delta);
  }
};

class Events : public UiFixture {
 protected:
  // The base SetUp has to come first, since scene and ImageNode are used right after it. card
  // covers -200 to 200 both ways and other covers y 400 to 600, so the two never overlap.
  void SetUp() override {
    UiFixture::SetUp();
    g_events.clear();
    g_dragDeltas.clear();
    events = &EventSystem::Get(scene);
    card = ImageNode("card", nullptr, {{0, 0}, {400, 400}});
    card->gameObject()->AddComponent<Recorder>();
    other = ImageNode("other", nullptr, {{0, 500}, {200, 200}});
    other->gameObject()->AddComponent<Recorder>();
  }
  // One frame with the finger at a canvas point, down or up.
  void Frame(Vec2 at, bool pressed, int id = 0) { events->Process({{{id, Screen(at), pressed}}}); }
  // An empty list means the finger is gone without a frame that reported it as lifted.
  void NoPointer() { events->Process({}); }

  EventSystem* events = nullptr;
  Image *card = nullptr, *other = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(Events, TapSendsDownUpClick) {
  Frame({0, 0}, true);
  Frame({0, 0}, true);  // held still: nothing new
  Frame({0, 0}, false);
  EXPECT_EQ(g_events, (Log{"down:card", "up:card", "click:card"}));
}

TEST_F(Events, ReleaseOverAnotherObjectIsNoClick) {
  // A Tapper takes no drags, so the long way to the release starts none and the lost click is due
  // to the different object alone.
  ImageNode("key", nullptr, {{0, -500}, {100, 100}})->gameObject()->AddComponent<Tapper>();
  Frame({0, -500}, true);
  Frame({0, 500}, false);
  EXPECT_EQ(g_events, (Log{"down:key", "up:key"}));
}

TEST_F(Events, DraggingAcrossToAnotherObjectStaysWithTheFirst) {
  Frame({0, 0}, true);
  // Movement and release arrive in one frame; the movement has to be handled first, or begin and
  // drag would be lost.
  Frame({0, 500}, false);
  EXPECT_EQ(g_events, (Log{"down:card", "begin:card", "drag:card", "up:card", "end:card"}));
}

TEST_F(Events, SmallWobbleBelowTheThresholdStillClicks) {
  Frame({0, 0}, true);
  // About 3.6 pixels from the press, too little to begin a drag.
  Frame({3, 2}, true);
  Frame({3, 2}, false);
  EXPECT_EQ(g_events, (Log{"down:card", "up:card", "click:card"}));
}

TEST_F(Events, DragArrivesInOrderWithDeltasThatAddUpAndNoClick) {
  // Canvas units are screen pixels here (1080 wide screen); y up in canvas, down on screen.
  Frame({0, 0}, true);
  Frame({4, 0}, true);    // below the threshold
  Frame({30, 0}, true);   // drag begins
  Frame({30, 0}, true);   // no movement: no drag event
  // From (30, 0) this is 25 to the right and 10 down on the canvas, which is +10 on the screen:
  // delta (25, 10).
  Frame({55, -10}, true);
  Frame({90, -10}, false);  // moved and released in one frame
  EXPECT_EQ(g_events, (Log{"down:card", "begin:card", "drag:card", "drag:card", "drag:card", "up:card", "end:card"}));
  // One delta from begin and three from drag; the frames below the threshold and without movement
  // add none.
  ASSERT_EQ(g_dragDeltas.size(), 4u);
  EXPECT_EQ(g_dragDeltas[0], Vec2(30, 0));  // begin: the whole way from the press
  EXPECT_EQ(g_dragDeltas[1], Vec2(30, 0));
  EXPECT_EQ(g_dragDeltas[2], Vec2(25, 10));
  EXPECT_EQ(g_dragDeltas[3], Vec2(35, 0));
  // The begin delta is left out because the first drag repeats it. 30 + 25 + 35 = 90 and 0 + 10 +
  // 0 = 10, the whole way on the screen, including the 4 pixels moved before the threshold was
  // passed.
  Vec2 sum = g_dragDeltas[1] + g_dragDeltas[2] + g_dragDeltas[3];
  EXPECT_EQ(sum, Screen({90, -10}) - Screen({0, 0}));
}

TEST_F(Events, DragOnAParentLetsTheChildGoAndCancelsItsClick) {
  // A carousel (drag only) holding a button-like item (click only).
  Image* strip = ImageNode("strip", nullptr, {{0, -500}, {1000, 300}});
  strip->gameObject()->AddComponent<DragOnly>();
  Image* item = ImageNode("item", strip->gameObject(), {{0, 0}, {200, 200}});
  item->gameObject()->AddComponent<Tapper>();
  Frame({0, -500}, true);
  Frame({-60, -500}, true);
  Frame({-60, -500}, false);
  // The item gets its up when the strip's drag begins, ahead of the first drag event. The real
  // release then sends nothing: the item's press is over and DragOnly has no handler for the end.
  EXPECT_EQ(g_events, (Log{"down:item", "up:item", "drag:strip"}));
  EXPECT_EQ(g_dragDeltas, (std::vector<Vec2>{{-60, 0}}));
}

TEST_F(Events, EventsGoToTheNearestHandlerAbove) {
  Image* box = ImageNode("box", nullptr, {{0, -500}, {300, 300}});
  box->gameObject()->AddComponent<ClickOnly>();
  ImageNode("face", box->gameObject(), {{0, 0}, {100, 100}});  // the target under the finger; no handler
  // The press logs nothing because ClickOnly has no down handler, yet it must be remembered for
  // the click to follow.
  Frame({0, -500}, true);
  Frame({0, -500}, false);
  EXPECT_EQ(g_events, (Log{"click:box"}));
}

TEST_F(Events, VanishedPointerIsReleasedWhereItWasLastSeen) {
  Frame({0, 0}, true);
  // Counts as a release at (0, 0), still over card, so the click follows as well.
  NoPointer();
  EXPECT_EQ(g_events, (Log{"down:card", "up:card", "click:card"}));
}

TEST_F(Events, DisabledHandlersAndCoveredTargetsGetNothing) {
  // The image stays enabled and is still under the finger; it is the handler that must be passed
  // over.
  card->gameObject()->GetComponent<Recorder>()->SetEnabled(false);
  Frame({0, 0}, true);
  Frame({0, 0}, false);
  EXPECT_TRUE(g_events.empty());
  // Deactivated between press and release: no up, no click.
  Frame({0, 500}, true);
  other->gameObject()->SetActive(false);
  Frame({0, 500}, false);
  EXPECT_EQ(g_events, (Log{"down:other"}));
}

TEST_F(Events, TwoFingersAreTrackedApart) {
  // Finger 1 rests on card throughout while finger 2 taps other. In the last call finger 2 is no
  // longer listed, and since it was already released it must not get a second up.
  Frame({0, 0}, true, 1);
  events->Process({{{1, Screen({0, 0}), true}, {2, Screen({0, 500}), true}}});
  events->Process({{{1, Screen({0, 0}), true}, {2, Screen({0, 500}), false}}});
  events->Process({{{1, Screen({0, 0}), false}}});
  EXPECT_EQ(g_events, (Log{"down:card", "down:other", "up:other", "click:other", "up:card", "click:card"}));
}

TEST_F(Events, ButtonClicksOnlyWhenInteractable) {
  auto* button = card->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto tap = [&] {
    Frame({0, 0}, true);
    Frame({0, 0}, false);
  };
  tap();
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  tap();
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  // The group blocks the click although the button's own interactable is true; both have to allow
  // it.
  auto* group = card->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  tap();
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  tap();
  EXPECT_EQ(clicks, 2);
  // The last tap left the finger lifted over card. A lifted pointer does not count as being over
  // the UI, while one held down there does.
  EXPECT_FALSE(events->IsPointerOverUi());
  Frame({0, 0}, true);
  EXPECT_TRUE(events->IsPointerOverUi());
}

}  // namespace
}  // namespace tr::ui::test
