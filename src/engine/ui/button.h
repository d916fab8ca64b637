// Buttons: click listeners that can be added and removed, a pressed and a disabled look (tint
// or sprite), and an interactable switch that CanvasGroups above can override.
#pragma once
#include "engine/ui/actions.h"
#include "engine/ui/enum_field.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

#include <functional>
#include <string>
#include <vector>

namespace tr::ui {

// A list of callbacks. Listeners added in code are told apart from the ones a layout binds, so
// a panel can drop its own listeners (RemoveAllListeners) without losing the layout's.
class UiEvent {
 public:
  using Listener = std::function<void()>;
  // Returns an id for RemoveListener.
  int AddListener(Listener f);
  bool RemoveListener(int id);
  // Drops every listener added with AddListener; persistent ones stay.
  void RemoveAllListeners();
  int AddPersistentListener(Listener f);
  // Calls the listeners in the order they were added. One removed during the call is not called.
  void Invoke();
  int listenerCount() const { return int(listeners_.size()); }

 private:
  struct Entry {
    int id;
    bool persistent;
    Listener f;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };

class Image;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  UiEvent onClick;
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Graphic* targetGraphic = nullptr;  // defaults to the graphic on the same object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::string pressedSprite;
  std::string disabledSprite;
  // Bindings from the layout; they become persistent listeners when the button wakes.
  std::vector<UiBinding> onClickBindings;

  // Interactable, and not switched off by a CanvasGroup above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  // Clicks it as a tap would (UI flow tests, keyboard shortcuts); false when not interactable.
  bool Click();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  // Applies the look for the current state now (also done every LateUpdate).
  void RefreshLook();

  static void Reflect(Fields<Button>& f);

 private:
  bool pressed_ = false;
};

}  // namespace tr::ui

TR_UI_ENUM_FIELD(tr::ui::Transition, {"None", tr::ui::Transition::None}, {"ColorTint", tr::ui::Transition::ColorTint},
                 {"SpriteSwap", tr::ui::Transition::SpriteSwap});
