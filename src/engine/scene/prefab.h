// Templates ("prefabs"): trees of objects with components and their fields, kept as JSON files
// under assets/ and loaded by resource path ("Prefabs/Vehicles/3" is assets/prefabs/Vehicles/3.json).
//
// A template node:
//   { "name": "Car", "tag": "Player", "layer": 8, "active": true,
//     "position": [0,0,0], "rotation": [0,0,0] (Euler degrees), "scale": [1,1,1],
//     "components": [ { "type": "BoxCollider", "size": [2,1,4] }, ... ],
//     "children": [ {...}, { "template": "Prefabs/Wheel", "name": "FL", "position": [...] } ] }
// Fields that point at objects of the same template hold paths inside it ("Body/WheelFL";
// "" or "." is the root). Component types and their fields are registered by name.
#pragma once
#include "engine/core/data_error.h"
#include "engine/scene/scene.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace tr {

using Json = nlohmann::json;

// A parsed template file, shared by every instance made from it.
struct TemplateFile {
  std::string resourcePath;
  std::string file;  // full path on disk
  std::string text;  // kept to point errors at a line
  Json root;
};

// A reference to another template by resource path (a field such as `coinPrefab`).
struct PrefabRef {
  std::string path;
  bool empty() const { return path.empty(); }
};

// What a field reader needs while a template is being built.
struct LoadContext {
  const TemplateFile* file = nullptr;
  Transform* root = nullptr;                    // root of the instance being built
  std::vector<std::function<void()>> deferred;  // reference resolution, after the whole tree exists
  std::vector<std::string> including;           // resource paths of the templates being built, outermost first
  [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const;
  // Object at `path` inside the instance; fails naming `pointer` when missing.
  GameObject* Resolve(const std::string& path, const std::string& pointer) const;
};

// --- field readers ----------------------------------------------------------------------------

template <class T, class = void> struct FieldIO;

namespace field_detail {
void ReadInt(const Json& j, int& v, LoadContext& c, const std::string& p);
void ReadFloat(const Json& j, float& v, LoadContext& c, const std::string& p);
void ReadBool(const Json& j, bool& v, LoadContext& c, const std::string& p);
void ReadString(const Json& j, std::string& v, LoadContext& c, const std::string& p);
void ReadFloats(const Json& j, float* v, int n, LoadContext& c, const std::string& p);
void ReadColor(const Json& j, Color& v, LoadContext& c, const std::string& p);
}  // namespace field_detail

template <> struct FieldIO<int> {
  static void Read(const Json& j, int& v, LoadContext& c, const std::string& p) { field_detail::ReadInt(j, v, c, p); }
};
template <> struct FieldIO<float> {
  static void Read(const Json& j, float& v, LoadContext& c, const std::string& p) { field_detail::ReadFloat(j, v, c, p); }
};
template <> struct FieldIO<double> {
  static void Read(const Json& j, double& v, LoadContext& c, const std::string& p) {
    float f = float(v);
    field_detail::ReadFloat(j, f, c, p);
    v = f;
  }
};
template <> struct FieldIO<bool> {
  static void Read(const Json& j, bool& v, LoadContext& c, const std::string& p) { field_detail::ReadBool(j, v, c, p); }
};
template <> struct FieldIO<std::string> {
  static void Read(const Json& j, std::string& v, LoadContext& c, const std::string& p) { field_detail::ReadString(j, v, c, p); }
};
template <> struct FieldIO<Vec2> {
  static void Read(const Json& j, Vec2& v, LoadContext& c, const std::string& p) { field_detail::ReadFloats(j, &v.x, 2, c, p); }
};
template <> struct FieldIO<Vec3> {
  static void Read(const Json& j, Vec3& v, LoadContext& c, const std::string& p) { field_detail::ReadFloats(j, &v.x, 3, c, p); }
};
// Vec4 doubles as a colour: [r, g, b(, a)] in 0..1 or "#rrggbb(aa)".
template <> struct FieldIO<Vec4> {
  static void Read(const Json& j, Vec4& v, LoadContext& c, const std::string& p) { field_detail::ReadColor(j, v, c, p); }
};
// Rotations are written as Euler angles in degrees.
template <> struct FieldIO<Quat> {
  static void Read(const Json& j, Quat& v, LoadContext& c, const std::string& p) {
    Vec3 e(0);
    field_detail::ReadFloats(j, &e.x, 3, c, p);
    v = quat::Euler(e);
  }
};
template <> struct FieldIO<PrefabRef> {
  static void Read(const Json& j, PrefabRef& v, LoadContext& c, const std::string& p) { field_detail::ReadString(j, v.path, c, p); }
};
template <class E> struct FieldIO<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& v, LoadContext& c, const std::string& p) {
    int i = int(v);
    field_detail::ReadInt(j, i, c, p);
    v = E(i);
  }
};
template <class T> struct FieldIO<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, LoadContext& c, const std::string& p) {
    if (!j.is_array()) c.Fail(p, "expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldIO<T>::Read(j[i], v[i], c, p + "/" + std::to_string(i));
  }
};
// References inside the template: GameObject*, Transform*, or a component pointer.
template <class T> struct FieldIO<T*> {
  static void Read(const Json& j, T*& v, LoadContext& c, const std::string& p) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) c.Fail(p, "expected a path inside the template");
    std::string path = j.get<std::string>();
    T** target = &v;
    c.deferred.push_back([&c, path, p, target] {
      GameObject* go = c.Resolve(path, p);
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = go;
      } else if constexpr (std::is_same_v<T, Transform>) {
        *target = go->transform();
      } else {
        T* comp = go->GetComponent<T>();
        if (!comp) c.Fail(p, "object '" + path + "' has no component of the type this field needs");
        *target = comp;
      }
    });
  }
};

