/*
 * Turns each frame's pointer list into handler calls, keeping one Track for each held pointer id.
 * The first pressed frame of an id runs Press, later frames run Move, and the frame in which it is
 * up or absent runs Release and drops the track. Press picks the receivers for the whole gesture;
 * Move and Release read them back through weak references before sending, because a handler may
 * have destroyed one in between.
 */
#include "engine/ui/event_system.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <set>

namespace tr::ui {

EventSystem& EventSystem::Get(Scene& scene) {
  if (auto* s = scene.GetSystem<EventSystem>()) return *s;
  return *scene.AddSystem(std::make_unique<EventSystem>(scene));
}

namespace {

GameObject* HitObject(Scene& scene, Vec2 p) {
  Graphic* g = UiSystem::Get(scene).Raycast(p);
  return g ? g->gameObject() : nullptr;
}

// The drag goes to the nearest object that takes any part of it.
GameObject* FindDragHandler(GameObject* go) {
  // Implementing any one of the three drag interfaces is enough to take the drag, and the walk
  // stops there even if a parent implements more of them.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (c->isActiveAndEnabled() && (dynamic_cast<IDragHandler*>(c.get()) || dynamic_cast<IBeginDragHandler*>(c.get()) ||
                                      dynamic_cast<IEndDragHandler*>(c.get())))
        return t->gameObject();
  return nullptr;
}

}  // namespace

void EventSystem::Process(const UiInput& input) {
  std::set<int> seen;
  for (const PointerState& p : input.pointers) {
    seen.insert(p.id);
    auto it = tracks_.find(p.id);
    if (it == tracks_.end()) {
      if (p.pressed) Press(tracks_[p.id], p);
      // A new press gets its first Move next frame. An unpressed pointer without a track is
      // ignored, so hovering sends nothing.
      continue;
    }
    // Runs before the release so that the last stretch counts: a jump past the threshold in the
    // release frame still starts a drag and cancels the click.
    Move(it->second, p);
    if (!p.pressed) {
      Release(it->second);
      tracks_.erase(p.id);
    }
  }
  // A pointer that vanished (a touch that ended between frames) is released where it was last seen.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    Release(it->second);
    it = tracks_.erase(it);
  }
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
  auto it = tracks_.find(pointerId);
  // overUi is fixed at the press, so sliding off the UI or onto it does not change the answer.
  return it != tracks_.end() && it->second.overUi;
}

void EventSystem::Press(Track& t, const PointerState& p) {
  t = Track{};
  PointerEventData& d = t.data;
  d.pointerId = p.id;
  d.position = d.pressPosition = p.position;
  d.hit = HitObject(scene_, p.position);
  t.overUi = d.hit != nullptr;
  t.lastPosition = t.lastDragPosition = p.position;
  GameObject* down = FindHandler<IPointerDownHandler>(d.hit);
  GameObject* click = FindHandler<IPointerClickHandler>(d.hit);
  GameObject* drag = FindDragHandler(d.hit);
  // Without a down handler the click handler counts as pressed, so it can still receive the
  // pointer-up.
  t.press = down ? down : click;
  t.click = click;
  t.drag = drag;
  t.eligibleForClick = true;
  d.pointerPress = t.press.get();
  d.pointerDrag = drag;
  // Sent last, when the track and the event data are complete.
  Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(Track& t, const PointerState& p) {
  PointerEventData& d = t.data;
  d.position = p.position;
  d.delta = p.position - t.lastPosition;
  if (d.delta == Vec2(0)) return;
  t.lastPosition = p.position;
  GameObject* drag = t.drag.get();
  // Measured from the press, not per frame: with a threshold of 10, two moves of 6 in one
  // direction start the drag at 12.
  if (drag && !d.dragging && glm::length(p.position - d.pressPosition) >= dragThreshold) {
    d.dragging = true;
    t.eligibleForClick = false;
    // Another object takes the drag: the pressed one is let go now.
    if (GameObject* press = t.press.get(); press && press != drag) {
      Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      t.press = nullptr;
      d.pointerPress = nullptr;
    }
    // The first drag covers the whole way from the press, so the deltas add up to the movement.
    t.lastDragPosition = d.pressPosition;
    // lastDragPosition stays at the press here, so the first OnDrag below repeats this delta: both
    // carry 12 in that example.
    d.delta = p.position - t.lastDragPosition;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  // Read again because OnBeginDrag may have destroyed the object.
  if (d.dragging && (drag = t.drag.get())) {
    d.delta = p.position - t.lastDragPosition;
    t.lastDragPosition = p.position;
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
  }
}

void EventSystem::Release(Track& t) {
  PointerEventData& d = t.data;
  d.delta = Vec2(0);
  // Hit-tested anew, since the click depends on what lies under the pointer at release.
  d.hit = HitObject(scene_, d.position);
  d.pointerPress = t.press.get();
  if (GameObject* press = t.press.get())
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (t.eligibleForClick) {
    GameObject* click = FindHandler<IPointerClickHandler>(d.hit);
    if (click && click == t.click.get())
      Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
  if (d.dragging)
    if (GameObject* drag = t.drag.get()) Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
}

}  // namespace tr::ui
