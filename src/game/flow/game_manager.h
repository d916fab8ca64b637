// GameManager: owns the life of a race. Keeps the race flags every component reads, tells the
// race's event channel that a race is prepared, started, ended or over, owns the level and
// play counters and the selected vehicle, decides whether a crash may be revived, and sends the
// race analytics events.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "game/events/race_events.h"

#include <functional>
#include <string>

namespace tr {

class CameraMove;

class GameManager : public Component, public Singleton<GameManager>, public RaceListener {
 public:
  // Race flags, shared by the whole program (reset with the scene).
  static inline bool isPause = false;
  static inline bool isGaming = false;
  static inline bool isClear = false;
  static inline bool isOutOfGame = true;
  // Race components do their per-frame and per-step work only while this holds.
  static bool isGameCompUpdate() { return !isPause && isGaming; }

  // Set in the scene.
  GameObject* AccelLine = nullptr;
  GameObject* curvedWorldMgr = nullptr;
  CameraMove* cameraComp = nullptr;

  bool hasReborn = false;
  // The end work of this race has run: it is over and waits for OnGameOver. Cleared at start.
  bool endWorkDone = false;
  RoutineHandle waitToEnd;
  int counter = 0;
  float totalTime = 0;
  bool isCountFps = false;

  // Persisted progress.
  static int level();
  static void SetLevel(int v);
  static int playGameTimes();
  static void SetPlayGameTimes(int v);
  static int levelPlayCount();
  static void SetLevelPlayCount(int v);
  static int playerVehicles();
  static void SetPlayerVehicles(int id);

  void OnGamePrepare();
  void OnGameStart();
  void OnGameEnd(bool clear);
  bool CheckCanReborn(bool clear);
  // Goes on after a revive; a race whose end work has run stays over.
  void OnGameContinue();
  void OnGameOver();
  void OnGamePause();
  void ShowAccelLine(bool active);
  void LogFPS();
  // The engine loop's and the coin sound's volumes, set when the scene starts.
  static void SetAudioVol();

  void Awake() override;
  void Start() override;
  void Update() override;
  // The race's own work at its places in the race's order; the goal, crashes and a race given up
  // end the race, a declined revive offer finishes its end.
  void ListenToRace(RaceEvents& events) override;

  static void Reflect(Fields<GameManager>& f) {
    f("AccelLine", &GameManager::AccelLine)("curvedWorldMgr", &GameManager::curvedWorldMgr);
  }

  // The player's place: the ranking's, else first.
  static int PlayerRanking();
  // z beyond which a crash may be revived (the end of the third track piece).
  static inline float rebornLineZ = 0;
  // The flags back to their first-run values.
  static void ResetStatics();

 private:
  Routine WaitToOnGameEnd(bool clear);
  void _OnGameEnd(bool clear);
  // The end work after the revive check: run by the delayed end, and when a revive offer is
  // declined (or its video pays nothing), so such a race ends like any crash. It raises Ended
  // once per race, whichever of them comes first.
  void FinishGameEnd(bool clear);
  RaceEvents& events();
  // Race start after the tutorial: the play counters and the start events.
  void CountRaceStart();
  // A result's analytics, and the level and track advance after a first place.
  void LogRaceResult(bool clear);
};

}  // namespace tr
