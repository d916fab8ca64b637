// Enum fields in UI layouts may be written by name ("Sliced") or by number (1).
#pragma once
#include "engine/scene/prefab.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace tr::ui {

template <class E>
void ReadEnumField(const Json& j, E& v, LoadContext& c, const std::string& p,
                   std::initializer_list<std::pair<const char*, E>> names) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (auto& [n, e] : names)
      if (s == n) {
        v = e;
        return;
      }
    std::string all;
    for (auto& [n, e] : names) all += (all.empty() ? "" : ", ") + std::string(n);
    c.Fail(p, "unknown value '" + s + "' (expected one of: " + all + ")");
  }
  if (!j.is_number_integer()) c.Fail(p, "expected a name or a whole number");
  int i = j.get<int>();
  for (auto& [n, e] : names)
    if (int(e) == i) {
      v = e;
      return;
    }
  c.Fail(p, "value " + std::to_string(i) + " is out of range");
}

}  // namespace tr::ui

// Declares the field reader of a UI enum with its names.
#define TR_UI_ENUM_FIELD(E, ...)                                                        \
  template <> struct tr::FieldIO<E> {                                                   \
    static void Read(const tr::Json& j, E& v, tr::LoadContext& c, const std::string& p) { \
      tr::ui::ReadEnumField<E>(j, v, c, p, {__VA_ARGS__});                              \
    }                                                                                   \
  }
