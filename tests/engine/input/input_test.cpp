// Frame states of Input: presses last one frame, touch phases, the mouse as a finger, SDL events.
#include "engine/input/input.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>
#include <gtest/gtest.h>

namespace tr {
namespace {

// Input is one static state shared by all tests, so it is reset both before and after each one.
// Tests queue SDL events with Send and then call Frame to make them visible.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // One frame with `events` arriving before it.
  static void Frame() {
    // The order matters: EndFrame clears the one-frame edges of the frame that is over, then
    // BeginFrame takes in the events queued since.
    Input::EndFrame();
    Input::BeginFrame();
  }
  // The default `which` stands for a real mouse. Passing SDL_TOUCH_MOUSEID instead marks an event
  // that SDL made from a touch.
  static SDL_Event Mouse(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Motion(int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // Positions are fractions of the window, as SDL delivers them, not pixels. The default device
  // only has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
  static SDL_Event Finger(uint32_t type, int64_t finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
  static void Send(const SDL_Event& e) { Input::HandleSdlEvent(e); }
};

TEST_F(InputTest, MouseDownAndUpLastExactlyOneFrame) {
  Send(Mouse(true, 10, 20));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 20));
  Input::EndFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));  // over once the frame ends
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The release carries a new position as well, but only the button state is checked from here on.
  Send(Mouse(false, 12, 20));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// State is fixed at BeginFrame, so code that reads it twice within a frame gets the same answer
// even if an event arrives in between.
TEST_F(InputTest, EventsDuringAFrameWaitForTheNext) {
  Input::BeginFrame();
  Send(Mouse(true, 1, 1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, BackKeyAndOtherKeysLastOneFrameAndIgnoreRepeats) {
  struct Case {
    const char* name;
    SDL_Keycode sym;
    KeyCode key;
  };
  // Escape and the back key share one KeyCode, so game code has a single key to ask for.
  for (Case c : {Case{"escape", SDLK_ESCAPE, KeyCode::Escape}, Case{"back", SDLK_AC_BACK, KeyCode::Escape},
                 Case{"space", SDLK_SPACE, KeyCode::Space}, Case{"left", SDLK_LEFT, KeyCode::Left},
                 Case{"p", SDLK_p, KeyCode::P}}) {
    SCOPED_TRACE(c.name);
    // Without this, the key state left by the previous case would leak into the next, and the
    // first two cases use the same KeyCode.
    Input::Reset();
    Send(Key(true, c.sym));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    Send(Key(true, c.sym, true));  // auto-repeat is not a new press
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(c.key));
    EXPECT_TRUE(Input::GetKey(c.key));
    Send(Key(false, c.sym));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(c.key));
    EXPECT_FALSE(Input::GetKey(c.key));
  }
}

TEST_F(InputTest, TouchGoesThroughItsPhases) {
  Input::SetScreenSize(1000, 2000);
  // Opens a frame first, so the finger lands in the middle of it and shows up as Began in the
  // following one.
  Input::BeginFrame();
  Send(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.2f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 400));  // normalised SDL position to pixels
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // x goes 0.1, 0.15, 0.2 of 1000 pixels, which is 50 + 50. y goes 0.2, 0.2, 0.25 of 2000 pixels,
  // which is 0 + 100. Keeping just the last move would give 50 for x.
  Send(Finger(SDL_FINGERMOTION, 1, 0.15f, 0.2f));
  Send(Finger(SDL_FINGERMOTION, 1, 0.2f, 0.25f));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 100, 1e-3);  // both moves of the frame
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.y, 100, 1e-3);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0));
  Send(Finger(SDL_FINGERUP, 1, 0.2f, 0.25f));
  Frame();
  // A lifted finger stays in the list for one more frame so that its Ended phase can be read, and
  // then it is dropped.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1);  // out of range answers an empty touch
}

// Four events arrive together but are played out one change per frame: down, up, down, up. If they
// were folded into one frame, the button would end up released and code that polls the held state
// would miss both taps.
TEST_F(InputTest, TapWithinOneFrameIsSeenHeldForAFrame) {
  Send(Mouse(true, 5, 5));
  Send(Mouse(false, 5, 5));
  Send(Mouse(true, 6, 6));  // a second tap, still in the same frame
  Send(Mouse(false, 6, 6));
  std::vector<std::pair<bool, bool>> seen;  // (held, touch present)
  for (int i = 0; i < 5; ++i) {
    Frame();
    seen.push_back({Input::GetMouseButton(0), Input::touchCount() > 0 && Input::GetTouch(0).phase != TouchPhase::Ended});
  }
  // The fifth entry shows that nothing is left in the queue afterwards.
  std::vector<std::pair<bool, bool>> want{{true, true}, {false, false}, {true, true}, {false, false}, {false, false}};
  EXPECT_EQ(seen, want);
}

