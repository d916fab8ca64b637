// RookieGuideManager: the base of the first-race tutorial. Holds the switch, the cleared state,
// the list of phases and the current one. The switch is off in this build, so every race takes
// the branch for a cleared tutorial; a command-line flag turns it on for a run.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/storage/prefs.h"

#include <vector>

namespace tr {

class RookieGuideUnit;

class RookieGuideManager : public Component {
 public:
  static inline bool isAcitve = false;
  static constexpr const char* kClearKey = "RookieGuideManager_isClear";
  // True when the switch is off, or once the tutorial was finished at the goal.
  static bool isClear() { return !isAcitve || Prefs::GetInt(kClearKey, 0) > 0; }

  // A tutorial race is running (from its start until over).
  bool isGuiding = false;
  // Phases in order; the field's phases go when the field is torn down.
  std::vector<Weak<RookieGuideUnit>> rookieGuideList;
  int _process = 0;

  int nowPhase() const { return _process; }
  int totalPhase() const { return int(rookieGuideList.size()); }

  // Phases among the manager's own children go first in the list, switched off until their turn.
  void Awake() override;

  // Ends a tutorial race: true when it may end as any race does, false when the tutorial takes
  // the crash back.
  virtual bool OnGameEnd(bool clearStage);
  // A crash in the tutorial's race is taken back (OnGameEnd answers false): the race goes on.
  bool RevivesCrash() const { return isGuiding && !isClear(); }
  virtual void OnToNextGuidePhase();
  virtual void OnGameStart();
  virtual void OnGameOver();

 protected:
  virtual void OnFailWhenGuide() {}
  virtual void OnFinishWhenGuide() {}
  // Puts the manager's own phases back at the head of the list and sets each one's manager.
  void ResetGuideList();
  // Switches one phase's object on or off.
  static void SetPhaseActive(RookieGuideUnit* unit, bool active);

 private:
  std::vector<Weak<RookieGuideUnit>> ownPhases_;
};

}  // namespace tr
