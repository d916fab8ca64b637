#include "game/flow/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "game/ai/ranking_manager.h"
#include "game/shared/global_util.h"
#include "game/media/audio_manager.h"
#include "game/progression/mission.h"
#include "game/rating/rate_panel.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/sdk/kestrove_sdk.h"
#include "game/track/field_manager.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/tutorial/skidlark_guide_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles_data.h"

#include <cmath>
#include <cstdio>

namespace tr {

namespace {
constexpr const char* kLevelKey = "GamingLevel";
constexpr const char* kPlayTimesKey = "playGameTimes";
constexpr const char* kLevelPlayCountKey = "levelPlayCount";
constexpr const char* kPlayerVehiclesKey = "playerVehicles";
constexpr const char* kTrackKey = "racingTrackId";

// "(1.5, 0.3, 412.0)": the position text of the crash events.
std::string PositionText(const Vec3& p) {
  char buf[96];
  snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

// The revive line of the built track; the stand-in value where no track manager is in the scene.
float RebornLineZ() { return FieldManager::Instance ? FieldManager::Instance->zReborn : GameManager::rebornLineZ; }

// Any id passes until the catalogue is loaded.
bool IsKnownVehicle(int id) {
  return !VehiclesData::VehiclesDictionary || VehiclesData::VehiclesDictionary->Contains(id);
}
}  // namespace

// --- persisted progress ------------------------------------------------------------------------

int GameManager::level() {
  if (!RookieGuideManager::isClear()) return 0;
  if (!Prefs::HasKey(kLevelKey))
    Prefs::SetInt(kLevelKey, Prefs::HasKey(kTrackKey) ? std::max(0, Prefs::GetInt(kTrackKey)) + 1 : 1);
  return Prefs::GetIntInRange(kLevelKey, 1, INT32_MAX - 1, 1);
}
void GameManager::SetLevel(int v) { Prefs::SetInt(kLevelKey, v); }
int GameManager::playGameTimes() { return Prefs::GetInt(kPlayTimesKey, 0); }
void GameManager::SetPlayGameTimes(int v) { Prefs::SetInt(kPlayTimesKey, v); }
int GameManager::levelPlayCount() { return Prefs::GetInt(kLevelPlayCountKey, 0); }
void GameManager::SetLevelPlayCount(int v) { Prefs::SetInt(kLevelPlayCountKey, v); }

int GameManager::playerVehicles() {
  if (!Prefs::HasKey(kPlayerVehiclesKey)) Prefs::SetInt(kPlayerVehiclesKey, 0);
  int id = Prefs::GetInt(kPlayerVehiclesKey);
  // A car the player does not own (a damaged store, a set-aside ownership file) is never driven.
  const bool owned = !VehiclesData::VehiclesStatus || VehiclesData::IsOwned(id);
  if (!IsKnownVehicle(id) || !owned) {
    if (id != 0) log::Warn("settings: selected vehicle {} is {}; the starter car is selected", id, owned ? "unknown" : "not owned");
    Prefs::SetInt(kPlayerVehiclesKey, 0);
    id = 0;
  }
  return id;
}
void GameManager::SetPlayerVehicles(int id) { Prefs::SetInt(kPlayerVehiclesKey, id); }

int GameManager::PlayerRanking() {
  return RankingManager::Instance ? RankingManager::Instance->playerRanking : 1;
}

void GameManager::ResetStatics() {
  isPause = false;
  isGaming = false;
  isClear = false;
  isOutOfGame = true;
}

// --- scene start -------------------------------------------------------------------------------

void GameManager::Awake() {
  KestroveSDK::Init();
  log::Debug("############## init sdk");
}

void GameManager::Start() {
  OnGamePrepare();
  if (curvedWorldMgr) curvedWorldMgr->SetActive(true);
  SetAudioVol();
}

void GameManager::SetAudioVol() {
  AudioManager::SetBGMVol("CarDriving", 0.3f);
  AudioManager::SetSoundVol("PickCoin", 0.7f);
}

// --- phases ------------------------------------------------------------------------------------

RaceEvents& GameManager::events() { return RaceEvents::Of(*scene()); }

void GameManager::ListenToRace(RaceEvents& ev) {
  if (Instance != this) return;
  ev.On<race::Started>(Listener::Game, this, [this](const race::Started&) { CountRaceStart(); });
  ev.On<race::ReviveDeclined>(Listener::Game, this, [this](const race::ReviveDeclined&) { FinishGameEnd(false); });
  ev.On<race::Ended>(Listener::Game, this, [this](const race::Ended& e) { LogRaceResult(e.clear); });
  ev.On<race::Goal>(Listener::Game, this, [this](const race::Goal&) { OnGameEnd(true); });
  ev.On<race::Crashed>(Listener::Game, this, [this](const race::Crashed&) { OnGameEnd(false); });
  ev.On<race::GivenUp>(Listener::Game, this, [this](const race::GivenUp&) { OnGameEnd(false); });
  ev.On<race::BoostEffect>(Listener::Game, this, [this](const race::BoostEffect& e) { ShowAccelLine(e.on); });
}

// Each phase sets the race flags and tells the race once; who hears it, and in which order, is
// the race's order (race_events.cpp).
void GameManager::OnGamePrepare() {
  isGaming = false;
  isPause = false;
  isOutOfGame = true;
  events().Raise(race::Prepared{});
}

void GameManager::OnGameStart() {
  isOutOfGame = false;
  isGaming = true;
  isPause = false;
  hasReborn = false;
  endWorkDone = false;
  counter = 0;
  totalTime = 0;
  isCountFps = true;
  events().Raise(race::Started{});
}

void GameManager::CountRaceStart() {
  if (!RookieGuideManager::isClear()) return;  // the tutorial's guide starts its own race
  SetPlayGameTimes(playGameTimes() + 1);
  SetLevelPlayCount(levelPlayCount() + 1);
  int lv = level();
  GameLogManager::LogQuestBegin(lv);
  GameLogManager::LogWithXAL("StartGame", {"position_x_l", "position_y_l"}, std::vector<int>{lv, playGameTimes()});
}

void GameManager::OnGameEnd(bool clear) {
  if (waitToEnd) return;  // the first end wins
  if (endWorkDone) return;  // already over; only OnGameOver follows
  // In the tutorial's race a crash puts the player back at the phase's revive point (the tutorial
  // heard it first) and the race goes on; its goal ends the race as any other.
  if (auto* guide = SkidlarkGuideManager::Instance; guide && !clear && guide->RevivesCrash()) return;
  // Heard while the flags still say racing: the goal counter counts only then.
  events().Raise(race::EndPending{clear});
  waitToEnd = StartCoroutine(WaitToOnGameEnd(clear));
  isGaming = false;
  isPause = false;
}

Routine GameManager::WaitToOnGameEnd(bool clear) {
  co_await WaitSeconds(1.0f);
  _OnGameEnd(clear);
  // Reset after the end work, not before, so a second end is refused throughout. After a revive
  // offer, endWorkDone is still false and the empty handle lets the race end again.
  waitToEnd.Reset();
}

bool GameManager::CheckCanReborn(bool clear) {
  if (clear || hasReborn) return false;
  // Development runs skip the ad and the revive line, so a revive can always be tried.
  if (GlobalUtil::IsDebugOrEditor()) return true;
  Vec3 p;
  if (!Player::CarPosition(p)) return false;
  if (!(p.z > RebornLineZ())) return false;
  return GameADManager::IsRewardAdReady();
}

void GameManager::_OnGameEnd(bool clear) {
  if (CheckCanReborn(clear)) {
    // The race goes on after a revive, or the declined offer comes back as ReviveDeclined.
    hasReborn = true;
    events().Raise(race::ReviveOffered{});
    return;
  }
  FinishGameEnd(clear);
}

void GameManager::FinishGameEnd(bool clear) {
  if (endWorkDone) {
    log::Warn("GameManager: the race has already ended; a second end is ignored");
    return;
  }
  endWorkDone = true;
  isClear = clear;
  events().Raise(race::Ended{clear});
  waitToEnd.Reset();
  Prefs::Sync();  // a race's progress is on the disk before the result panel asks for anything
}

void GameManager::LogRaceResult(bool clear) {
  // A tutorial race sends no result events and moves no counters (its goal has just stored the
  // cleared state, so the manager's own flag says whether this was one).
  auto* guide = SkidlarkGuideManager::Instance;
  const bool guiding = guide ? guide->isGuiding : !RookieGuideManager::isClear();
  if (guiding) return;
  int lv = level();
  if (clear) {
    LogFPS();
    GameLogManager::LogQuestCompleted(lv);
    int place = PlayerRanking();
    GameLogManager::LogWithXAL("GameWin", {"position_x_l", "position_y_l"}, std::vector<int>{lv, place});
    if (place <= 1) {
      MissionCounter::SetWinGame(MissionCounter::winGame() + 1);
      RateOffer::RaceWon();  // from the third win ever the home panel offers the rating, once
      if (FieldManager::Instance)
        FieldManager::SetRacingTrackId(FieldManager::racingTrackId() + 1);
      else
        Prefs::SetInt(kTrackKey, Prefs::GetInt(kTrackKey, 0) + 1);
      SetLevel(level() + 1);
      SetLevelPlayCount(0);
    }
  } else {
    Vec3 p;
    Player::CarPosition(p);
    GameLogManager::LogQuestFail(lv);
    GameLogManager::LogWithXAL("GameOver", {"position_x_l", "position_y_l"},
                               std::vector<int>{lv, std::fabs(p.x) > 10 ? 1 : 2});
    GameLogManager::LogWithXAL("GameOverPos", {"id_s", "position_s"},
                               std::vector<std::string>{std::to_string(lv), PositionText(p)});
    GameLogManager::LogWithXAL("GameOverTime", {"position_x_l", "position_y_l"},
                               std::vector<int>{lv, int(std::ceil(totalTime))});
    GameLogManager::LogWithXAL("GameOverCount", {"position_x_l", "position_y_l"},
                               std::vector<int>{lv, levelPlayCount()});
    LogFPS();
  }
}

void GameManager::OnGameContinue() {
  // A continue tap that comes late (the prompt left up, a tap queued behind the end) would wake a
  // race that has logged its end, and its wreck would crash and end it a second time.
  if (endWorkDone || isOutOfGame) {
    log::Warn("GameManager: no race to continue; the continue is ignored");
    return;
  }
  isPause = false;
  isGaming = true;
  isOutOfGame = false;
  Time::SetTimeScale(1);
  events().Raise(race::Continued{});
}

void GameManager::OnGameOver() {
  events().Raise(race::Over{});
  isGaming = false;
  isPause = false;
  isClear = false;
  isOutOfGame = true;
  OnGamePrepare();
}

// Sets the flag only and leaves the time scale alone, whereas OnGameContinue clears the flag and
// sets the scale to 1.
void GameManager::OnGamePause() { isPause = true; }

void GameManager::ShowAccelLine(bool active) {
  if (AccelLine) AccelLine->SetActive(active);
}

void GameManager::Update() {
  // Frames at time scale 0 add neither to the count nor to the time, so a frozen game affects
  // neither the average rate nor the race time sent with a crash.
  if (isCountFps && Time::timeScale() > 0) {
    ++counter;
    totalTime += Time::deltaTime();
  }
}

void GameManager::LogFPS() {
  // Counting stops before the average is taken: 1800 frames in 60 seconds give 30. A race with no
  // measured time reports 0 instead of dividing by zero.
  isCountFps = false;
  int rate = totalTime > 0 ? int(float(counter) / totalTime) : 0;
  int track = RookieGuideManager::isClear() ? Prefs::GetInt(kTrackKey, 0) : -1;
  log::Debug("GameEndFps ============{}in {}", rate, track);
  GameLogManager::LogWithXAL("FPSGame", {"position_x_l", "position_y_l"}, std::vector<int>{level(), rate});
}

}  // namespace tr
