// Lucky boxes: whether a race gets a box, where on the last pieces it lies, and paying its coins or
// diamonds (raised by a rewarded video). The very first box collected has fixed content.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/data/json_table.h"
#include "game/events/race_events.h"
#include <functional>
#include <string>
#include <vector>

namespace tr {

class LuckyBoxData {
 public:
  int id = 0, type = 0, count = 0, weight = 0;
  std::vector<int> range;  // [from, to)
  int appearPart = 0;

  bool inRange(int level) const { return range.size() >= 2 && range[0] <= level && level < range[1]; }

  static std::vector<LuckyBoxData> luckyBoxDatasList;
  static LuckyBoxData firstLuckyBox;
  static inline bool loaded = false;
  static void Load();  // once per process
  static void Load(const JsonTable& table);
};

// Where a box may lie inside a race piece; its object is switched off at once and stays usable.
class LuckyBoxPoint : public Component {
 public:
  void Awake() override;
  Vec3 position() const;
};

// Marks the root of the box template (its tagged trigger is a child).
class LuckyBoxComp : public Component {};

// The opening animation of the box on the award panel, as a bool "Play" and a normalized time.
// With its parts set (box, lid, glow) it also poses them: a wobble while it waits to be tapped,
// then a shake, the lid flying off and the glow rising from the open box.
class LuckyBoxAni : public Component {
 public:
  bool play = false;
  std::string state = "idle";
  float normalizedTime = 0;
  float openSeconds = 1.0f;
  Transform* box = nullptr;
  Transform* lid = nullptr;
  Transform* glow = nullptr;
  void PlayAni() { play = true; }
  void ResetAni() {
    play = false;
    state = "idle";
    normalizedTime = 0;
    idleTime_ = 0;
    Pose();
  }
  bool isFinish() const { return state == "open" && normalizedTime > 1; }
  void Start() override;
  void Update() override;
  static void Reflect(Fields<LuckyBoxAni>& f) {
    f("openSeconds", &LuckyBoxAni::openSeconds)("box", &LuckyBoxAni::box)("lid", &LuckyBoxAni::lid)(
        "glow", &LuckyBoxAni::glow);
  }

 private:
  void Pose();
  Vec3 lidRest_{0};
  bool restTaken_ = false;
  float idleTime_ = 0;
};

class LuckyBoxManager : public Component, public Singleton<LuckyBoxManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr const char* kProbabilityKey = "luckyBoxCreateProbability";
  static constexpr const char* kHasPickKey = "hasPickLuckyBox";

  PrefabRef luckyBoxPrefab;  // set in the scene
  // Set in the scene.
  int ADCoinMultiple = 0;
  int ADDiamonCount = 0;
  int baseProbability = 0;
  int probabilityAdd = 0;

  Weak<GameObject> box;
  LuckyBoxData gameBoxData;
  bool hasPick = false;
  bool rewardPaid = false;  // the race's box paid out; it pays once (cleared at race start)
  static inline bool hasCreate = false;  // lives for the process

  int probability() const;
  void SetProbability(int v);
  static bool hasPickLuckyBox();
  static void SetHasPickLuckyBox(bool v);

  void Awake() override;
  void Update() override;

  void OnGameStart();
  void CreateLuckyBox();
  // Where the box of a marker is put: the marker's x and z, 1 above the road's level.
  static Vec3 BoxPosition(const LuckyBoxPoint& marker);
  void OnPickLuckyBox();
  bool GetRewardStatus(int& type, int& count) const;
  int GetADRewardStatus() const;
  void GetReward();
  // False when no video could be shown (nothing will call back).
  bool GetRewardWithAD(std::function<void()> begin, std::function<void()> afterAD);
  void OnGameEnd() {}
  void OnGameOver() {}

  static void Reflect(Fields<LuckyBoxManager>& f) {
    f("luckyBoxPrefab", &LuckyBoxManager::luckyBoxPrefab)("ADCoinMultiple", &LuckyBoxManager::ADCoinMultiple)(
        "ADDiamonCount", &LuckyBoxManager::ADDiamonCount)("baseProbability", &LuckyBoxManager::baseProbability)(
        "probabilityAdd", &LuckyBoxManager::probabilityAdd);
  }
  static void ResetStatics() {
    hasCreate = false;
  }

 private:
  // The race pieces (the track's PartList) and the lucky skill of the player's car.
  std::vector<GameObject*> Parts() const;
  int LuckyBonus() const;
};

}  // namespace tr
