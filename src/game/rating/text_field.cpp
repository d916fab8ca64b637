/*
 * Typed text and keys reach the one focused field through the static Forward functions, and text
 * enters it through Insert, which filters control characters and applies the limit. LateUpdate
 * redraws from text_, so editing code changes only that string and leaves the Text components
 * alone.
 */
#include "game/rating/text_field.h"

#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

int Utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

TextField* TextField::Focused() { return focused_; }

// Goes through Insert, so text set by code obeys the same filter and limit as typing.
void TextField::SetText(std::string s) {
  text_.clear();
  Insert(s);
}

void TextField::Focus() {
  if (focused_ == this) return;
  // Has to run before focused_ changes, because EndEdit returns at once for a field without focus.
  if (focused_) focused_->EndEdit();
  focused_ = this;
}

void TextField::EndEdit() {
  if (focused_ != this) return;
  // Cleared before the event, so a listener sees no focused field and may focus another one.
  focused_ = nullptr;
  onEndEdit.Invoke();
}

void TextField::ForwardTextInput(const std::string& utf8) {
  if (focused_) focused_->Insert(utf8);
}

void TextField::ForwardKey(Key key) {
  if (!focused_) return;
  switch (key) {
    case Key::Backspace: focused_->Backspace(); break;
    case Key::Enter:
      if (focused_->multiLine) focused_->Insert("\n");
      else focused_->EndEdit();
      break;
    case Key::Escape: focused_->EndEdit(); break;
  }
}

void TextField::Insert(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    unsigned char c = utf8[i];
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    // A sequence cut off at the end of the input is taken as the bytes that are left.
    len = std::min(len, utf8.size() - i);
    std::string cp = utf8.substr(i, len);
    i += len;
    // Control characters other than a line break of a multi-line field are dropped.
    if (cp.size() == 1 && (unsigned char)cp[0] < 0x20 && !(cp[0] == '\n' && multiLine)) continue;
    if (characterLimit > 0 && Utf8Length(text_) >= characterLimit) return;
    text_ += cp;
  }
}

void TextField::Backspace() {
  if (text_.empty()) return;
  // Steps back to the lead byte so a whole code point goes: for "aé" (61 C3 A9) i moves from 2 to
  // 1 and "a" remains.
  size_t i = text_.size() - 1;
  while (i > 0 && IsContinuation((unsigned char)text_[i])) --i;
  text_.erase(i);
}

void TextField::Awake() {
  if (auto* b = gameObject()->GetComponent<ui::Button>()) b->onClick.AddListener([this] { Focus(); });
}

void TextField::LateUpdate() {
  if (textComponent) {
    // A blinking caret while focused.
    bool caret = isFocused() && std::fmod(Time::unscaledTime(), 1.0) < 0.5;
    textComponent->SetText(caret ? text_ + "|" : text_);
  }
  if (placeholder) placeholder->gameObject()->SetActive(text_.empty() && !isFocused());
}

void TextField::OnDisable() {
  // Focus is dropped without onEndEdit, unlike in EndEdit.
  if (focused_ == this) focused_ = nullptr;
}

void TextField::OnDestroy() {
  if (focused_ == this) focused_ = nullptr;
}

}  // namespace tr
