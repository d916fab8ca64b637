/*
 * Ties template names to the track component classes and adds a reset for the static pointer that
 * one of them keeps.
 */
#include "game/track/register.h"

#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "game/track/field_manager.h"
#include "game/track/race_part.h"
#include "game/track/render_hide_manager.h"
#include "game/track/start_point.h"

namespace tr {

void RegisterTrackComponents() {
  ComponentRegistry::Register<FieldManager>("FieldManager");
  ComponentRegistry::Register<StartPoint>("StartPoint");
  ComponentRegistry::Register<RacePart>("RacePart");
  ComponentRegistry::Register<RenderHideManager>("RenderHideManager");
  static bool resetInstalled = false;
  // Registration may be called again; the flag keeps the reset from being added a second time.
  if (!resetInstalled) {
    SceneManager::AddStaticsReset([] { RenderHideManager::Instance = nullptr; });
    resetInstalled = true;
  }
}

}  // namespace tr
