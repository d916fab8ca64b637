/*
 * Places canvases on the screen, and walks their object trees to find what lies under a point and
 * to build the draw list. Enabled canvases enter a shared list; SortedRoots picks one scene's
 * active roots from it in drawing order. UpdateLayout must place them and sync their rects before
 * positions are read, so RaycastAll and BuildDrawList both start with it. WalkCanvas then visits
 * parents before children, handing down group opacity, raycast blocking and the mask clip.
 */
#include "engine/ui/canvas.h"

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tr::ui {

// --- Canvas ------------------------------------------------------------------------------------

namespace {
// Every enabled canvas of every scene, in the order they were enabled.
std::vector<Canvas*>& AllCanvases() {
  static std::vector<Canvas*> all;
  return all;
}
}  // namespace

Vec2 Canvas::screenSize() const {
  if (auto* s = scene()->GetSystem<UiSystem>()) return s->screenSize();
  return referenceResolution;
}

// Screen pixels per canvas unit. Working in log2 makes the blend even between doubling and
// halving. With reference 800x600 on a 1600x600 screen, lw is 1 and lh is 0: Expand gives 1,
// Shrink gives 2, and a match of 0.5 gives about 1.41. Sizes that are not positive give 1, which
// avoids dividing by zero.
float Canvas::scaleFactor() const {
  Vec2 screen = screenSize();
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(lw, lh));
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(lw, lh));
  return std::exp2(mathf::LerpUnclamped(lw, lh, mathf::Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
  // A disabled canvas above does not count, so a nested canvas becomes a root while its parent
  // canvas is off.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

// Canvas space has its origin at the screen centre with y up. On a 1600x600 screen at scale 1,
// pixel (1000, 200) becomes (200, 100). CanvasToScreen is the exact inverse.
Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  Vec2 half = screenSize() * 0.5f;
  float s = scaleFactor();
  return {(screen.x - half.x) / s, -(screen.y - half.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 local) const {
  Vec2 half = screenSize() * 0.5f;
  float s = scaleFactor();
  return {half.x + local.x * s, half.y - local.y * s};
}

void Canvas::Place() {
  // A nested canvas moves with its parents; placing it as well would apply the screen scale twice.
  if (!isRootCanvas()) return;
  Vec2 half = screenSize() * 0.5f;
  float s = scaleFactor();
  transform()->SetPosition({half.x, half.y, 0});
  transform()->SetRotation(quat::Identity());
  // The y flip turns canvas space (y up) into screen pixels (y down).
  transform()->SetLocalScale({s, -s, 1});
}

void Canvas::OnEnable() {
  auto& all = AllCanvases();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  Place();
}

void Canvas::OnDisable() { std::erase(AllCanvases(), this); }
void Canvas::OnDestroy() { OnDisable(); }
// The list holds raw pointers, so the destructor also removes the canvas in case no disable came
// first. Removing it twice does no harm.
Canvas::~Canvas() { OnDisable(); }

// Looks from the object upwards. A group that is not interactable blocks even if it ignores its
// parents, because that flag only ends the search above it.
bool GroupsAllowInteraction(const GameObject* go) {
  for (const Transform* t = go->transform(); t; t = t->parent())
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  return true;
}

// --- UiSystem ----------------------------------------------------------------------------------

UiSystem& UiSystem::Get(Scene& scene) {
  if (auto* s = scene.GetSystem<UiSystem>()) return *s;
  return *scene.AddSystem(std::make_unique<UiSystem>(scene));
}

void UiSystem::Install(Scene& scene) {
  Get(scene);
  EventSystem::Get(scene);
}

void UiSystem::SetScreenSize(int width, int height) {
  // A size with a zero or negative side is ignored and the last good one stays.
  if (width > 0 && height > 0) screen_ = Vec2(float(width), float(height));
}

std::vector<Canvas*> UiSystem::SortedRoots() const {
  std::vector<Canvas*> out;
  for (Canvas* c : AllCanvases())
    if (c->scene() == scene_ && c->isActiveAndEnabled() && !c->gameObject()->destroyed() && c->isRootCanvas())
      out.push_back(c);
  // Lower sortOrder comes first and is drawn underneath. The stable sort keeps canvases with equal
  // order as they were enabled.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

namespace {

// Parents are synced before their children. An inactive object stops the descent, so its subtree
// keeps its old rects.
void SyncTree(GameObject* go) {
  if (!go->activeSelf() || go->destroyed()) return;
  if (auto* rt = go->GetComponent<RectTransform>()) rt->Sync();
  for (Transform* c : go->transform()->children()) SyncTree(c->gameObject());
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  Vec2 lo = glm::max(a->min(), b.min()), hi = glm::min(a->max(), b.max());
  // Rects that do not meet collapse to zero size instead of turning inside out: 0..10 and 20..30
  // give lo 20 and hi 10, which is raised to 20. No value at all means no clipping.
  return Rect::MinMax(lo, glm::max(lo, hi));
}

// What a node passes on to its children while walking a canvas.
struct WalkState {
  float alpha = 1;
  bool blocksRaycasts = true;
  std::optional<Rect> clip;  // screen pixels, top-left corner and size
};

// Alpha multiplies down the tree, so 0.5 inside 0.5 gives 0.25; a group that ignores its parents
// starts again from its own values. The clip passes through unchanged.
WalkState Enter(GameObject* go, WalkState s) {
  for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    if (g->ignoreParentGroups) {
      s.alpha = g->alpha;
      s.blocksRaycasts = g->blocksRaycasts;
    } else {
      s.alpha *= g->alpha;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
  }
  return s;
}

// A mask narrows the clip for its children only; the masked object itself is visited with the clip
// from above.
std::optional<Rect> ChildClip(GameObject* go, const std::optional<Rect>& clip) {
  auto* m = go->GetComponent<Mask>();
  auto* rt = go->GetComponent<RectTransform>();
  if (!m || !m->enabled() || !rt) return clip;
  return Intersect(clip, rt->ScreenBounds());
}

template <class F> void WalkCanvas(GameObject* go, const WalkState& parent, F&& visit) {
  if (!go->activeSelf() || go->destroyed()) return;
  WalkState s = Enter(go, parent);
  visit(go, s);
  WalkState childState = s;
  childState.clip = ChildClip(go, s.clip);
  // By index: a handler may add children while we walk.
  auto& ch = go->transform()->children();
  for (size_t i = 0; i < ch.size(); ++i) WalkCanvas(ch[i]->gameObject(), childState, visit);
}

}  // namespace

void UiSystem::UpdateLayout() {
  for (Canvas* c : SortedRoots()) {
    c->Place();
    SyncTree(c->gameObject());
  }
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screen) {
  UpdateLayout();
  std::vector<Graphic*> hits;
  for (Canvas* c : SortedRoots()) {
    WalkCanvas(c->gameObject(), {}, [&](GameObject* go, const WalkState& s) {
      if (!s.blocksRaycasts) return;
      if (s.clip && !s.clip->Contains(screen)) return;
      for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(screen)) hits.push_back(g);
      }
    });
  }
  // The walk meets graphics from back to front, so after reversing, the topmost hit comes first,
  // as Raycast expects.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Graphic* UiSystem::Raycast(Vec2 screen) {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

void UiSystem::BuildDrawList(UiDrawList& out) {
  UpdateLayout();
  UiMesh mesh;
  for (Canvas* c : SortedRoots()) {
    WalkCanvas(c->gameObject(), {}, [&](GameObject* go, const WalkState& s) {
      for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled() || !g->rectTransform()) continue;
        Mat4 m = go->transform()->localToWorldMatrix();
        PopulateContext ctx;
        // The lengths of the two axis columns give the scale whatever the rotation or the flipped
        // y; the larger one is used when they differ.
        ctx.pixelsPerUnit = std::max(glm::length(Vec2(m[0][0], m[0][1])), glm::length(Vec2(m[1][0], m[1][1])));
        mesh.vertices.clear();
        g->Populate(mesh, ctx);
        if (mesh.vertices.empty()) continue;
        for (UiVertex& v : mesh.vertices) {
          Vec4 w = m * Vec4(v.pos, 0, 1);
          v.pos = Vec2(w.x, w.y);
          v.color *= g->tint;
          v.color.a *= s.alpha;
        }
        // Clipping comes after the transform because the clip rect is in screen pixels. It can
        // remove every vertex, hence the second check for an empty mesh.
        if (s.clip) ClipToRect(mesh.vertices, *s.clip);
        if (!mesh.vertices.empty()) out.AddTriangles(g->texture(), mesh.vertices);
      }
    });
  }
}

}  // namespace tr::ui