// --- component registry -----------------------------------------------------------------------

using FieldReader = std::function<void(Component*, const Json&, LoadContext&, const std::string&)>;

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  std::map<std::string, FieldReader> fields;
};

// Lists the template fields of component type T: `static void Reflect(Fields<T>& f)` with
// f("speed", &T::speed) lines.
template <class T> class Fields {
 public:
  explicit Fields(ComponentType& t) : t_(t) {}
  template <class M> Fields& operator()(const char* key, M T::*member) {
    t_.fields[key] = [member](Component* c, const Json& j, LoadContext& ctx, const std::string& p) {
      FieldIO<M>::Read(j, static_cast<T*>(c)->*member, ctx, p);
    };
    return *this;
  }
  // A base class's fields, when the base is registered too.
  template <class B> Fields& Base() {
    Fields<B> b(t_);
    B::Reflect(b);
    return *this;
  }

 private:
  ComponentType& t_;
};

class ComponentRegistry {
 public:
  template <class T> static void Register(const std::string& name) {
    ComponentType t;
    t.name = name;
    t.make = [] {
      auto c = std::make_unique<T>();
      c->SetHooks(Component::HooksOf<T>());
      return c;
    };
    if constexpr (requires(Fields<T>& f) { T::Reflect(f); }) {
      Fields<T> f(t);
      T::Reflect(f);
    }
    Add(std::move(t));
  }
  static void Add(ComponentType t);
  static const ComponentType* Find(const std::string& name);
};

// --- templates --------------------------------------------------------------------------------

class Templates {
 public:
  // File behind a resource path: first segment lower-cased, ".json" added.
  static std::string FileOf(const std::string& resourcePath);
  // Loads (once) and answers the parsed template; throws DataError naming what is wrong.
  static std::shared_ptr<const TemplateFile> Get(const std::string& resourcePath);
  static bool Exists(const std::string& resourcePath);
  // Resource paths of every template directly under a folder ("Prefabs/Field/RacePart").
  static std::vector<std::string> ListFolder(const std::string& folderPath);
  static void ClearCache();

  // Builds an instance in `scene`; Awake runs once every field of the tree is set.
  static GameObject* Instantiate(Scene& scene, const std::string& resourcePath, Transform* parent = nullptr);
  static GameObject* Instantiate(Scene& scene, const std::string& resourcePath, const Vec3& pos, const Quat& rot,
                                 Transform* parent = nullptr);
  // Builds objects from an in-memory node (scenes, tests).
  static GameObject* Build(Scene& scene, std::shared_ptr<const TemplateFile> file, const Json& node,
                           const std::string& pointer, Transform* parent);
  // A copy of an object that was built from a template (UI list items, effects placed in a scene).
  static GameObject* Clone(GameObject* original, Transform* parent = nullptr);
};

}  // namespace tr
