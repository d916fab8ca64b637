/*
 * Turns JSON template nodes into trees of objects in a scene. A resource path goes through Get,
 * which parses the file and caches it; BuildRoot then walks the node with BuildNode and ApplyNode,
 * which call each other down the children. Component fields go through the readers registered for
 * their type, and reference fields queue their lookup in LoadContext::deferred, since the target
 * may not exist yet. Once the tree is complete, those lookups run, the root is placed and the
 * objects are woken, in that order. A failure while building or resolving destroys the partial
 * tree and leaves as an exception.
 */
#include "engine/scene/prefab.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tr {

// --- context ---------------------------------------------------------------------------------

void LoadContext::Fail(const std::string& pointer, const std::string& message) const {
  if (file) ThrowDataError(file->file, file->text, pointer, message);
  throw DataError("<memory>", pointer, 0, 0, message);
}

// Needs root to be set, so reference readers call it from the deferred list and not while fields
// are read: a path may name an object that is built later.
GameObject* LoadContext::Resolve(const std::string& path, const std::string& pointer) const {
  Transform* t = (path.empty() || path == ".") ? root : root->Find(path);
  if (!t) Fail(pointer, "no object '" + path + "' in this template");
  return t->gameObject();
}

// --- field readers ---------------------------------------------------------------------------

namespace field_detail {

void ReadInt(const Json& j, int& v, LoadContext& c, const std::string& p) {
  if (j.is_number_integer() || j.is_number_unsigned()) {
    // nlohmann::json parses a non-negative whole number as unsigned and a negative one as signed,
    // so each is compared in its own type. 3000000000 takes the unsigned branch, exceeds
    // 2147483647 and is refused instead of wrapping.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(INT32_MAX)
                               : (j.get<int64_t>() > INT32_MAX || j.get<int64_t>() < INT32_MIN))
      c.Fail(p, "whole number out of range: " + j.dump());
    v = j.get<int>();
  } else if (j.is_boolean()) {
    v = j.get<bool>() ? 1 : 0;
  } else {
    c.Fail(p, "expected a whole number");
  }
}

// A double beyond float's range does not convert: it is refused, not cast.
float ToFloat(const Json& j, LoadContext& c, const std::string& p) {
  if (!j.is_number()) c.Fail(p, "expected a number");
  const double d = j.get<double>();
  // Written as a negated comparison so that NaN, for which <= is false, is refused along with
  // values such as 1e39.
  if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) c.Fail(p, "number out of range: " + j.dump());
  return float(d);
}

void ReadFloat(const Json& j, float& v, LoadContext& c, const std::string& p) { v = ToFloat(j, c, p); }

void ReadBool(const Json& j, bool& v, LoadContext& c, const std::string& p) {
  if (j.is_boolean())
    v = j.get<bool>();
  else if (j.is_number_integer())
    v = j.get<int>() != 0;
  else
    c.Fail(p, "expected true or false");
}

void ReadString(const Json& j, std::string& v, LoadContext& c, const std::string& p) {
  // null counts as an empty text, so an overriding node can clear a name or tag that the included
  // template set.
  if (j.is_null()) {
    v.clear();
    return;
  }
  if (!j.is_string()) c.Fail(p, "expected a text");
  v = j.get<std::string>();
}

// v must have room for n floats. A bad element is reported by its own pointer, such as
// .../position/1 for the second number.
void ReadFloats(const Json& j, float* v, int n, LoadContext& c, const std::string& p) {
  if (!j.is_array() || int(j.size()) != n)
    c.Fail(p, "expected an array of " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) v[i] = ToFloat(j[size_t(i)], c, p + "/" + std::to_string(i));
}

void ReadColor(const Json& j, Color& v, LoadContext& c, const std::string& p) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Called only after the check below, because stoi would accept "1g" as 1. For "#ff8000" the
    // pairs at 1, 3 and 5 are 255, 128 and 0, which give 1.0, about 0.502 and 0.0; with no fourth
    // pair, alpha is 1.0.
    auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
              std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
    if (!ok) c.Fail(p, "expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
    v = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.Fail(p, "expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
  float f[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < j.size(); ++i) f[i] = ToFloat(j[i], c, p + "/" + std::to_string(i));
  v = Color(f[0], f[1], f[2], f[3]);
}

}  // namespace field_detail

// --- registry --------------------------------------------------------------------------------

namespace {
// A function-local static is created on first use, so types can be registered from static
// initialisers in whatever order those run.
std::map<std::string, ComponentType>& Registry() {
  static std::map<std::string, ComponentType> r;
  return r;
}
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<const TemplateFile>>& Cache() {
  static std::map<std::string, std::shared_ptr<const TemplateFile>> c;
  return c;
}
}  // namespace

