/*
 * Ties component type names to their classes for the template loader, and clears static state that
 * would otherwise outlive a run.
 */
#include "game/sdk/register.h"

#include "engine/scene/prefab.h"
#include "game/sdk/android_bridge.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/sdk/kestrove_ad_manager.h"
#include "game/sdk/kestrove_sdk.h"
#include "game/sdk/loom.h"

namespace tr {

void RegisterSdkComponents() {
  ComponentRegistry::Register<Loom>("Loom");
  ComponentRegistry::Register<GameADManager>("GameADManager");
  ComponentRegistry::Register<GameLogManager>("GameLogManager");
}

void ResetSdkStatics() {
  KestroveSDK::Reset();
  KestroveAdManager::Reset();
  AndroidBridge::Reset();
  // Drops closures queued in the old run, so that none executes in the next.
  Loom::Clear();
  GameADManager::ResetStatics();
  GameLogManager::ResetStatics();
}

}  // namespace tr
