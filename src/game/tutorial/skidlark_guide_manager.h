// SkidlarkGuideManager: this game's tutorial manager. Places the tutorial field instead of the
// drawn track, gathers its phases and revive points when the tutorial race starts, puts the
// player back at the current phase's revive point after a crash, and stores the cleared state
// at the goal.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/singleton.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/events/race_events.h"

#include <string>
#include <vector>

namespace tr {

class SkidlarkGuideManager : public RookieGuideManager, public Singleton<SkidlarkGuideManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  using Singleton<SkidlarkGuideManager>::Instance;

  // The tutorial field's template (set in the scene).
  std::string guideField = "Prefabs/Field/GuideRace";
  // One revive point per phase, from the field's "reStart_" objects.
  std::vector<Vec3> rebonrnPoint;
  // Seconds the wreck stays before the new vehicle comes.
  float rebornDelay = 1.5f;
  RoutineHandle reborning;

  // The copy of the field bears the name the opponents' creation points rule leaves out.
  static constexpr const char* kFieldName = "guideRace(Clone)";
  static constexpr const char* kRevivePrefix = "reStart_";

  // Places the field at the origin under `parent`, appends it to `partList`, answers where its
  // "EndPoint" is.
  Vec3 OnGudieCreateField(Transform* parent, std::vector<Weak<GameObject>>& partList);

  bool OnGameEnd(bool clearStage) override;
  void OnGameStart() override;
  void OnGameOver() override;

  void Awake() override;
  static void Reflect(Fields<SkidlarkGuideManager>& f) {
    f("guideField", &SkidlarkGuideManager::guideField)("rebornDelay", &SkidlarkGuideManager::rebornDelay);
  }

 protected:
  void OnFailWhenGuide() override;
  void OnFinishWhenGuide() override;

 private:
  Routine Reborn();
};

}  // namespace tr
