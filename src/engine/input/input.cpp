// Events are queued as they arrive and applied at the start of a frame, so a frame never sees
// input change under it. A control changes at most once per frame: a press and its release
// in the same frame are shown in two frames, so even the shortest tap is seen held.
#include "engine/input/input.h"

#include "engine/core/log.h"
#include "engine/input/input_recording.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>
#include <climits>
#include <deque>

namespace tr {

namespace {

// Tells which physical or made-up finger a touch belongs to, so that later moves and releases find
// it. The game sees the small fingerId instead.
struct SourceKey {
  int64_t device = 0, finger = 0;
  bool operator==(const SourceKey&) const = default;
};
// The mouse, the simulation and the replay each get a device number of their own, so equal finger
// numbers from two of them do not collide.
constexpr int64_t kMouseDevice = INT64_MIN;
constexpr int64_t kSimulatedDevice = INT64_MIN + 1;
constexpr int64_t kReplayedDevice = INT64_MIN + 2;
constexpr SourceKey kMouseTouch{kMouseDevice, 0};

// One queued change. The kind decides which fields count: code and down for buttons and keys, src
// and pos for fingers, w and h for a resize.
struct Event {
  enum Kind : uint8_t { Button, Motion, FingerDown, FingerMotion, FingerUp, FingerCancel, Key, Resize, CancelAll };
  explicit Event(Kind k) : kind(k) {}
  Kind kind;
  bool down = false;
  bool fromTouch = false;   // a mouse event SDL made from a touch: no second finger for it
  bool normalized = false;  // position in 0..1 of the screen (SDL finger events)
  int code = 0;             // mouse button or key
  SourceKey src;
  Vec2 pos{0};
  int w = 0, h = 0;
};

// Everything behind the static Input and Screen functions. Incoming changes wait in pending, while
// st is what the game reads. The replayer and recorder are borrowed pointers and must stay alive
// while attached.
struct State {
  InputState st;
  // Entry i names the source of touches[i], so both lists must be added to and compacted together.
  std::vector<SourceKey> sources;  // parallel to st.touches
  std::deque<Event> pending;
  // True from BeginFrame until EndFrame; it tells BeginFrame whether the last frame still has to
  // be aged.
  bool frameOpen = false;
  float frameSeconds = 1.0f / 60.0f;
  bool mouseAsTouch = true;
  bool simulating = false;
  // The sample that the next simulated one is compared with.
  InputSample lastSim;
  InputReplayer* replayer = nullptr;
  InputRecorder* recorder = nullptr;
};
State& S() {
  static State s;
  return s;
}

int FindTouch(const State& s, SourceKey k) {
  for (size_t i = 0; i < s.sources.size(); ++i)
    if (s.sources[i] == k) return int(i);
  return -1;
}

bool Over(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// Picks the lowest free number: with 0 and 2 taken it answers 1. Finished touches stay listed
// until Age, so their number is not handed out again in the same frame.
int FreeFingerId(const State& s) {
  for (int id = 0;; ++id)
    if (std::none_of(s.st.touches.begin(), s.st.touches.end(), [id](const Touch& t) { return t.fingerId == id; }))
      return id;
}

// Scaling happens when the event is applied, not when it is queued, so a resize ahead of it in the
// queue already counts.
Vec2 ToPixels(const State& s, const Event& e) {
  return e.normalized ? Vec2(e.pos.x * float(s.st.screenWidth), e.pos.y * float(s.st.screenHeight)) : e.pos;
}

// Returns false when the touch would change twice this frame (the event waits for the next).
bool TouchDown(State& s, SourceKey k, Vec2 p) {
  int i = FindTouch(s, k);
  if (i >= 0) return !Over(s.st.touches[size_t(i)].phase);  // already down: a duplicate, dropped
  // A finger over the limit is consumed without a touch. Its later moves and release find nothing
  // in the list and are ignored.
  if (int(s.st.touches.size()) >= Input::kMaxTouches) return true;
  s.st.touches.push_back(Touch{FreeFingerId(s), p, Vec2(0), TouchPhase::Began});
  s.sources.push_back(k);
  return true;
}

void TouchMove(State& s, SourceKey k, Vec2 p) {
  int i = FindTouch(s, k);
  if (i < 0) return;
  Touch& t = s.st.touches[size_t(i)];
  if (Over(t.phase)) return;
  // A touch that began this frame keeps that phase and a zero delta; only its position follows the
  // finger.
  if (t.phase != TouchPhase::Began) {
    // Several moves in one frame add up: from 10 to 14 to 20 gives a delta of 10.
    t.deltaPosition += p - t.position;
    if (p != t.position) t.phase = TouchPhase::Moved;
  }
  t.position = p;
}

bool TouchUp(State& s, SourceKey k, Vec2 p, bool cancel) {
  int i = FindTouch(s, k);
  if (i < 0) return true;
  Touch& t = s.st.touches[size_t(i)];
  if (Over(t.phase)) return true;
  // The release waits until Age has turned Began into Stationary, so the game gets a frame with
  // the touch down.
  if (t.phase == TouchPhase::Began) return false;
  t.deltaPosition += p - t.position;
  t.position = p;
  t.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
  return true;
}

// Changes one bit in the held set and marks the edge in down or up. True means the event is used
// up, false that it must be tried again next frame. After a press in this frame, a second press is
// dropped with true, while a release gets false.
template <class Bits> bool Toggle(Bits& held, Bits& down, Bits& up, int bit, bool press) {
  Bits m = Bits(Bits(1) << bit);
  if ((down | up) & m) return bool(held & m) == press;  // changed this frame already: wait, unless a repeat
  if (bool(held & m) == press) return true;
  if (press) {
    held |= m;
    down |= m;
  } else {
    held &= Bits(~m);
    up |= m;
  }
  return true;
}

// Applies one event; false when it has to wait for the next frame.
bool Apply(State& s, const Event& e) {
  InputState& st = s.st;
  switch (e.kind) {
    case Event::Button: {
      if (e.code < 0 || e.code > 7) return true;
      uint8_t m = uint8_t(1u << e.code);
      bool changes = bool(st.mouseHeld & m) != e.down;
      // Only a real change of the left button drives the mouse finger, and not one that SDL made
      // from a touch, which arrives as a finger event too.
      bool asTouch = e.code == 0 && s.mouseAsTouch && !e.fromTouch && changes;
      // All the reasons to wait are checked before anything is written, because a deferred event
      // is applied again from the start next frame.
      if (changes && ((st.mouseDown | st.mouseUp) & m)) return false;
      // The results of TouchDown and TouchUp are not looked at further down, so the cases they
      // would refuse are turned away here and in the next check.
      if (asTouch && !e.down) {
        int i = FindTouch(s, kMouseTouch);
        if (i >= 0 && st.touches[size_t(i)].phase == TouchPhase::Began) return false;
      }
      if (asTouch && e.down) {
        int i = FindTouch(s, kMouseTouch);
        if (i >= 0 && Over(st.touches[size_t(i)].phase)) return false;
      }
      st.mousePosition = e.pos;
      Toggle(st.mouseHeld, st.mouseDown, st.mouseUp, e.code, e.down);
      if (asTouch) {
        if (e.down)
          TouchDown(s, kMouseTouch, e.pos);
        else
          TouchUp(s, kMouseTouch, e.pos, false);
      }
      return true;
    }
    case Event::Motion:
      st.mousePosition = e.pos;
      // Without a held mouse finger TouchMove finds no touch, so plain hovering only moves the
      // pointer.
      if (!e.fromTouch) TouchMove(s, kMouseTouch, e.pos);
      return true;
    case Event::FingerDown: return TouchDown(s, e.src, ToPixels(s, e));
    case Event::FingerMotion: TouchMove(s, e.src, ToPixels(s, e)); return true;
    case Event::FingerUp:
    case Event::FingerCancel: return TouchUp(s, e.src, ToPixels(s, e), e.kind == Event::FingerCancel);
    case Event::Key:
      if (e.code < 0 || e.code >= int(KeyCode::Count)) return true;
      return Toggle(st.keysHeld, st.keysDown, st.keysUp, e.code, e.down);
    case Event::Resize:
      if (e.w > 0 && e.h > 0) {
        st.screenWidth = e.w;
        st.screenHeight = e.h;
      }
      return true;
    case Event::CancelAll: {
      // Waits while a held button or key has changed in this frame or a touch has just begun;
      // otherwise the press would be cancelled before a frame showed it held.
      bool blocked = (st.mouseHeld & (st.mouseDown | st.mouseUp)) || (st.keysHeld & (st.keysDown | st.keysUp));
      for (auto& t : st.touches) blocked = blocked || t.phase == TouchPhase::Began;
      if (blocked) return false;
      for (auto& t : st.touches)
        if (!Over(t.phase)) t.phase = TouchPhase::Canceled;
      // What is still held gets an up edge, so game code waiting for a release receives one.
      st.mouseUp |= st.mouseHeld;
      st.mouseHeld = 0;
      st.keysUp |= st.keysHeld;
      st.keysHeld = 0;
      return true;
    }
  }
  return true;
}

// Turns the state of one frame into the base of the next: edges are cleared, finished touches are
// removed and the others become Stationary with no movement.
void Age(State& s) {
  InputState& st = s.st;
  st.mouseDown = st.mouseUp = 0;
  st.keysDown = st.keysUp = 0;
  // w is the next slot to keep. Both lists are compacted in the same pass and in order, which
  // keeps them parallel.
  size_t w = 0;
  for (size_t i = 0; i < st.touches.size(); ++i) {
    if (Over(st.touches[i].phase)) continue;
    st.touches[w] = st.touches[i];
    st.touches[w].phase = TouchPhase::Stationary;
    st.touches[w].deltaPosition = Vec2(0);
    s.sources[w] = s.sources[i];
    ++w;
  }
  st.touches.resize(w);
  s.sources.resize(w);
}

void Queue(Event e) { S().pending.push_back(e); }

// Turns the difference between two simulated samples into events.
void QueueDiff(const InputSample& from, const InputSample& to) {
  // A sample without a size leaves the screen size as it is.
  if (to.screenWidth > 0 && to.screenHeight > 0 &&
      (to.screenWidth != from.screenWidth || to.screenHeight != from.screenHeight)) {
    Event e(Event::Resize);
    e.w = to.screenWidth;
    e.h = to.screenHeight;
    Queue(e);
  }
  if (to.mousePosition != from.mousePosition) {
    Event e(Event::Motion);
    e.pos = to.mousePosition;
    Queue(e);
  }
  for (int b = 0; b < 8; ++b) {
    bool was = from.mouseButtons & (1u << b), now = to.mouseButtons & (1u << b);
    if (was == now) continue;
    Event e(Event::Button);
    e.code = b;
    e.down = now;
    // Buttons carry the new pointer position, so a click lands where the sample puts the pointer.
    e.pos = to.mousePosition;
    Queue(e);
  }
  auto find = [](const InputSample& s, int id) -> const InputSample::Finger* {
    for (auto& f : s.fingers)
      if (f.id == id) return &f;
    return nullptr;
  };
  // A finger missing from the new sample is released at its last known position, and before new
  // fingers go down.
  for (auto& f : from.fingers)
    if (!find(to, f.id)) {
      Event e(Event::FingerUp);
      e.src = {kSimulatedDevice, f.id};
      e.pos = f.position;
      Queue(e);
    }
  for (auto& f : to.fingers) {
    const InputSample::Finger* old = find(from, f.id);
    Event e(old ? Event::FingerMotion : Event::FingerDown);
    // A finger that has not moved queues nothing, and Age leaves it Stationary.
    if (old && old->position == f.position) continue;
    e.src = {kSimulatedDevice, f.id};
    e.pos = f.position;
    Queue(e);
  }
  for (int k = 0; k < int(KeyCode::Count); ++k) {
    bool was = from.keys & (1u << k), now = to.keys & (1u << k);
    if (was == now) continue;
    Event e(Event::Key);
    e.code = k;
    e.down = now;
    Queue(e);
  }
}

// Answers -1 for keys the game does not follow. The Android back button arrives as SDLK_AC_BACK
// and acts as Escape.
int KeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return int(KeyCode::Escape);
    case SDLK_SPACE: return int(KeyCode::Space);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return int(KeyCode::Return);
    case SDLK_BACKSPACE: return int(KeyCode::Backspace);
    case SDLK_LEFT: return int(KeyCode::Left);
    case SDLK_RIGHT: return int(KeyCode::Right);
    case SDLK_UP: return int(KeyCode::Up);
    case SDLK_DOWN: return int(KeyCode::Down);
    case SDLK_p: return int(KeyCode::P);
    case SDLK_r: return int(KeyCode::R);
    default: return -1;
  }
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2.
int ButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

// Ages the last frame if that is still due, then takes the state from the replayer or from the
// queue, and records the result last. Game code should read input after this call.
void Input::BeginFrame(float frameSeconds) {
  State& s = S();
  // After EndFrame this is skipped, as the ageing is already done.
  if (s.frameOpen) Age(s);
  s.frameOpen = true;
  s.frameSeconds = frameSeconds;
  if (s.replayer) {
    InputFrame f;
    if (s.replayer->Next(f)) {
      // A replayed frame replaces the whole state and the frame time, and whatever was queued
      // meanwhile is dropped.
      s.st = std::move(f.state);
      s.frameSeconds = f.frameSeconds;
      s.sources.clear();
      // The sources are rebuilt to match the replayed touches, as the two lists must have the same
      // length.
      for (size_t i = 0; i < s.st.touches.size(); ++i) s.sources.push_back({kReplayedDevice, int64_t(i)});
      s.pending.clear();
    } else {
      log::Info("input replay finished after {} frames; live input from here on", s.replayer->frameCount());
      s.replayer = nullptr;
      // Starting afresh keeps keys and touches held in the last replayed frame from sticking. Only
      // the screen size is carried over.
      InputState fresh;
      fresh.screenWidth = s.st.screenWidth;
      fresh.screenHeight = s.st.screenHeight;
      s.st = fresh;
      s.sources.clear();
      s.pending.clear();
    }
  }
  // Stops at the first event that has to wait, and those behind it wait too, which preserves their
  // order. For a quick tap, the first frame applies the press and refuses the release; the second
  // applies the release.
  if (!s.replayer) {
    while (!s.pending.empty() && Apply(s, s.pending.front())) s.pending.pop_front();
  }
  // Written once the events are applied, so the recorder gets the same state as the game.
  if (s.recorder) s.recorder->Write(InputFrame{s.frameSeconds, s.st});
}

void Input::EndFrame() {
  State& s = S();
  if (!s.frameOpen) return;
  // Ageing here means that code running between frames sees no leftover edges or finished touches.
  Age(s);
  s.frameOpen = false;
}

float Input::frameSeconds() { return S().frameSeconds; }

void Input::HandleSdlEvent(const SDL_Event& e) {
  State& s = S();
  // While a simulation or replay runs, device input is dropped rather than queued. Window size
  // changes do not depend on this.
  bool live = !s.simulating && !s.replayer;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = ButtonOf(e.button.button);
      if (!live || b < 0) return;
      Event ev(Event::Button);
      ev.code = b;
      ev.down = e.type == SDL_MOUSEBUTTONDOWN;
      ev.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
      ev.pos = Vec2(float(e.button.x), float(e.button.y));
      Queue(ev);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (!live) return;
      Event ev(Event::Motion);
      ev.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
      ev.pos = Vec2(float(e.motion.x), float(e.motion.y));
      Queue(ev);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Touches SDL makes up from the mouse: the mouse is a finger of its own already.
      if (!live || e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      Event ev(e.type == SDL_FINGERDOWN ? Event::FingerDown : e.type == SDL_FINGERUP ? Event::FingerUp : Event::FingerMotion);
      ev.src = {int64_t(e.tfinger.touchId), int64_t(e.tfinger.fingerId)};
      ev.pos = Vec2(e.tfinger.x, e.tfinger.y);
      ev.normalized = true;
      Queue(ev);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int k = KeyOf(e.key.keysym.sym);
      // Key repeats from the system are ignored, since the held bit already covers a key kept
      // down.
      if (!live || k < 0 || e.key.repeat) return;
      Event ev(Event::Key);
      ev.code = k;
      ev.down = e.type == SDL_KEYDOWN;
      Queue(ev);
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Event ev(Event::Resize);
        ev.w = e.window.data1;
        ev.h = e.window.data2;
        Queue(ev);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && live) {
        // Releases made after the window loses focus may not arrive, so everything held is ended
        // now.
        Queue(Event(Event::CancelAll));
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      if (live) Queue(Event(Event::CancelAll));
      return;
    default: return;
  }
}

void Input::SetSimulated(const InputSample& sample) {
  State& s = S();
  if (!s.simulating) {
    // Live holds end where the simulation takes over.
    s.pending.clear();
    // Queued ahead of the first sample's events, so live touches, buttons and keys are ended
    // before the simulated ones start.
    Queue(Event(Event::CancelAll));
    s.lastSim = InputSample{};
    // Starting from the current pointer position, the first sample causes a motion event only if
    // it really moves the pointer.
    s.lastSim.mousePosition = s.st.mousePosition;
    s.simulating = true;
  }
  // A sample describes a state, not a change; passing the same one twice queues nothing the second
  // time.
  QueueDiff(s.lastSim, sample);
  s.lastSim = sample;
}

void Input::StopSimulating() {
  State& s = S();
  if (!s.simulating) return;
  // Comparing with a fresh sample queues releases for what the simulation still held. Keeping the
  // pointer position avoids a jump.
  InputSample none;
  none.mousePosition = s.lastSim.mousePosition;
  QueueDiff(s.lastSim, none);
  s.lastSim = none;
  s.simulating = false;
}

bool Input::simulating() { return S().simulating; }

void Input::AttachReplayer(InputReplayer* r) {
  State& s = S();
  // Passing null ends a replay at once, but the state it last set stays in place.
  s.replayer = r;
  s.pending.clear();
}
void Input::AttachRecorder(InputRecorder* r) { S().recorder = r; }
bool Input::replaying() { return S().replayer != nullptr; }
InputReplayer* Input::replayer() { return S().replayer; }
InputRecorder* Input::recorder() { return S().recorder; }

void Input::Reset() {
  State& s = S();
  bool mouseAsTouch = s.mouseAsTouch;
  // This also detaches the replayer and recorder, ends a simulation and empties the queue. The
  // mouse-as-touch setting alone survives.
  s = State{};
  s.mouseAsTouch = mouseAsTouch;
}

void Input::SetMouseAsTouch(bool on) { S().mouseAsTouch = on; }

void Input::SetScreenSize(int width, int height) {
  Event e(Event::Resize);
  e.w = width;
  e.h = height;
  // Applied now as well, so a size set before the first frame is seen by it.
  Apply(S(), e);
}

const InputState& Input::state() { return S().st; }
int Input::touchCount() { return int(S().st.touches.size()); }
Touch Input::GetTouch(int i) {
  const auto& t = S().st.touches;
  // An index out of range answers a default Touch, so a caller that needs to know must compare
  // with touchCount.
  if (i < 0 || i >= int(t.size())) return Touch{};
  return t[size_t(i)];
}
// The range test comes first because shifting by a negative or too large number is undefined.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 8 && (S().st.mouseHeld >> b) & 1; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 8 && (S().st.mouseDown >> b) & 1; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 8 && (S().st.mouseUp >> b) & 1; }
Vec2 Input::mousePosition() { return S().st.mousePosition; }
bool Input::GetKey(KeyCode k) { return (S().st.keysHeld >> unsigned(k)) & 1; }
bool Input::GetKeyDown(KeyCode k) { return (S().st.keysDown >> unsigned(k)) & 1; }
bool Input::GetKeyUp(KeyCode k) { return (S().st.keysUp >> unsigned(k)) & 1; }

int Screen::width() { return S().st.screenWidth; }
int Screen::height() { return S().st.screenHeight; }

}  // namespace tr