void ComponentRegistry::Add(ComponentType t) { Registry()[t.name] = std::move(t); }

const ComponentType* ComponentRegistry::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

// --- templates -------------------------------------------------------------------------------

std::string Templates::FileOf(const std::string& resourcePath) {
  std::string rp = resourcePath;
  size_t slash = rp.find('/');
  // With no slash, substr takes the whole path, so a bare "Tracks" becomes "tracks.json".
  // Otherwise only the first segment changes case: "Prefabs/UI/Row" gives "prefabs/UI/Row.json".
  std::string first = rp.substr(0, slash);
  std::transform(first.begin(), first.end(), first.begin(), [](unsigned char ch) { return std::tolower(ch); });
  std::string rest = slash == std::string::npos ? "" : rp.substr(slash);
  return paths::Assets() + "/" + first + rest + ".json";
}

bool Templates::Exists(const std::string& resourcePath) { return fs::is_regular_file(FileOf(resourcePath)); }

std::shared_ptr<const TemplateFile> Templates::Get(const std::string& resourcePath) {
  {
    // Released before the file is read, so a slow load does not hold up other threads. The key is
    // the path as given, so two spellings of one file make two entries.
    std::lock_guard lock(g_cacheMutex);
    auto it = Cache().find(resourcePath);
    if (it != Cache().end()) return it->second;
  }
  auto f = std::make_shared<TemplateFile>();
  f->resourcePath = resourcePath;
  f->file = FileOf(resourcePath);
  // Resource paths come from data files; keep them inside the assets folder.
  if (resourcePath.find("..") != std::string::npos)
    throw DataError(resourcePath, "", 0, 0, "resource path must not leave the assets folder");
  std::ifstream in(f->file, std::ios::binary);
  if (!in) throw DataError(f->file, "", 0, 0, "no template '" + resourcePath + "' (file missing)");
  std::stringstream ss;
  ss << in.rdbuf();
  f->text = ss.str();
  f->root = ParseJson(f->text, f->file);
  if (!f->root.is_object()) ThrowDataError(f->file, f->text, "", "a template must be a JSON object");
  std::lock_guard lock(g_cacheMutex);
  // If another thread loaded the same path meanwhile, emplace keeps that entry and this copy is
  // dropped, so both callers share one TemplateFile. A failed load caches nothing and is tried
  // again next time.
  auto [it, inserted] = Cache().emplace(resourcePath, f);
  return it->second;
}

std::vector<std::string> Templates::ListFolder(const std::string& folderPath) {
  std::string dir = FileOf(folderPath);
  dir = dir.substr(0, dir.size() - 5);  // drop ".json"
  std::vector<std::string> out;
  std::error_code ec;
  // With an error_code, a missing folder gives an empty list instead of an exception.
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json")
      out.push_back(folderPath + "/" + e.path().stem().string());
  // Directory order is unspecified. The sort is by text, so "10" comes before "2".
  std::sort(out.begin(), out.end());
  return out;
}

// Objects already built hold their own shared_ptr to their file, so nodes they point at inside it
// survive this.
void Templates::ClearCache() {
  std::lock_guard lock(g_cacheMutex);
  Cache().clear();
}

namespace {

const std::set<std::string>& NodeKeys() {
  static const std::set<std::string> k = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                          "components", "children", "template", "comment"};
  return k;
}

GameObject* BuildNode(Scene& scene, const std::shared_ptr<const TemplateFile>& file, const Json& node,
                      const std::string& ptr, Transform* parent, LoadContext& ctx, bool isRoot);

