/*
 * Turns pointer events into clicks and keeps the button's graphic in step with its state. Awake
 * wraps the layout's bindings as persistent listeners that go through UiActions; a click then runs
 * these and the listeners added in code. Pointer handlers only change pressed_ and refresh, while
 * LateUpdate refreshes again to catch changes made elsewhere, such as a group above being switched
 * off.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

#include <algorithm>

namespace tr::ui {

int UiEvent::AddListener(Listener f) {
  listeners_.push_back({nextId_, false, std::move(f)});
  // Ids start at 1 and are not reused, so an old id cannot remove a newer listener.
  return nextId_++;
}

int UiEvent::AddPersistentListener(Listener f) {
  listeners_.push_back({nextId_, true, std::move(f)});
  return nextId_++;
}

bool UiEvent::RemoveListener(int id) {
  return std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }) > 0;
}

void UiEvent::RemoveAllListeners() {
  std::erase_if(listeners_, [](const Entry& e) { return !e.persistent; });
}

void UiEvent::Invoke() {
  // A listener may add or remove listeners: walk a copy of the ids, look each one up again.
  std::vector<int> ids;
  for (auto& e : listeners_) ids.push_back(e.id);
  // Listeners added during the call are not in ids and first run at the next Invoke.
  for (int id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) continue;
    Listener f = it->f;  // the entry may go while it runs
    if (f) f();
  }
}

void Button::Reflect(Fields<Button>& f) {
  f("interactable", &Button::interactable)("transition", &Button::transition)("targetGraphic", &Button::targetGraphic)(
      "normalColor", &Button::normalColor)("pressedColor", &Button::pressedColor)(
      "disabledColor", &Button::disabledColor)("pressedSprite", &Button::pressedSprite)(
      "disabledSprite", &Button::disabledSprite)("onClick", &Button::onClickBindings);
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  for (const UiBinding& b : onClickBindings) {
    // A weak reference, since the target can be destroyed before the button; the click then finds
    // null and logs the warning.
    Weak<GameObject> target(b.target);
    std::string method = b.method, self = gameObject()->name;
    onClick.AddPersistentListener([target, method, self] {
      if (!UiActions::Invoke(target.get(), method))
        log::Warn("button '{}': no component on its target takes '{}'", self, method);
    });
  }
  RefreshLook();
}

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

bool Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerDown(const PointerEventData&) {
  // A press on a disabled button leaves pressed_ false, so it does not show as pressed if it is
  // enabled under the finger.
  pressed_ = IsInteractable();
  RefreshLook();
}

void Button::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  RefreshLook();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnDisable() {
  pressed_ = false;
  RefreshLook();
}

void Button::LateUpdate() { RefreshLook(); }

void Button::RefreshLook() {
  if (!targetGraphic) return;
  bool on = IsInteractable();
  // Both looks are cleared first, so changing `transition` at run time leaves no old tint or
  // sprite behind.
  targetGraphic->tint = Color(1);
  auto* image = dynamic_cast<Image*>(targetGraphic);
  if (image) image->SetOverrideSprite(nullptr);
  switch (transition) {
    case Transition::None:
      break;
    case Transition::ColorTint:
      targetGraphic->tint = !on ? disabledColor : pressed_ ? pressedColor : normalColor;
      break;
    case Transition::SpriteSwap: {
      // Disabled wins over pressed. An empty name keeps the override cleared, which shows the
      // image's own sprite.
      const std::string& name = !on ? disabledSprite : pressed_ ? pressedSprite : std::string();
      if (image && !name.empty()) image->SetOverrideSprite(Sprites::Get(name));
      break;
    }
  }
}

}  // namespace tr::ui