TEST_F(InputTest, LeftMouseButtonIsAFinger) {
  Send(Mouse(true, 100, 200));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 200));
  Send(Motion(130, 190));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // 130 - 100 and 190 - 200: the delta is signed and in pixels.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));
  EXPECT_EQ(Input::mousePosition(), Vec2(130, 190));
  Send(Mouse(false, 130, 190));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// The button state is kept apart from the touch list: in each case the button reads as held, and
// just the plain left click adds a touch.
TEST_F(InputTest, OnlyRealLeftClicksMakeAMouseFinger) {
  struct Case {
    const char* what;
    SDL_Event down;
    bool mouseAsTouch;
    int touches;
  };
  const Case cases[] = {
      {"right button", Mouse(true, 1, 1, SDL_BUTTON_RIGHT), true, 0},
      {"switched off", Mouse(true, 1, 1), false, 0},
      {"made by SDL from a touch", Mouse(true, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), true, 0},
      {"plain left click", Mouse(true, 1, 1), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input::Reset();
    Input::SetMouseAsTouch(c.mouseAsTouch);
    // The event was built with the table, before the reset, which is fine because it is plain data
    // and touches no Input state.
    Send(c.down);
    Frame();
    EXPECT_EQ(Input::touchCount(), c.touches);
    // Unity-style numbering: 0 is the left button and 1 the right.
    EXPECT_TRUE(Input::GetMouseButton(c.down.button.button == SDL_BUTTON_RIGHT ? 1 : 0));
  }
  Input::SetMouseAsTouch(true);
}

// SDL can report one mouse press both as a button event and as a finger event. Counting both would
// turn a click into a two-finger gesture.
TEST_F(InputTest, TouchesSdlMakesFromTheMouseAreNotASecondFinger) {
  Send(Mouse(true, 50, 50));
  Send(Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
}

// Touches are listed by age, while ids are small numbers handed out by Input, not SDL's own 11, 22
// and 33. Code that follows a finger over several frames must go by fingerId, since its index
// shifts when an older one lifts.
TEST_F(InputTest, FirstTouchIsTheOldestAndIdsAreReused) {
  Input::SetScreenSize(100, 100);
  Send(Finger(SDL_FINGERDOWN, 11, 0.1f, 0.1f));
  Frame();
  Send(Finger(SDL_FINGERDOWN, 22, 0.9f, 0.9f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(10, 10));  // a second finger does not take the first place
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Send(Finger(SDL_FINGERUP, 11, 0.1f, 0.1f));
  Frame();
  // The first frame still lists the lifted finger as Ended; the second one drops it.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(90, 90));
  Send(Finger(SDL_FINGERDOWN, 33, 0.5f, 0.5f));
  Frame();
  // The newcomer takes over id 0 yet sits at index 1, behind the older finger with id 1.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // lowest free id
}

// No release event is sent here. Losing focus has to make the releases itself, or a button let go
// outside the window would stay held. The touch ends as Canceled, not Ended, so it can be told
// apart from a real lift.
TEST_F(InputTest, LosingFocusCancelsTouchesAndReleasesHolds) {
  Send(Mouse(true, 5, 5));
  Send(Key(true, SDLK_SPACE));
  Frame();
  Frame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(e);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, WindowResizeIsTheScreenSize) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  // For this event SDL puts the width in data1 and the height in data2.
  e.window.data1 = 720;
  e.window.data2 = 1280;
  Send(e);
  Frame();
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
}

// A sample says just what is held and where. Input derives phases, deltas and key edges by
// comparing it with the frame before.
TEST_F(InputTest, SimulatedSamplesBecomePhasesAndHideRealEvents) {
  InputSample s;
  s.screenWidth = 1080;
  s.screenHeight = 1920;
  s.fingers = {{7, Vec2(100, 100)}};
  Input::SetSimulated(s);
  Send(Mouse(true, 1, 1));  // ignored while simulating
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Screen::width(), 1080);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);  // a sample holds until changed
  s.fingers[0].position = Vec2(150, 100);
  s.Hold(KeyCode::Escape);
  // The changed sample is handed over again before the next frame; the finger keeps its id 7, so
  // it counts as moved by 150 - 100 = 50 and not as a new touch.
  Input::SetSimulated(s);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(50, 0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // The simulated finger and key vanish with the sample, and the next frame reports them as
  // released, so nothing stays stuck when live input returns.
  Input::StopSimulating();
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Send(Mouse(true, 3, 4));  // live again
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

}  // namespace
}  // namespace tr
