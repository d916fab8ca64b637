// Pointer events for the UI: the host hands over the pointers of each frame (screen pixels,
// top-left origin) and EventSystem sends down, up, click and begin-drag, drag, end-drag to the
// topmost raycast target under the pointer, or to the nearest object above it that handles the
// event. A click is only sent when the press and the release land on the same handler and no
// drag began in between.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/scene.h"

#include <map>
#include <vector>

namespace tr::ui {

// One finger or the mouse in this frame.
struct PointerState {
  int id = 0;
  Vec2 position{0, 0};  // screen pixels, top-left origin
  bool pressed = false;
};

// Everything the UI needs of the input in one frame; pointers missing from the list are up.
struct UiInput {
  std::vector<PointerState> pointers;
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0, 0};       // screen pixels now
  Vec2 delta{0, 0};          // movement since the previous event of this press (drags: since the last drag)
  Vec2 pressPosition{0, 0};  // where the press began
  bool dragging = false;
  GameObject* pointerPress = nullptr;  // the object that took the press
  GameObject* pointerDrag = nullptr;   // the object that takes the drag
  GameObject* hit = nullptr;           // the raycast target under the pointer now
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class EventSystem : public SceneSystem {
 public:
  // The scene's event system, made on first use.
  static EventSystem& Get(Scene& scene);
  explicit EventSystem(Scene& scene) : scene_(scene) {}

  // Distance in screen pixels a press must travel before a drag begins.
  float dragThreshold = 10;

  // Sends this frame's events; call once a frame, before the scene's updates.
  void Process(const UiInput& input);
  // True while a press that began over a UI raycast target is held.
  bool IsPointerOverUi(int pointerId = 0) const;
  // Forgets every press without sending anything (scene teardown, focus lost).
  void Reset() { tracks_.clear(); }

 private:
  struct Track {
    PointerEventData data;
    Weak<GameObject> press, click, drag;
    Vec2 lastPosition{0, 0};
    Vec2 lastDragPosition{0, 0};
    bool eligibleForClick = false;
    bool overUi = false;
  };
  void Press(Track& t, const PointerState& p);
  void Move(Track& t, const PointerState& p);
  void Release(Track& t);
  Scene& scene_;
  std::map<int, Track> tracks_;
};

// The nearest object at or above `go` with an active component implementing I; null if none.
template <class I> GameObject* FindHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return t->gameObject();
  return nullptr;
}

// Calls `f` on every active component of `go` implementing I; false when there was none.
template <class I, class F> bool Send(GameObject* go, F&& f) {
  if (!go || go->destroyed()) return false;
  bool any = false;
  // Copy: a handler may add or remove components.
  std::vector<Component*> list;
  for (auto& c : go->components()) list.push_back(c.get());
  for (Component* c : list)
    if (c->isActiveAndEnabled())
      if (I* h = dynamic_cast<I*>(c)) {
        any = true;
        f(*h);
      }
  return any;
}

}  // namespace tr::ui
