// Touches, mouse, keys and screen size as the game reads them, one consistent state per frame.
// Fed from SDL events, from a simulated sample (tests, the built-in driver) or from a replayed
// recording. Depends on core and SDL2 (events only).
//
// Host loop:  Input::BeginFrame(dt); poll SDL -> Input::HandleSdlEvent(e) (may come before too);
//             SceneManager::RunFrame(Input::frameSeconds()); Input::EndFrame();
#pragma once
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

union SDL_Event;

namespace tr {

class InputRecorder;
class InputReplayer;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  Vec2 position{0};       // screen pixels, origin top-left, y down
  Vec2 deltaPosition{0};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Canceled;
  bool operator==(const Touch&) const = default;
};

// The keys the game knows. Escape is also the phone's back key.
enum class KeyCode : uint8_t { Escape, Space, Return, Backspace, Left, Right, Up, Down, P, R, Count };

// Everything game code can read in one frame; this is also what a recording stores.
struct InputState {
  int screenWidth = 540, screenHeight = 960;
  Vec2 mousePosition{0};
  uint8_t mouseHeld = 0, mouseDown = 0, mouseUp = 0;  // bit b: mouse button b (0 left, 1 right, 2 middle)
  uint32_t keysHeld = 0, keysDown = 0, keysUp = 0;    // bit k: KeyCode k
  std::vector<Touch> touches;                         // oldest first
  bool operator==(const InputState&) const = default;
};

// What is held right now, for injecting input without SDL. Input turns successive samples into
// presses, releases and touch phases.
struct InputSample {
  struct Finger {
    int id = 0;  // the caller's own id; a finger keeps it while it stays down
    Vec2 position{0};
  };
  std::vector<Finger> fingers;
  Vec2 mousePosition{0};
  uint8_t mouseButtons = 0;  // bit b held
  uint32_t keys = 0;         // bit k held
  int screenWidth = 0, screenHeight = 0;  // 0: keep the current size
  InputSample& Hold(KeyCode k) {
    keys |= 1u << unsigned(k);
    return *this;
  }
};

class Input {
 public:
  static constexpr int kMaxTouches = 16;

  // --- frame ------------------------------------------------------------------------------
  // Starts a frame: applies the events queued since the last one (or the replayed frame).
  // `frameSeconds` is the frame's wall time; a replay answers the recorded one instead.
  static void BeginFrame(float frameSeconds = 1.0f / 60.0f);
  // Ends a frame: presses and releases have had their one frame, ended touches go.
  static void EndFrame();
  // The frame time to run this frame with (the recorded one while replaying).
  static float frameSeconds();

  // --- sources ----------------------------------------------------------------------------
  static void HandleSdlEvent(const SDL_Event& e);
  // Injects what is held from the next BeginFrame on; real input events are ignored meanwhile.
  static void SetSimulated(const InputSample& s);
  // Back to live events: every simulated hold is released at the next frame.
  static void StopSimulating();
  static bool simulating();
  // A replayer replaces all other input until it runs out; a recorder stores every frame.
  // Neither is owned; pass nullptr to detach.
  static void AttachReplayer(InputReplayer* r);
  static void AttachRecorder(InputRecorder* r);
  static bool replaying();
  static InputReplayer* replayer();
  static InputRecorder* recorder();
  // Forgets everything (tests; a new session).
  static void Reset();
  // Whether the left mouse button counts as a finger (on by default, as on a desktop build).
  static void SetMouseAsTouch(bool on);
  static void SetScreenSize(int width, int height);

  // --- queries ----------------------------------------------------------------------------
  static const InputState& state();
  static int touchCount();
  // Touch i, oldest first; out of range answers a Canceled touch with fingerId -1.
  static Touch GetTouch(int i);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
};

struct Screen {
  static int width();
  static int height();
};

}  // namespace tr
