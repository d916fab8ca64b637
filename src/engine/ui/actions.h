// Click bindings written in layouts: a button's "onClick" lists {"target": path, "method": name}
// pairs, and game code registers which component method each name calls. Layouts can then
// bind a start button to `OnStartBtnClick` the way a scene editor would.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

#include <functional>
#include <string>
#include <vector>

namespace tr::ui {

class UiActions {
 public:
  // Registers `fn` of component type T under a method name (several types may share a name).
  template <class T> static void Register(const std::string& method, void (T::*fn)()) {
    Add(method, [fn](GameObject* go) {
      T* c = go->GetComponent<T>();
      if (!c) return false;
      (c->*fn)();
      return true;
    });
  }
  static bool Known(const std::string& method);
  // Calls the method on the first component of `target` that has it; false when none has.
  static bool Invoke(GameObject* target, const std::string& method);
  static void Clear();

 private:
  static void Add(const std::string& method, std::function<bool(GameObject*)> call);
};

// One layout binding of an event.
struct UiBinding {
  GameObject* target = nullptr;
  std::string method;
};

}  // namespace tr::ui

// {"target": "path/inside/the/template", "method": "OnStartBtnClick"}
template <> struct tr::FieldIO<tr::ui::UiBinding> {
  static void Read(const tr::Json& j, tr::ui::UiBinding& v, tr::LoadContext& c, const std::string& p) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method"))
      c.Fail(p, "expected {\"target\": path, \"method\": name}");
    for (auto& [k, val] : j.items())
      if (k != "target" && k != "method") c.Fail(p + "/" + k, "unknown key '" + k + "' in a binding");
    tr::field_detail::ReadString(j["method"], v.method, c, p + "/method");
    if (!tr::ui::UiActions::Known(v.method)) c.Fail(p + "/method", "no action named '" + v.method + "' is registered");
    tr::FieldIO<tr::GameObject*>::Read(j["target"], v.target, c, p + "/target");
  }
};
