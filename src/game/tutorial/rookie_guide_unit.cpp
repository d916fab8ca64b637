/*
 * Drives the tutorial phases by polling the player each frame. The base Update either ends the
 * phase or passes the frame to the derived Guide, which freezes or releases the race according to
 * the input. Derived start and finish methods call the base first, then handle their own hints.
 * The time scale and Player::awaitedFinger are shared by all phases, and the freeze is lifted from
 * Guide, so Update has to keep coming at time scale 0.
 */
#include "game/tutorial/rookie_guide_unit.h"

#include "game/ai/ranking_manager.h"
#include "engine/core/time.h"
#include "game/sdk/game_log_manager.h"
#include "game/tutorial/rookide_guide_panel.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_manager.h"

#include <algorithm>

namespace tr {

namespace {
constexpr const char* kDragTip = "Drag to dodge";
}  // namespace

// --- the base ----------------------------------------------------------------------------------

RookideGuidePanel* RookieGuideUnit::panel() {
  if (!UIManager::Instance) return nullptr;
  // The cast gives null for a missing panel and for one of another class, and the helpers below
  // then do nothing.
  return dynamic_cast<RookideGuidePanel*>(UIManager::GetPanel("GuidePanel"));
}

int RookieGuideUnit::PlayerRanking() { return Require<RankingManager>().playerRanking; }

void RookieGuideUnit::OnStartGudie() {
  gameObject()->SetActive(true);
  isFinish = false;
}

void RookieGuideUnit::OnFinishGuide() {
  gameObject()->SetActive(false);
  // Set before the manager moves on, so Update cannot finish this phase twice.
  isFinish = true;
  if (manager) manager->OnToNextGuidePhase();
}

void RookieGuideUnit::Update() {
  if (isFinish) return;
  Player* p = Player::GetPlayer();
  if (!p || !p->car) return;
  if (p->position().z > transform()->position().z) {
    OnFinishGuide();
    return;
  }
  Guide(*p);
}

void RookieGuideUnit::Freeze(FingerWait wait) {
  Player::awaitedFinger = wait;
  Time::SetTimeScale(0);
}

void RookieGuideUnit::Run() {
  Player::awaitedFinger = FingerWait::None;
  Time::SetTimeScale(1);
}

// Called every frame; repeating the same Dim is harmless because the panel ignores a fade in the
// direction it already has.
void RookieGuideUnit::RunWhileHeld(const Player& p) {
  if (p.pressed()) {
    Dim(false);
    Run();
  } else {
    Dim(true);
    Freeze(FingerWait::Hold);
  }
}

void RookieGuideUnit::Dim(bool in) {
  if (RookideGuidePanel* h = panel()) h->FadeBgDark(in);
}
void RookieGuideUnit::Tip(const char* text) {
  if (RookideGuidePanel* h = panel()) h->ShowTipText(text);
}
void RookieGuideUnit::HideTip() {
  if (RookideGuidePanel* h = panel()) h->HideTipText();
}
void RookieGuideUnit::Finger(bool toLeft) {
  if (RookideGuidePanel* h = panel()) h->ShowFingerMove(toLeft);
}
void RookieGuideUnit::StopFinger() {
  if (RookideGuidePanel* h = panel()) h->StopFingerShow();
}

// --- first steps -------------------------------------------------------------------------------

void GuidePhase_MoveGuide::OnStartGudie() {
  RookieGuideUnit::OnStartGudie();
  Tip("Hold to move");
}

void GuidePhase_MoveGuide::Guide(Player& p) {
  RunWhileHeld(p);
}

void GuidePhase_MoveGuide::OnFinishGuide() {
  RookieGuideUnit::OnFinishGuide();
  GameLogManager::LogWithXAL("TrainStraight");
  Dim(false);
  HideTip();
}

// --- dodging walls -----------------------------------------------------------------------------

void GuidePhase_SideMoveGuide::OnStartGudie() {
  RookieGuideUnit::OnStartGudie();
  // A missing marker counts as z 0. If both markers of a wall are missing, its range is empty and
  // it never stops the race.
  auto z = [](GameObject* g) { return g ? g->transform()->position().z : 0.0f; };
  zTip = {z(showLeftTip), z(showRightTip)};
  zpass = {z(passLeft), z(passRight)};
  Player* p = Player::GetPlayer();
  zLastPlayer = p ? p->position().z : 0;
}

void GuidePhase_SideMoveGuide::Guide(Player& p) {
  const Vec3 at = p.position();
  status = 0;
  // With the tip at z 50 and the pass at 80, a player at z 60 and x 0 gets status 1; at x -3.5 the
  // status is 0 and the race runs.
  if (zTip[0] < at.z && at.z < zpass[0] && at.x > -kOpenX)
    status = 1;
  else if (zTip[1] < at.z && at.z < zpass[1] && at.x < kOpenX)
    status = 2;  // the second wall is open on the right
  // A negative isDrag is a drag to the left. It releases the race at once, before the vehicle has
  // reached the open side.
  if (status == 1 && p.isDrag >= 0) {
    Dim(true);
    Finger(true);
    Tip(kDragTip);
    Freeze(FingerWait::DragLeft);
  } else if (status == 2 && p.isDrag <= 0) {
    Dim(true);
    Finger(false);
    Tip(kDragTip);
    Freeze(FingerWait::DragRight);
  } else {
    Dim(false);
    // A running finger animation keeps its direction, so it must be stopped here before the other
    // wall can show the opposite one.
    StopFinger();
    HideTip();
    Run();
  }
  // Logs only on the frame that crosses the mark: with the pass at 100, going from 98 to 101 logs,
  // and the next frame starts from 101 and does not.
  if (at.z >= zpass[0] && zpass[0] > zLastPlayer) GameLogManager::LogWithXAL("TrainFirstWall");
  if (at.z >= zpass[1] && zpass[1] > zLastPlayer) GameLogManager::LogWithXAL("TrainSecondWall");
  zLastPlayer = at.z;
}

void GuidePhase_SideMoveGuide::OnFinishGuide() {
  RookieGuideUnit::OnFinishGuide();
  Dim(false);
  StopFinger();
  HideTip();
}

// --- flipping ----------------------------------------------------------------------------------

void GuidePhase_JumingpingGuide::Guide(Player& p) {
  // A new vehicle (after a crash) has not been in the air yet.
  if (player.get() != p.gameObject()) {
    player = p.gameObject();
    playerStatus = false;
  }
  const bool airborne = p.isfloating();
  if (playerStatus && !airborne) GameLogManager::LogWithXAL("TrainFlipLand");
  if (airborne) {
    // The angle is 0 with the roof straight down and 180 when upright. A vehicle rolled by 130
    // degrees is at 50 and counts; one on its side is at 90 and does not.
    const bool upsideDown = v3::Angle(p.transform()->up(), vec3::down) <= kUpsideDownAngle;
    if (upsideDown && p.pressed()) {
      Dim(true);
      Freeze(FingerWait::Release);
      Tip("Release now");
    } else {
      Dim(false);
      Run();
      Tip("Release to stop flipping");
    }
  } else {
    Dim(false);
    HideTip();
  }
  playerStatus = airborne;
}

void GuidePhase_JumingpingGuide::OnFinishGuide() {
  RookieGuideUnit::OnFinishGuide();
  Dim(false);
}

// --- racing to the goal ------------------------------------------------------------------------

void GuidePhase_GoalGuide::OnStartGudie() {
  RookieGuideUnit::OnStartGudie();
  Tip("Go though the goal");
  lastRanking = PlayerRanking();
}

void GuidePhase_GoalGuide::Guide(Player& p) {
  RunWhileHeld(p);
  // Keeps the best place so far, so the event is logged once at most: from 2 to 1 logs, and
  // dropping to 3 and regaining 1 does not, as lastRanking stays 1.
  const int r = std::min(lastRanking, PlayerRanking());
  if (r == 1 && lastRanking != 1) GameLogManager::LogWithXAL("TrainLastCar");
  lastRanking = r;
}

void GuidePhase_GoalGuide::OnFinishGuide() {
  RookieGuideUnit::OnFinishGuide();
  Dim(false);
  HideTip();
}

}  // namespace tr
