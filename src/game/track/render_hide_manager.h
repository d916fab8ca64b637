// RenderHideManager: twenty times a second, switches the drawing of registered parts (track
// pieces, background tiles, opponents) on or off by their distance from the player's vehicle.
// Nothing is deactivated: physics, triggers and logic of hidden parts go on.
#pragma once
#include "engine/render/drawable.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/events/race_events.h"

#include <vector>

namespace tr {

class RenderHideManager : public Component, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  // The last one created wins.
  static inline RenderHideManager* Instance = nullptr;

  bool ignoreXDefault = false;
  bool ignoreYDefault = true;
  bool ignoreZDefault = false;
  float defaultDistance = 260;
  Weak<GameObject> target;

  struct _css {
    Weak<Drawable> c;
    float distanc_fix = 0;
  };
  std::vector<_css> components;

  static constexpr float kCheckInterval = 0.05f;

  // Every active drawable in `obj` and below; customDistance below 0 takes defaultDistance.
  void AddRenderHideCompTo(GameObject* obj, float customDistance = -1);
  void OnGamePrepare() {}
  void OnGameStart() {}
  void OnGameOver() { components.clear(); }
  // One pass of the periodic check (the routine calls it every kCheckInterval of game time).
  void CheckAll();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(Fields<RenderHideManager>& f) {
    f("ignoreXDefault", &RenderHideManager::ignoreXDefault)("ignoreYDefault", &RenderHideManager::ignoreYDefault)(
        "ignoreZDefault", &RenderHideManager::ignoreZDefault)("defaultDistance", &RenderHideManager::defaultDistance);
  }

 private:
  Routine CheckLoop();
};

}  // namespace tr
