/*
 * Registers the four component types by name and adds the ranking's static reset to the scene
 * manager. The function may be called repeatedly: a local flag keeps the reset from being added
 * twice.
 */
#include "game/ai/register.h"

#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "game/ai/ai.h"
#include "game/ai/ai_manager.h"
#include "game/ai/ai_node.h"
#include "game/ai/ranking_manager.h"

namespace tr {

void RegisterAiComponents() {
  ComponentRegistry::Register<AINode>("AINode");
  ComponentRegistry::Register<AI>("AI");
  ComponentRegistry::Register<AIManager>("AIManager");
  ComponentRegistry::Register<RankingManager>("RankingManager");
  static bool resetInstalled = false;
  if (!resetInstalled) {
    SceneManager::AddStaticsReset([] { RankingManager::ResetStatics(); });
    resetInstalled = true;
  }
}

}  // namespace tr
