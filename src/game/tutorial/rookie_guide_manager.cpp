/*
 * Runs the tutorial phases one at a time by switching their objects on and off. Awake collects the
 * phases below the manager, a race start enables the first, and a finished phase calls back to
 * move _process on. A race end either writes the cleared flag or goes to the fail hook, and game
 * over switches the phases off.
 */
#include "game/tutorial/rookie_guide_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/tutorial/rookie_guide_unit.h"
#include "game/vehicles/player.h"

namespace tr {

void RookieGuideManager::SetPhaseActive(RookieGuideUnit* unit, bool active) {
  if (unit && !unit->gameObject()->destroyed()) unit->gameObject()->SetActive(active);
}

void RookieGuideManager::Awake() {
  for (Transform* t : transform()->children()) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) continue;
    for (RookieGuideUnit* u : go->GetComponentsInChildren<RookieGuideUnit>(false)) ownPhases_.emplace_back(u);
  }
  for (auto& u : ownPhases_) SetPhaseActive(u.get(), false);
  ResetGuideList();
}

void RookieGuideManager::ResetGuideList() {
  // Rebuilding from ownPhases_ drops field phases left from the previous race; weak entries whose
  // phase is gone are skipped.
  rookieGuideList.clear();
  for (auto& u : ownPhases_)
    if (u) rookieGuideList.push_back(u);
  for (auto& u : rookieGuideList) u->manager = this;
}

bool RookieGuideManager::OnGameEnd(bool clearStage) {
  // Already cleared or switched off: neither hook runs and the flag is not written.
  if (isClear()) return true;
  if (!clearStage) {
    OnFailWhenGuide();
    return false;
  }
  Prefs::SetInt(kClearKey, 1);
  OnFinishWhenGuide();
  return true;
}

void RookieGuideManager::OnToNextGuidePhase() {
  ++_process;
  log::Debug("-------Guide Process: {}/{}", _process, totalPhase());
  // With three phases, _process going from 2 to 3 takes the else branch and leaves no phase on.
  if (_process < totalPhase()) {
    SetPhaseActive(rookieGuideList[size_t(_process)].get(), true);
    SetPhaseActive(rookieGuideList[size_t(_process - 1)].get(), false);
  } else {
    for (auto& u : rookieGuideList) SetPhaseActive(u.get(), false);
  }
}

void RookieGuideManager::OnGameStart() {
  _process = 0;
  isGuiding = true;
  if (!rookieGuideList.empty()) SetPhaseActive(rookieGuideList[0].get(), true);
}

void RookieGuideManager::OnGameOver() {
  isGuiding = false;
  for (auto& u : rookieGuideList) SetPhaseActive(u.get(), false);
  // A race torn down in the middle of a wait must not leave the next one frozen.
  if (Player::awaitedFinger != FingerWait::None) {
    Player::awaitedFinger = FingerWait::None;
    Time::SetTimeScale(1);
  }
}

}  // namespace tr
