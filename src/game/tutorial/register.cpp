/*
 * Binds seven component names to their types, which must happen before a template using one of
 * them is built.
 */
#include "game/tutorial/register.h"

#include "engine/scene/prefab.h"
#include "game/tutorial/guide_ai.h"
#include "game/tutorial/rookide_guide_panel.h"
#include "game/tutorial/rookie_guide_unit.h"
#include "game/tutorial/skidlark_guide_manager.h"

namespace tr {

void RegisterTutorialComponents() {
  // The strings are lookup keys, odd spellings included: a template must carry the same letters,
  // so changing a key here means changing the data too.
  ComponentRegistry::Register<SkidlarkGuideManager>("SkidlarkGuideManager");
  ComponentRegistry::Register<GuidePhase_MoveGuide>("GuidePhase_MoveGuide");
  ComponentRegistry::Register<GuidePhase_SideMoveGuide>("GuidePhase_SideMoveGuide");
  ComponentRegistry::Register<GuidePhase_JumingpingGuide>("GuidePhase_JumingpingGuide");
  ComponentRegistry::Register<GuidePhase_GoalGuide>("GuidePhase_GoalGuide");
  ComponentRegistry::Register<GuideAI>("GuideAI");
  ComponentRegistry::Register<RookideGuidePanel>("RookideGuidePanel");
}

}  // namespace tr
