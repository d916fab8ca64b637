// The canvas (a screen-space root scaled from a 1080-unit-wide portrait reference), groups with
// a common alpha, rectangular masks, and UiSystem: the per-scene service that lays the canvases
// out for the screen size, hit-tests them and turns them into a UiDrawList.
#pragma once
#include "engine/render/ui_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/ui/enum_field.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace tr::ui {

class Graphic;

// How the reference resolution meets a screen of another shape: a blend of its width and height,
// or the whole reference kept visible (Expand: the canvas grows the other way), or the reference
// filling the screen (Shrink: part of it may fall outside).
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// A root of UI: its node covers the screen, one canvas unit is scaleFactor() screen pixels.
// Local space of the canvas has its origin at the screen centre and y up.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  // 0 scales with the screen width, 1 with its height, in between a logarithmic blend.
  float matchWidthOrHeight = 0;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // Canvases with a higher order are drawn over (and hit before) lower ones.
  int sortOrder = 0;

  float scaleFactor() const;
  Vec2 size() const;        // in canvas units
  Vec2 screenSize() const;  // in pixels
  bool isRootCanvas() const;
  // Screen pixels (top-left origin, y down) to canvas-local units (centre origin, y up), and back.
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 local) const;
  // Places the canvas node on the screen; the UI system calls it each frame.
  void Place();

  static void Reflect(Fields<Canvas>& f) {
    f("referenceResolution", &Canvas::referenceResolution)("matchWidthOrHeight", &Canvas::matchWidthOrHeight)(
        "screenMatchMode", &Canvas::screenMatchMode)("sortOrder", &Canvas::sortOrder);
  }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Canvas() override;
};

// Multiplies the alpha of everything below it; can switch off interaction and hit testing.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  static void Reflect(Fields<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
        "blocksRaycasts", &CanvasGroup::blocksRaycasts)("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

// Clips the children (not the node's own graphic) to the node's screen rectangle, for drawing
// and for hit testing.
class Mask : public Component {};

// False when a CanvasGroup at or above `go` switches interaction off.
bool GroupsAllowInteraction(const GameObject* go);

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(&scene) {}
  // The scene's UI system, made on first use.
  static UiSystem& Get(Scene& scene);
  // Adds the UI system and the event system to a new scene (a scene installer), so neither is
  // made in the middle of a frame.
  static void Install(Scene& scene);

  void SetScreenSize(int width, int height);
  Vec2 screenSize() const { return screen_; }

  // Places canvases and follows moved anchors; Raycast and BuildDrawList call it themselves.
  void UpdateLayout();
  // Graphics with raycastTarget under a screen point, topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 screen);
  Graphic* Raycast(Vec2 screen);
  // Appends every active canvas, lowest sort order first, children over parents, later
  // siblings over earlier ones.
  void BuildDrawList(UiDrawList& out);

  // Active root canvases of this scene in drawing order (objects kept across a scene change
  // count for the scene they are in now).
  std::vector<Canvas*> SortedRoots() const;

 private:
  Scene* scene_;
  Vec2 screen_{1080, 1920};
};

}  // namespace tr::ui

TR_UI_ENUM_FIELD(tr::ui::ScreenMatchMode, {"MatchWidthOrHeight", tr::ui::ScreenMatchMode::MatchWidthOrHeight},
                 {"Expand", tr::ui::ScreenMatchMode::Expand}, {"Shrink", tr::ui::ScreenMatchMode::Shrink});