// Sets only what the node mentions. That lets it fill a fresh object and also override the root of
// an included template, where components and children are added to those already there.
void ApplyNode(Scene& scene, const std::shared_ptr<const TemplateFile>& file, GameObject* go, const Json& node,
               const std::string& ptr, LoadContext& ctx) {
  if (!node.is_object()) ctx.Fail(ptr, "expected an object node");
  for (auto& [k, v] : node.items())
    if (!NodeKeys().count(k)) ctx.Fail(ptr + "/" + k, "unknown key '" + k + "' in an object node");
  if (node.contains("name")) field_detail::ReadString(node["name"], go->name, ctx, ptr + "/name");
  if (node.contains("tag")) field_detail::ReadString(node["tag"], go->tag, ctx, ptr + "/tag");
  if (node.contains("layer")) {
    field_detail::ReadInt(node["layer"], go->layer, ctx, ptr + "/layer");
    if (go->layer < 0 || go->layer > 31) ctx.Fail(ptr + "/layer", "layer must be 0 to 31");
  }
  Transform* t = go->transform();
  if (node.contains("position")) {
    Vec3 p;
    FieldIO<Vec3>::Read(node["position"], p, ctx, ptr + "/position");
    t->SetLocalPosition(p);
  }
  if (node.contains("rotation")) {
    Quat q;
    FieldIO<Quat>::Read(node["rotation"], q, ctx, ptr + "/rotation");
    t->SetLocalRotation(q);
  }
  if (node.contains("scale")) {
    Vec3 s;
    FieldIO<Vec3>::Read(node["scale"], s, ctx, ptr + "/scale");
    t->SetLocalScale(s);
  }
  if (node.contains("components")) {
    const Json& comps = node["components"];
    if (!comps.is_array()) ctx.Fail(ptr + "/components", "expected an array of components");
    for (size_t i = 0; i < comps.size(); ++i) {
      std::string cp = ptr + "/components/" + std::to_string(i);
      const Json& cj = comps[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        ctx.Fail(cp, "a component needs a \"type\" text");
      std::string type = cj["type"].get<std::string>();
      const ComponentType* ct = ComponentRegistry::Find(type);
      if (!ct) ctx.Fail(cp + "/type", "unknown component type '" + type + "'");
      // Filled first, attached after. Moving the unique_ptr leaves the component at the same
      // address, which deferred references rely on, as they hold pointers to its fields.
      std::unique_ptr<Component> c = ct->make();
      Component* raw = c.get();
      bool enabled = true;
      // nlohmann::json keeps object keys sorted, so fields are read in alphabetical order, not
      // file order; a reader must not depend on another having run first.
      for (auto& [k, v] : cj.items()) {
        if (k == "type" || k == "comment") continue;
        if (k == "enabled") {
          field_detail::ReadBool(v, enabled, ctx, cp + "/enabled");
          continue;
        }
        auto f = ct->fields.find(k);
        if (f == ct->fields.end()) ctx.Fail(cp + "/" + k, "component " + type + " has no field '" + k + "'");
        f->second(raw, v, ctx, cp + "/" + k);
      }
      if (!enabled) raw->SetEnabled(false);
      go->AddComponent(std::move(c));
    }
  }
  if (node.contains("children")) {
    const Json& ch = node["children"];
    if (!ch.is_array()) ctx.Fail(ptr + "/children", "expected an array of objects");
    for (size_t i = 0; i < ch.size(); ++i)
      BuildNode(scene, file, ch[i], ptr + "/children/" + std::to_string(i), t, ctx, false);
  }
  // Applied last, once this node's components and children are in place. Without the key, the
  // current state stays.
  if (node.contains("active")) {
    bool a = true;
    field_detail::ReadBool(node["active"], a, ctx, ptr + "/active");
    go->SetActive(a);
  }
}

// How deep objects may nest in one instance, counting the levels of the templates it includes:
// the real ones are a few levels deep, and every walk of an object tree recurses once a level.
constexpr int kMaxObjectDepth = 128;
// Counts the BuildNode calls in progress on this thread, across contexts. A node that includes a
// template takes two levels, one for itself and one for the template's root.
thread_local int t_buildDepth = 0;

GameObject* BuildNode(Scene& scene, const std::shared_ptr<const TemplateFile>& file, const Json& node,
                      const std::string& ptr, Transform* parent, LoadContext& ctx, bool isRoot) {
  if (!node.is_object()) ctx.Fail(ptr, "expected an object node");
  // Undone by its destructor, so a throw at any depth leaves the count right for the next build on
  // this thread.
  struct DepthGuard {
    DepthGuard() { ++t_buildDepth; }
    ~DepthGuard() { --t_buildDepth; }
  } depth;
  if (t_buildDepth > kMaxObjectDepth)
    ctx.Fail(ptr, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels (included templates count)");
  GameObject* go;
  if (node.contains("template")) {
    // A nested template: built as its own instance, then this node's keys override it.
    std::string sub;
    field_detail::ReadString(node["template"], sub, ctx, ptr + "/template");
    // A template that includes itself, directly or through others, would be built forever.
    std::vector<std::string> chain = ctx.including;
    // Outside an include the list is empty, so it starts with this file. If A includes B and B
    // includes A, the inner call holds [A, B], finds A at 0 and reports "A -> B -> A".
    if (chain.empty()) chain.push_back(file->resourcePath);
    for (size_t at = 0; at < chain.size(); ++at) {
      // Compared as files, so paths that differ only in the case of the first segment still match.
      if (Templates::FileOf(chain[at]) != Templates::FileOf(sub)) continue;
      std::string cycle;
      for (size_t i = at; i < chain.size(); ++i) cycle += chain[i] + " -> ";
      ctx.Fail(ptr + "/template", "template includes itself: " + cycle + sub);
    }
    std::shared_ptr<const TemplateFile> subFile;
    try {
      subFile = Templates::Get(sub);
    } catch (const DataError& e) {
      // Blames the node that asked for the template. Errors from inside the included tree keep
      // their own file and pointer.
      ctx.Fail(ptr + "/template", e.what());
    }
    // A context of its own makes the included template's reference paths start at its own root.
    LoadContext subCtx;
    subCtx.file = subFile.get();
    subCtx.including = std::move(chain);
    subCtx.including.push_back(sub);
    try {
      go = BuildNode(scene, subFile, subFile->root, "", parent, subCtx, true);
      // Run before ApplyNode adds this node's children, and while subCtx, which the queued
      // functions capture by reference, still exists.
      for (auto& d : subCtx.deferred) d();
    } catch (...) {
      // A nested root under a parent goes with the outer tree; a top-level one must go here.
      if (isRoot && subCtx.root) scene.DestroyImmediate(subCtx.root->gameObject());
      throw;
    }
    if (isRoot) {
      if (!ctx.root) ctx.root = go->transform();  // stays asleep until the whole instance is done
    } else {
      go->SetConstructing(false);  // still asleep while the outer root is being built
    }
    // Passes the outer ctx, so references written in the overriding node are paths from the outer
    // root.
    ApplyNode(scene, file, go, node, ptr, ctx);
  } else {
    go = scene.CreateObject("GameObject", parent);
    if (isRoot) {
      go->SetConstructing(true);
      if (!ctx.root) ctx.root = go->transform();
    }
    go->templateFile = file;
    // Points into the JSON tree. templateFile keeps that tree alive when the node belongs to
    // file->root; a caller of Build that passes any other node must keep it alive for as long as
    // the object may be cloned.
    go->templateNode = &node;
    go->templatePointer = ptr;
    ApplyNode(scene, file, go, node, ptr, ctx);
  }
  return go;
}

}  // namespace

namespace {
// Builds a whole instance asleep, resolves its references, places it, then wakes it.
GameObject* BuildRoot(Scene& scene, const std::shared_ptr<const TemplateFile>& file, const Json& node,
                      const std::string& pointer, const std::function<void(GameObject*)>& place) {
  LoadContext ctx;
  ctx.file = file.get();
  GameObject* go = nullptr;
  try {
    // Built without a parent, so nothing is attached to an existing object until every reference
    // has resolved.
    go = BuildNode(scene, file, node, pointer, nullptr, ctx, true);
    for (auto& d : ctx.deferred) d();
  } catch (...) {
    if (ctx.root) scene.DestroyImmediate(ctx.root->gameObject());
    throw;
  }
  if (place) place(go);
  // Woken last, so Awake sees every field and its final place in the hierarchy.
  go->SetConstructing(false);
  return go;
}
}  // namespace

GameObject* Templates::Build(Scene& scene, std::shared_ptr<const TemplateFile> file, const Json& node,
                             const std::string& pointer, Transform* parent) {
  return BuildRoot(scene, file, node, pointer, [parent](GameObject* go) {
    if (parent) go->transform()->SetParent(parent, false);
  });
}

GameObject* Templates::Instantiate(Scene& scene, const std::string& resourcePath, Transform* parent) {
  auto f = Get(resourcePath);
  return Build(scene, f, f->root, "", parent);
}

GameObject* Templates::Instantiate(Scene& scene, const std::string& resourcePath, const Vec3& pos, const Quat& rot,
                                   Transform* parent) {
  auto f = Get(resourcePath);
  // The parent is attached first, then the given pose replaces the one from the template's root.
  return BuildRoot(scene, f, f->root, "", [&](GameObject* go) {
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPosition(pos);
    go->transform()->SetRotation(rot);
  });
}

GameObject* Templates::Clone(GameObject* original, Transform* parent) {
  if (!original || !original->templateFile || !original->templateNode)
    throw std::runtime_error("Clone: object '" + (original ? original->name : std::string("null")) +
                             "' was not built from a template");
  Scene& scene = *original->scene();
  // Rebuilds from the recorded node, so component state changed since the original was built is
  // not carried over. Name, local transform and active flag come from the original, before waking.
  // With no parent given, the copy becomes a sibling.
  return BuildRoot(scene, original->templateFile, *original->templateNode, original->templatePointer,
                   [&](GameObject* go) {
                     go->name = original->name;
                     go->transform()->SetParent(parent ? parent : original->transform()->parent(), false);
                     go->transform()->SetLocalPosition(original->transform()->localPosition());
                     go->transform()->SetLocalRotation(original->transform()->localRotation());
                     go->transform()->SetLocalScale(original->transform()->localScale());
                     go->SetActive(original->activeSelf());
                   });
}

}  // namespace tr
