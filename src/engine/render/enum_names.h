// Render enums in templates may be written by name ("Sphere") or by number (1).
#pragma once
#include "engine/scene/prefab.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace tr {

// Reads an enum from JSON by name or by whole number, writing v only on a match. Names must match
// exactly, case included.
template <class E>
void ReadNamedEnum(const Json& j, E& v, LoadContext& c, const std::string& p,
                   std::initializer_list<std::pair<const char*, E>> names) {
  if (j.is_string()) {
    std::string s = j.get<std::string>(), all;
    for (auto& [n, e] : names) {
      if (s == n) {
        v = e;
        return;
      }
      all += (all.empty() ? "" : ", ") + std::string(n);
    }
    c.Fail(p, "unknown value '" + s + "' (expected one of: " + all + ")");
  }
  if (!j.is_number_integer()) c.Fail(p, "expected a name or a whole number");
  // Only listed numbers pass: for CameraClearFlags 3 gives Nothing, while 4 matches no entry and
  // fails.
  for (auto& [n, e] : names)
    if (int(e) == j.get<int>()) {
      v = e;
      return;
    }
  c.Fail(p, "no value " + std::to_string(j.get<int>()));
}

}  // namespace tr

// The name and value pairs arrive as variable arguments because braces do not hide their commas
// from the preprocessor. Use it at global scope, as the specialisation names tr itself.
#define TR_RENDER_ENUM_FIELD(E, ...)                                                   \
  template <> struct tr::FieldIO<E> {                                                  \
    static void Read(const Json& j, E& v, LoadContext& c, const std::string& p) {      \
      ReadNamedEnum<E>(j, v, c, p, {__VA_ARGS__});                                     \
    }                                                                                  \
  }
