/*
 * Runs the tutorial race on a ready-made field and brings the player back after a crash. Race
 * events registered in ListenToRace drive it: a start gathers the hint units and revive points
 * from the field manager's object, so the field must be placed under it first. A failure removes
 * the car and starts a delayed coroutine, which creates a new vehicle at the point picked by the
 * current phase. The coroutine's handle is the state these paths share: another failure restarts
 * the wait, and the end of the game cancels it.
 */
#include "game/tutorial/skidlark_guide_manager.h"

#include "game/ai/ranking_manager.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/prefab.h"
#include "game/flow/game_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/track/field_builder.h"
#include "game/track/field_manager.h"
#include "game/track/render_hide_manager.h"
#include "game/tutorial/rookide_guide_panel.h"
#include "game/tutorial/rookie_guide_unit.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/camera_move.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_manager.h"

#include <algorithm>

namespace tr {

namespace {
constexpr const char* kPanelName = "GuidePanel";

GameObject* TrackRoot() { return FieldManager::Instance ? FieldManager::Instance->gameObject() : nullptr; }
}  // namespace

void SkidlarkGuideManager::Awake() {
  RookieGuideManager::Awake();
  // A missing or damaged field stops with a clear error when the game scene loads, not mid-race.
  if (!guideField.empty() && !isClear()) Templates::Get(guideField);
}

Vec3 SkidlarkGuideManager::OnGudieCreateField(Transform* parent, std::vector<Weak<GameObject>>& partList) {
  GameObject* field = Templates::Instantiate(*scene(), guideField, Vec3(0), quat::Identity(), parent);
  field->name = kFieldName;
  if (RenderHideManager* hide = RenderHideManager::Instance) hide->AddRenderHideCompTo(field);
  // Listed before the search for "EndPoint", so the field is already in the caller's list if the
  // error below is thrown.
  partList.emplace_back(field);
  Transform* end = field->transform()->Find("EndPoint");
  if (!end) throw DataError(guideField, "/children", 0, 0, "the tutorial field has no child \"EndPoint\"");
  return end->position();
}

void SkidlarkGuideManager::OnGameStart() {
  ResetGuideList();
  GameObject* root = TrackRoot();
  if (root)
    for (RookieGuideUnit* u : root->GetComponentsInChildren<RookieGuideUnit>(true)) {
      u->manager = this;
      rookieGuideList.emplace_back(u);
    }
  GameLogManager::LogWithXAL("TrainStart");
  // The home panel opens the hints at prepare; a race started some other way opens them here.
  if (UIManager::Instance && UIManager::GetPanel(kPanelName)) UIManager::OpenPanel(kPanelName);
  RookieGuideManager::OnGameStart();
  // Emptied on each start. Otherwise a second race would append its points behind the old ones,
  // and the low phase numbers would still pick the old positions.
  rebonrnPoint.clear();
  if (root)
    root->Walk(true, [this](GameObject* g) {
      // The prefix may stand anywhere in the name. Points are kept in the order of the walk, so
      // the field's objects must follow the order of the phases.
      if (g->name.find(kRevivePrefix) != std::string::npos) rebonrnPoint.push_back(g->transform()->position());
      return true;
    });
}

bool SkidlarkGuideManager::OnGameEnd(bool clearStage) {
  if (clearStage) {
    if (UIManager::Instance && UIManager::GetPanel(kPanelName)) UIManager::ClosePanel(kPanelName);
    GameManager::SetLevel(GameManager::level() + 1);
    GameLogManager::LogWithXAL("TrainFinish");
    if (GameManager* gm = GameManager::Instance) gm->LogFPS();
  } else if (GameManager* gm = GameManager::Instance; gm && gm->cameraComp) {
    gm->cameraComp->OnGamePrepare();
  }
  return RookieGuideManager::OnGameEnd(clearStage);
}

void SkidlarkGuideManager::OnFinishWhenGuide() {
  RookieGuideManager::OnFinishWhenGuide();
  // The goal is the end of the tutorial: no hint may freeze the run-out beyond it.
  for (auto& u : rookieGuideList) SetPhaseActive(u.get(), false);
  Player::awaitedFinger = FingerWait::None;
  Time::SetTimeScale(1);
}

void SkidlarkGuideManager::OnFailWhenGuide() {
  RookieGuideManager::OnFailWhenGuide();
  Player* p = Player::GetPlayer();
  if (p && p->car) {
    // Taken off the ranking before it is destroyed, so the list does not keep a pointer to a dead
    // car.
    if (auto* ranking = RankingManager::Instance) ranking->RemoveCarFromList(p->car);
    scene()->Destroy(p->car);
    p->car = nullptr;
  }
  // Nothing waits for the finger while there is no vehicle to drive.
  Player::awaitedFinger = FingerWait::None;
  Time::SetTimeScale(1);
  if (RookideGuidePanel* hints = RookieGuideUnit::panel()) {
    hints->FadeBgDark(false);
    hints->StopFingerShow();
  }
  // A second failure during the wait replaces the first one, so only one new vehicle comes.
  reborning.Stop();
  reborning = StartCoroutine(Reborn());
}

Routine SkidlarkGuideManager::Reborn() {
  co_await WaitSeconds(rebornDelay);
  reborning.Reset();
  VehiclesManager* vm = VehiclesManager::Instance;
  // Checked after the wait, because the manager or the tutorial may have gone in the meantime.
  if (!vm || !isGuiding) co_return;
  if (Player* wreck = Player::GetPlayer()) {
    // The old player is unregistered and removed before the new one is created, so two never stand
    // side by side.
    Player::SetPlayer(nullptr);
    DestroyAtOnce(*scene(), wreck->gameObject());
  }
  Vec3 at(0, 1, FieldManager::Instance ? FieldManager::Instance->zStart : 0);
  // The phase is held within the list: with 3 points, phase 5 uses index 2 and phase -1 uses index
  // 0.
  if (!rebonrnPoint.empty()) at = rebonrnPoint[size_t(std::clamp(nowPhase(), 0, int(rebonrnPoint.size()) - 1))];
  else log::Warn("the tutorial field has no revive points: the player starts again at the start");
  vm->CreateVehiclesAsPlayer(at);
}

void SkidlarkGuideManager::OnGameOver() {
  // Without this, a vehicle could still appear after the game is over.
  reborning.Stop();
  reborning.Reset();
  RookieGuideManager::OnGameOver();
}

void SkidlarkGuideManager::ListenToRace(RaceEvents& ev) {
  if (Instance != this) return;
  ev.On<race::Started>(Listener::Tutorial, this, [this](const race::Started&) {
    if (!RookieGuideManager::isClear()) OnGameStart();
  });
  ev.On<race::Over>(Listener::Tutorial, this, [this](const race::Over&) { OnGameOver(); });
  // The end of its race, heard before the game manager ends the race; only while the race runs,
  // as the game manager acts only on the first end.
  auto end = [this](bool clear) {
    if (isGuiding && GameManager::isGameCompUpdate()) OnGameEnd(clear);
  };
  ev.On<race::Goal>(Listener::Tutorial, this, [end](const race::Goal&) { end(true); });
  ev.On<race::Crashed>(Listener::Tutorial, this, [end](const race::Crashed&) { end(false); });
  ev.On<race::GivenUp>(Listener::Tutorial, this, [end](const race::GivenUp&) { end(false); });
}

}  // namespace tr
