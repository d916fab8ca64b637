// A one-line or multi-line text entry field drawn with a Text. A tap focuses it; the program
// forwards text input (SDL text events, UTF-8) and the editing keys to the focused field, and
// starts or stops the platform's text input while Focused() is set.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <string>

namespace tr {

class TextField : public Component {
 public:
  enum class Key { Backspace, Enter, Escape };

  ui::Text* textComponent = nullptr;  // shows the text
  ui::Text* placeholder = nullptr;    // shown while the text is empty
  int characterLimit = 0;             // code points; 0: no limit
  bool multiLine = false;             // Enter adds a line break instead of ending the edit

  // Runs when an edit ends (Enter on a one-line field, Escape, focus moved elsewhere).
  ui::UiEvent onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string s);
  bool isFocused() const { return Focused() == this; }
  void Focus();
  void EndEdit();

  // The field that takes input now, or null.
  static TextField* Focused();
  // From the program: typed text, and the editing keys. Ignored without a focused field.
  static void ForwardTextInput(const std::string& utf8);
  static void ForwardKey(Key key);
  // Height of the on-screen keyboard in canvas units while it is shown (0: none, as on desktop).
  static inline float keyboardHeight = 0;
  static bool keyboardVisible() { return Focused() && keyboardHeight > 0; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Fields<TextField>& f) {
    f("textComponent", &TextField::textComponent)("placeholder", &TextField::placeholder)(
        "characterLimit", &TextField::characterLimit)("multiLine", &TextField::multiLine);
  }

 private:
  void Insert(const std::string& utf8);
  void Backspace();
  std::string text_;
  static inline TextField* focused_ = nullptr;
};

// Code points in a UTF-8 string (bytes of a broken sequence count one each).
int Utf8Length(const std::string& s);

}  // namespace tr
