// Daily missions: the mission table, the weighted libraries by track progress, the twelve
// persisted race counters, and MissionManager (refresh once a day, completion at the end of a race,
// rewards, finishing or redrawing for a video).
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "game/shared/global_util.h"
#include "game/data/json_table.h"
#include "game/events/race_events.h"
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tr {

class MissionPanel;

class MissionData {
 public:
  static constexpr int Type_OnceJump = 1;
  static constexpr int Type_DoubleJump = 2;
  static constexpr int Type_TripleJump = 3;
  static constexpr int Type_PassCar = 4;
  static constexpr int Type_JumpFromSlope = 5;
  static constexpr int Type_JumpFromPlatform = 6;
  static constexpr int Type_ArraiveGoal = 7;
  static constexpr int Type_WinGame = 8;
  static constexpr int Type_GetLuckyBox = 9;
  static constexpr int Type_GetCoinOnJumping = 10;
  static constexpr int Type_GetCoinOnPickUp = 11;
  static constexpr int Type_GetCoinWhenGaiming = 12;

  int id = 0, type = 0;
  std::string info;
  int jumpCount = 0, doubleJumpCount = 0, tripleJumpCount = 0, passOtherCar = 0, jumpFromSlope = 0,
      jumpFromPlatform = 0, arriveGoal = 0, winGame = 0, getLuckyBox = 0, pickUpCoin = 0, jumpingCoin = 0,
      getCoinGaming = 0;
  int coin = 0, diamon = 0;

  // The target of the mission's own type (0 for an unknown type) and the counter it is measured by.
  int target() const;
  int counterValue() const;
  float progress() const;

  static std::map<int, MissionData> missionDictionary;
  static inline bool loaded = false;
  static void Load();  // once per process
  static void Load(const JsonTable& table);
  // The mission of `id`; a DataError when the table lacks it (`where` names who asked).
  static const MissionData& Get(int id, const std::string& where);
};

class MissionList {
 public:
  std::vector<int> missionId;
  std::vector<int> missionWeight;  // running sums
  int totalWeight = 0;
  // The id whose running sum first exceeds r (0 <= r < totalWeight).
  int Pick(int r) const;
};

class MissionLibrary {
 public:
  int beginLevel = 0;
  std::vector<MissionList> mission;

  static std::map<int, MissionLibrary> missionLibrary;
  static std::optional<MissionLibrary> firstDayLibrary;
  static inline bool loaded = false;
  static void Load();
  static void Load(const JsonTable& table);
  // The library for a track id: the one with the greatest beginLevel not above it.
  static const MissionLibrary& ForLevel(int level);
};

// The twelve counters, each persisted under its own key.
class MissionCounter {
 public:
#define TR_MISSION_COUNTER(Name, Setter, Type)                                  \
  static int Name() { return Read(#Name); }                                      \
  static void Setter(int v) { Write(#Name, MissionData::Type, v); }
  TR_MISSION_COUNTER(jumpCount, SetJumpCount, Type_OnceJump)
  TR_MISSION_COUNTER(doubleJumpCount, SetDoubleJumpCount, Type_DoubleJump)
  TR_MISSION_COUNTER(tripleJumpCount, SetTripleJumpCount, Type_TripleJump)
  TR_MISSION_COUNTER(passOtherCar, SetPassOtherCar, Type_PassCar)
  TR_MISSION_COUNTER(jumpFromSlope, SetJumpFromSlope, Type_JumpFromSlope)
  TR_MISSION_COUNTER(jumpFromPlatform, SetJumpFromPlatform, Type_JumpFromPlatform)
  TR_MISSION_COUNTER(arriveGoal, SetArriveGoal, Type_ArraiveGoal)
  TR_MISSION_COUNTER(winGame, SetWinGame, Type_WinGame)
  TR_MISSION_COUNTER(getLuckyBox, SetGetLuckyBox, Type_GetLuckyBox)
  TR_MISSION_COUNTER(getCoinJumping, SetGetCoinJumping, Type_GetCoinOnJumping)
  TR_MISSION_COUNTER(pickUpCoin, SetPickUpCoin, Type_GetCoinOnPickUp)
  TR_MISSION_COUNTER(getCoinGaming, SetGetCoinGaming, Type_GetCoinWhenGaiming)
#undef TR_MISSION_COUNTER

  // A flip of the player's vehicle was counted; `afterStuntJump` is its consecutive flip count.
  static void OnFlip(int afterStuntJump);
  // The counter of a mission type (0 for an unknown type).
  static int ValueOfType(int type);
  static void ClearAll();

 private:
  static int Read(const char* key);
  static void Write(const char* key, int type, int value);
};

class MissionManager : public Component, public Singleton<MissionManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr const char* kRefreshDayKey = "refreshDay";
  static constexpr const char* kSlotKey = "missionData_";
  static constexpr const char* kStatusKey = "missionStatus_";

  // The panel that shows the missions; when the scene leaves it unset, the interface's panel of
  // that name.
  MissionPanel* panel = nullptr;
  MissionPanel* Panel() const;
  // The panel shows the current missions and their progress (when there is a panel).
  void ShowOnPanel() const;

  std::array<bool, 3> hasMissionValueHasChange{};
  std::array<bool, 3> finishToGiveReward{};
  // The reward of a completion went out; a second call for it pays nothing (cleared at race start
  // and at a refresh).
  std::array<bool, 3> rewardPaid{};
  std::array<int, 3> missionType{};

  void Awake() override;
  void Start() override;
  void Update() override;

  // Slots 1..3 until the first without a key.
  std::vector<const MissionData*> missions() const;
  // The mission of slot 1 to 3; null when that slot (or one before it) has none.
  const MissionData* MissionInSlot(int slot) const;
  std::array<bool, 3> missionStatus() const;
  static bool SlotDone(int slot);
  static std::string refreshDay();
  static void SetRefreshDay(const std::string& text);
  std::string deltaRefreshTime() const;

  bool NeedRefresh() const;
  void OnGameStart();
  void OnGameEnd() { CheckFinishMission(); }
  void CheckFinishMission();
  float GetMissionProcess(int slot, int& now, int& total) const;
  void GiveReward(int i);
  void FinishMissionWithAD(int slot, std::function<void()> show, std::function<void()> after);
  void RefreshMissionWithAD(std::function<void()> show, std::function<void()> after);
  void ReFreshMission();
  bool ALLMissionHasPass() const;
  bool LastMissionHasPass(int i) const;

  // Told by a counter write during a race (value before the write).
  void WhenCounterChangeValue(int type, int valueBefore);

 private:
  // The stored refresh day; never refreshed (or unreadable) is the earliest date.
  static DateTime RefreshDate();
};

}  // namespace tr
