/*
 * Draws three missions a day from weighted lists, measures them against race counters kept in
 * Prefs, and pays for the finished ones. The mission table must load before the libraries, which
 * check their ids against it. A refresh stores the drawn ids, their status and the day, then
 * zeroes the counters. Race events raise the counters, each write telling the manager which slots
 * moved; the end of a race marks finished slots, and a separate GiveReward call pays them. Stored
 * slots are numbered 1 to 3, while the arrays of marks run from 0 to 2.
 */
#include "game/progression/mission.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_manager.h"
#include "game/media/audio_manager.h"
#include "game/progression/currency_manager.h"
#include "game/progression/economy_clock.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/track/field_manager.h"
#include "game/ui/mission_panel.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <cstdio>

namespace tr {

namespace {

// One row per mission type. The member pointer lets Load fill the target and target() read it back
// through the same row, so the two cannot disagree.
struct TypeInfo {
  const char* targetKey;
  int MissionData::*field;
  const char* format;  // {0} is the target
};

// Rows are found by position: type 1 is k[0] and type 12 is k[11]. They must stay in the order of
// the Type_ constants, and a new type needs both a row and a higher bound here. Other types give
// null.
const TypeInfo* InfoOf(int type) {
  static const TypeInfo k[] = {
      {"jumpCount", &MissionData::jumpCount, "Do {0} jumps."},
      {"doubleJumpCount", &MissionData::doubleJumpCount, "Do {0} double jumps."},
      {"tripleJumpCount", &MissionData::tripleJumpCount, "Do {0} triple jumps."},
      {"passOtherCar", &MissionData::passOtherCar, "Pass {0} cars."},
      {"jumpFromSlope", &MissionData::jumpFromSlope, "Do {0} jumps on slope."},
      {"jumpFromPlatform", &MissionData::jumpFromPlatform, "Do {0} jumps on platform."},
      {"arriveGoal", &MissionData::arriveGoal, "Array goal {0} times."},
      {"winGame", &MissionData::winGame, "Win {0} games."},
      {"getLuckyBox", &MissionData::getLuckyBox, "Pick {0} lucky boxes."},
      {"jumpingCoin", &MissionData::jumpingCoin, "Get {0} coins when jumping"},
      {"pickUpCoin", &MissionData::pickUpCoin, "Pick {0} coins"},
      {"getCoinGaming", &MissionData::getCoinGaming, "Earn {0} coins"},
  };
  return type >= 1 && type <= 12 ? &k[type - 1] : nullptr;
}

// Replaces the first {0} only: "Do {0} jumps." with 5 becomes "Do 5 jumps.". A text without the
// mark comes back unchanged.
std::string Format(const char* f, int n) {
  std::string s = f;
  size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
  return s;
}

// Asked for on every counter change in a race: the few keys there are are made once (a deque,
// so the references handed out stay put).
const std::string& SlotKey(const char* prefix, int slot) {
  // The prefix pointer is kept, not its text, so callers must pass strings that live as long as
  // the process, as kSlotKey and kStatusKey do.
  struct Key {
    const char* prefix;
    int slot;
    std::string key;
  };
  static std::deque<Key> made;
  // A linear search is enough: two prefixes and three slots make six entries.
  for (const Key& k : made)
    if (k.slot == slot && std::strcmp(k.prefix, prefix) == 0) return k.key;
  made.push_back({prefix, slot, prefix + std::to_string(slot)});
  return made.back().key;
}

}  // namespace

std::map<int, MissionData> MissionData::missionDictionary;
std::map<int, MissionLibrary> MissionLibrary::missionLibrary;
std::optional<MissionLibrary> MissionLibrary::firstDayLibrary;

// --- MissionData ----------------------------------------------------------------------------------

int MissionData::target() const {
  // An unknown type has no row and gives 0, the same value as a real target of 0; progress() tells
  // the two apart by asking InfoOf again.
  const TypeInfo* t = InfoOf(type);
  return t ? this->*(t->field) : 0;
}

int MissionData::counterValue() const { return MissionCounter::ValueOfType(type); }

// May go above 1, since the counter keeps rising past the target: 7 of 5 gives 1.4. Callers
// therefore compare with "< 1". An unknown type stays at 0 and is not finished by counting.
float MissionData::progress() const {
  int t = target();
  if (!InfoOf(type)) return 0;
  // A target of 0 is met at once rather than dividing by zero.
  return t <= 0 ? 1.0f : float(counterValue()) / float(t);
}

void MissionData::Load() {
  if (loaded) return;
  Load(JsonTable::Load("MissionData.json"));
}

// Builds a separate map and swaps it in at the end, so an exception halfway leaves the previous
// table and the loaded flag as they were.
void MissionData::Load(const JsonTable& table) {
  std::map<int, MissionData> dict;
  table.ForEach([&](const TableRecord& r) {
    MissionData m;
    m.id = r.Int("id");
    m.type = r.Int("type");
    // A mission of an unknown type is still stored with its reward, but with an empty text and no
    // target.
    if (const TypeInfo* t = InfoOf(m.type)) {
      m.*(t->field) = r.Int(t->targetKey);
      m.info = Format(t->format, m.*(t->field));
    }
    const Json& reward = r.Get("reward");
    // Both amounts must be written out, even when one of them is zero.
    if (!reward.is_object() || !reward.contains("coin")) r.Fail("reward", "needs \"coin\" and \"diamon\"");
    if (!reward.contains("diamon")) r.Fail("reward", "needs \"coin\" and \"diamon\"");
    m.coin = JsonInt(reward["coin"]);
    m.diamon = JsonInt(reward["diamon"]);
    if (dict.count(m.id)) r.Fail("id", "mission id " + std::to_string(m.id) + " appears twice");
    dict[m.id] = m;
  });
  missionDictionary = std::move(dict);
  loaded = true;
}

// The reference points into missionDictionary and holds until a table is loaded again.
const MissionData& MissionData::Get(int id, const std::string& where) {
  auto it = missionDictionary.find(id);
  if (it == missionDictionary.end())
    throw DataError("MissionData.json", "", 0, 0, "no mission with id " + std::to_string(id) + " (asked for by " + where + ")");
  return it->second;
}

// --- libraries ------------------------------------------------------------------------------------

int MissionList::Pick(int r) const {
  // With weights 10, 0 and 30 the running sums are 10, 10 and 40: r = 9 picks the first id, r = 10
  // the third, and the zero weight is never picked.
  for (size_t i = 0; i < missionWeight.size(); ++i)
    if (missionWeight[i] > r) return missionId[i];
  // Reached when r is not below the last sum, or when the list is empty, which gives 0.
  return missionId.empty() ? 0 : missionId.back();
}

void MissionLibrary::Load() {
  if (loaded) return;
  Load(JsonTable::Load("MissionLibrary.json"));
}

void MissionLibrary::Load(const JsonTable& table) {
  std::map<int, MissionLibrary> libs;
  std::optional<MissionLibrary> first;
  table.ForEach([&](const TableRecord& r) {
    MissionLibrary lib;
    lib.beginLevel = r.Int("beginLevel");
    const Json& lists = r.Get("missionLibrary");
    // ReFreshMission takes list i for slot i + 1, so fewer than three would leave a slot without a
    // source. Further lists are checked and kept, but the refresh does not draw from them.
    if (!lists.is_array() || lists.size() < 3) r.Fail("missionLibrary", "must be an array of three mission lists");
    // Paths below a key go whole into the error (TableRecord::Fail takes one key).
    auto fail = [&](const std::string& path, const std::string& msg) {
      ThrowDataError(table.file(), table.text(), r.pointer() + "/" + path, msg);
    };
    for (size_t i = 0; i < lists.size(); ++i) {
      const std::string at = "missionLibrary/" + std::to_string(i);
      const Json& l = lists[i];
      if (!l.is_object() || !l.contains("missionID") || !l.contains("missionWeight"))
        fail(at, "a mission list needs \"missionID\" and \"missionWeight\"");
      const Json &ids = l["missionID"], &ws = l["missionWeight"];
      if (!ids.is_array() || !ws.is_array() || ids.size() != ws.size())
        fail(at, "\"missionID\" and \"missionWeight\" must be arrays of one length");
      MissionList list;
      for (size_t k = 0; k < ids.size(); ++k) {
        int id = JsonInt(ids[k]);
        // The ids can be checked only once the mission table is there; loaded the other way round,
        // a wrong id would surface first in MissionData::Get during a refresh.
        if (MissionData::loaded && !MissionData::missionDictionary.count(id))
          fail(at + "/missionID/" + std::to_string(k), "mission " + std::to_string(id) + " is not in MissionData.json");
        // A negative weight counts as 0, which keeps the running sums from falling; Pick relies on
        // that.
        list.totalWeight += std::max(0, JsonInt(ws[k]));
        list.missionId.push_back(id);
        list.missionWeight.push_back(list.totalWeight);
      }
      // A total of 0 would leave the draw in ReFreshMission with an empty range.
      if (list.totalWeight <= 0) fail(at + "/missionWeight", "the weights add up to nothing");
      lib.mission.push_back(std::move(list));
    }
    // A negative level marks the first-day library and stays out of the map. If several rows share
    // a level, or several are negative, the last one wins.
    if (lib.beginLevel < 0) first = lib;
    else libs[lib.beginLevel] = std::move(lib);
  });
  if (!first) ThrowDataError(table.file(), table.text(), "", "no first-day library (a negative \"beginLevel\")");
  // Negative levels never enter the map, so this guarantees an entry at 0, and ForLevel finds a
  // library for any track id from 0 up.
  if (!libs.count(0) && (libs.empty() || libs.begin()->first > 0))
    ThrowDataError(table.file(), table.text(), "", "no library with \"beginLevel\" 0");
  missionLibrary = std::move(libs);
  firstDayLibrary = std::move(first);
  loaded = true;
}

const MissionLibrary& MissionLibrary::ForLevel(int level) {
  // upper_bound finds the first library beyond the level, and the one before it applies. With
  // libraries at 0, 10 and 25, level 12 lands on 25 and steps back to 10.
  auto it = missionLibrary.upper_bound(level);
  if (it == missionLibrary.begin())
    throw DataError("MissionLibrary.json", "", 0, 0, "no library for track " + std::to_string(level));
  return std::prev(it)->second;
}

// --- counters -------------------------------------------------------------------------------------

int MissionCounter::Read(const char* key) { return Prefs::HasKey(key) ? Prefs::GetIntInRange(key, 0, INT32_MAX, 0) : 0; }

void MissionCounter::Write(const char* key, int type, int value) {
  // The manager is told before the new value is stored, so Read still gives the old one. Wins are
  // reported even outside the running race update; other types are then stored without notice.
  MissionManager* m = MissionManager::Instance;
  if (m && (GameManager::isGameCompUpdate() || type == MissionData::Type_WinGame))
    m->WhenCounterChangeValue(type, Read(key));
  Prefs::SetInt(key, value);
}

int MissionCounter::ValueOfType(int type) {
  switch (type) {
    case MissionData::Type_OnceJump: return jumpCount();
    case MissionData::Type_DoubleJump: return doubleJumpCount();
    case MissionData::Type_TripleJump: return tripleJumpCount();
    case MissionData::Type_PassCar: return passOtherCar();
    case MissionData::Type_JumpFromSlope: return jumpFromSlope();
    case MissionData::Type_JumpFromPlatform: return jumpFromPlatform();
    case MissionData::Type_ArraiveGoal: return arriveGoal();
    case MissionData::Type_WinGame: return winGame();
    case MissionData::Type_GetLuckyBox: return getLuckyBox();
    case MissionData::Type_GetCoinOnJumping: return getCoinJumping();
    case MissionData::Type_GetCoinOnPickUp: return pickUpCoin();
    case MissionData::Type_GetCoinWhenGaiming: return getCoinGaming();
    default: return 0;
  }
}

// A higher flip also counts for the lower kinds. Three flips in a row, reported as 1, 2 and 3, add
// 3 to the jumps, 2 to the doubles and 1 to the triples.
void MissionCounter::OnFlip(int afterStuntJump) {
  SetJumpCount(jumpCount() + 1);
  if (afterStuntJump >= 2) SetDoubleJumpCount(doubleJumpCount() + 1);
  if (afterStuntJump >= 3) SetTripleJumpCount(tripleJumpCount() + 1);
}

void MissionCounter::ClearAll() {
  // These names must match the ones TR_MISSION_COUNTER turns into keys, or a counter would carry
  // over into the next missions. Writing to Prefs directly bypasses Write, so the reset does not
  // mark any slot as changed.
  for (const char* k : {"jumpCount", "doubleJumpCount", "tripleJumpCount", "passOtherCar", "jumpFromSlope",
                        "jumpFromPlatform", "arriveGoal", "winGame", "getLuckyBox", "getCoinJumping", "pickUpCoin",
                        "getCoinGaming"})
    Prefs::SetInt(k, 0);
}

// --- manager --------------------------------------------------------------------------------------

void MissionManager::Awake() {
  // Must come before the libraries, whose id check is skipped while the mission table is not
  // loaded.
  MissionData::Load();
  MissionLibrary::Load();
}

void MissionManager::Start() {
  // Catches a day that changed while the game was closed, as well as a first run or an incomplete
  // save.
  if (NeedRefresh()) ReFreshMission();
  ShowOnPanel();
}

MissionPanel* MissionManager::Panel() const {
  // The panel set in the scene wins. Otherwise the result is null when there is no UIManager or
  // its panel is of another class, so callers must check it.
  if (panel) return panel;
  return UIManager::Instance ? dynamic_cast<MissionPanel*>(UIManager::GetPanel("MissionPanel")) : nullptr;
}

void MissionManager::ShowOnPanel() const {
  MissionPanel* p = Panel();
  if (!p) return;
  auto ms = missions();
  for (size_t i = 0; i < ms.size(); ++i) p->SetMission(int(i), *ms[i]);
  p->SetProcess();
}

void MissionManager::Update() {
  // Missions are not exchanged under a running race. The stored day is then looked at only in the
  // hour after local midnight; at other hours this returns early.
  if (!GameManager::isOutOfGame) return;
  if (EconomyClock::LocalHour(EconomyClock::Now()) != 0) return;
  if (NeedRefresh()) ReFreshMission();
}

// Stops at the first slot without a valid mission, so entry i is always slot i + 1. A gap in slot
// 1 hides slots 2 and 3 as well.
std::vector<const MissionData*> MissionManager::missions() const {
  std::vector<const MissionData*> out;
  for (int slot = 1; slot <= 3; ++slot) {
    const MissionData* m = MissionInSlot(slot);
    if (!m) break;
    out.push_back(m);
  }
  return out;
}

const MissionData* MissionManager::MissionInSlot(int slot) const {
  const std::string& key = SlotKey(kSlotKey, slot);
  if (!Prefs::HasKey(key)) return nullptr;
  // The key exists, but its id may be missing from the current table. Returning null shortens
  // missions(), which makes NeedRefresh ask for a new draw.
  auto it = MissionData::missionDictionary.find(Prefs::GetInt(key));
  if (it == MissionData::missionDictionary.end()) {
    // A damaged or outdated save: the missions are drawn again rather than stopping the game.
    log::Warn("stored mission {} of slot {} is not in MissionData.json; the missions will be drawn again",
              Prefs::GetInt(key), slot);
    return nullptr;
  }
  return &it->second;
}

// A refresh stores -1 and a completion stores 1; a missing key reads as not done.
bool MissionManager::SlotDone(int slot) { return Prefs::GetInt(SlotKey(kStatusKey, slot), -1) > 0; }

std::array<bool, 3> MissionManager::missionStatus() const { return {SlotDone(1), SlotDone(2), SlotDone(3)}; }

std::string MissionManager::refreshDay() { return Prefs::GetString(kRefreshDayKey); }
void MissionManager::SetRefreshDay(const std::string& text) { Prefs::SetString(kRefreshDayKey, text); }

DateTime MissionManager::RefreshDate() {
  // The earliest date compares below any real day, so a missing key also leads to a refresh.
  if (!Prefs::HasKey(kRefreshDayKey)) return GlobalUtil::MinDateTime();
  return EconomyClock::LocalDay(EconomyClock::ReadStored(kRefreshDayKey, refreshDay(), GlobalUtil::MinDateTime()));
}

std::string MissionManager::deltaRefreshTime() const {
  // Counts down to 24 hours after the start of the refresh day: missions drawn at 15:00 run out at
  // the next midnight, not at 15:00 the next day.
  return GlobalUtil::DeltaTimeBetween(EconomyClock::Now(), RefreshDate() + std::chrono::hours(24), "hh:mm:ss");
}

bool MissionManager::NeedRefresh() const {
  // Covers a first run and a stored id that is no longer in the table, whatever the stored day
  // says.
  if (missions().size() < 3) return true;
  return RefreshDate() < EconomyClock::LocalDay(EconomyClock::Now());
}

void MissionManager::ReFreshMission() {
  // A completion still owed is paid for the mission it was, before that mission leaves its slot.
  for (int i = 0; i < 3; ++i) GiveReward(i);
  // The marks belong to the missions being replaced: a slot's new mission starts unpaid, so that
  // finishing it with a video after the refresh pays it.
  finishToGiveReward = {};
  rewardPaid = {};
  hasMissionValueHasChange = {};
  // Must be read before SetRefreshDay below, which would make every refresh look like a later one.
  const bool never = RefreshDate() == GlobalUtil::MinDateTime();
  const MissionLibrary& lib = never ? *MissionLibrary::firstDayLibrary : MissionLibrary::ForLevel(FieldManager::racingTrackId());
  std::array<int, 3> ids{};
  for (int i = 0; i < 3; ++i) {
    const MissionList& list = lib.mission[size_t(i)];
    // The three ids are drawn before anything is stored, so a DataError from Get leaves the old
    // missions in their slots. Nothing keeps two slots from drawing the same mission when their
    // lists share an id.
    ids[size_t(i)] = MissionData::Get(list.Pick(Random::Range(0, list.totalWeight)), "MissionLibrary.json").id;
  }
  for (int i = 0; i < 3; ++i) {
    GameLogManager::LogWithXAL("GetMission", {"position_x_l"}, std::vector<int>{ids[size_t(i)]});
    Prefs::SetInt(SlotKey(kStatusKey, i + 1), -1);
  }
  DateTime now = EconomyClock::Now();
  SetRefreshDay(GlobalUtil::DateText(now));
  for (int i = 0; i < 3; ++i) Prefs::SetInt(SlotKey(kSlotKey, i + 1), ids[size_t(i)]);
  log::Debug("Mission Refresh At : {}", GlobalUtil::DateTimeText(now));
  // Progress compares the whole counter with the target, so new missions must start from zero.
  // This comes before ShowOnPanel so that the panel does not show the old counts.
  MissionCounter::ClearAll();
  ShowOnPanel();
}

void MissionManager::OnGameStart() {
  auto ms = missions();
  // The marks cover a single race. missionType keeps the types the race began with, and 0 stands
  // for a slot without a mission.
  for (size_t i = 0; i < 3; ++i) {
    hasMissionValueHasChange[i] = false;
    finishToGiveReward[i] = false;
    rewardPaid[i] = false;
    missionType[i] = i < ms.size() ? ms[i]->type : 0;
  }
  ShowOnPanel();
}

void MissionManager::WhenCounterChangeValue(int type, int valueBefore) {
  // Slot by slot, as missions() reads them, without building the list on every count.
  for (size_t i = 0; i < 3; ++i) {
    const MissionData* m = MissionInSlot(int(i) + 1);
    if (!m) break;
    if (m->type != type || SlotDone(int(i) + 1)) continue;
    int t = m->target();
    // Uses the value before the write, so the step that reaches the target still counts as a
    // change and later ones do not. With a target of 5, going from 4 to 5 starts at 0.8 and marks
    // the slot; going from 5 to 6 starts at 1 and does not.
    float before = t <= 0 ? 1.0f : float(valueBefore) / float(t);
    if (before < 1) hasMissionValueHasChange[i] = true;
  }
}

void MissionManager::CheckFinishMission() {
  auto ms = missions();
  for (size_t i = 0; i < ms.size(); ++i) {
    int slot = int(i) + 1;
    // Skipping done slots keeps a mission from being counted in the statistics and logged again
    // after each later race.
    if (SlotDone(slot) || ms[i]->progress() < 1) continue;
    Prefs::SetInt(SlotKey(kStatusKey, slot), 1);
    // Only marks the reward as owed; the coins or diamonds go out when GiveReward is called for
    // this index.
    finishToGiveReward[i] = true;
    CurrencyManager::stats.missionsCompleted++;
    CurrencyManager::stats.missionsCompletedByType[ms[i]->type]++;
    GameLogManager::LogWithXAL("FinishMission", {"position_x_l"}, std::vector<int>{ms[i]->id});
  }
}

float MissionManager::GetMissionProcess(int slot, int& now, int& total) const {
  auto ms = missions();
  now = total = 0;
  if (slot < 1 || slot > int(ms.size())) return 0;
  const MissionData& m = *ms[size_t(slot - 1)];
  total = m.target();
  // A mission finished by a video may have a counter short of its target, so a done slot reports
  // the full target instead of the counter.
  if (SlotDone(slot)) {
    now = total;
    return 1;
  }
  now = m.counterValue();
  return m.progress();
}

void MissionManager::GiveReward(int i) {
  // Takes an index from 0 to 2, not a slot number. Pays only a completion that was marked and not
  // yet paid, so repeated calls do no harm.
  if (i < 0 || i > 2 || !finishToGiveReward[size_t(i)] || rewardPaid[size_t(i)]) return;
  auto ms = missions();
  CurrencyManager* c = CurrencyManager::Instance;
  // Leaves before rewardPaid is set, so the reward stays owed and a later call can still pay it.
  if (size_t(i) >= ms.size() || !c) return;
  // Set before the currency calls, so that a call coming back here from them cannot pay twice.
  rewardPaid[size_t(i)] = true;
  const MissionData& m = *ms[size_t(i)];
  if (m.coin > 0 && m.diamon > 0) c->OnAddDiamonAndCoint(m.coin, m.diamon);
  else if (m.coin > 0) c->OnAddCurrency(CurrencyType::coin, m.coin);
  else if (m.diamon > 0) c->OnAddCurrency(CurrencyType::diamon, m.diamon);
  AudioManager::PlaySound("GetCoin");
}

void MissionManager::FinishMissionWithAD(int slot, std::function<void()> show, std::function<void()> after) {
  auto ms = missions();
  if (slot < 1 || slot > int(ms.size())) return;
  int id = ms[size_t(slot - 1)]->id;
  // The video may end after this component is gone; the callback then finds null and skips the
  // reward and `after`.
  Weak<MissionManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      "Revive_MissionSkip_open",
      [id, show] {
        GameLogManager::LogWithXAL("Revive_MissionSkip_open", {"selection_position_l"}, std::vector<int>{id});
        if (show) show();
      },
      nullptr, [] { GameADManager::LoadRewardAd(); },
      [self, slot, after] {
        MissionManager* m = self.get();
        if (!m) return;
        Prefs::SetInt(SlotKey(kStatusKey, slot), 1);
        if (MissionPanel* p = m->Panel()) p->SetProcess();
        GameLogManager::LogWithXAL("Revive_MissionSkip_finish");
        // GiveReward pays nothing without this mark, which otherwise comes from
        // CheckFinishMission.
        m->finishToGiveReward[size_t(slot - 1)] = true;
        m->GiveReward(slot - 1);
        GameADManager::LoadRewardAd();
        if (after) after();
      });
}

void MissionManager::RefreshMissionWithAD(std::function<void()> show, std::function<void()> after) {
  Weak<MissionManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      "Revive_MissionRefresh_open",
      [self, show] {
        MissionManager* m = self.get();
        if (!m) return;
        std::string ids;
        auto ms = m->missions();
        for (size_t i = 0; i < ms.size(); ++i) {
          int now = 0, total = 0;
          // Goes through GetMissionProcess rather than progress(), so a mission finished by a
          // video is logged as 1. Mission 12 at half its target becomes "12_0.5".
          float p = m->GetMissionProcess(int(i) + 1, now, total);
          char buf[64];
          std::snprintf(buf, sizeof buf, "%d_%g", ms[i]->id, double(p));
          ids += buf;
        }
        GameLogManager::LogWithXAL("Revive_MissionRefresh_open", {"id_s"}, std::vector<std::string>{ids});
        if (show) show();
      },
      nullptr, [] { GameADManager::LoadRewardAd(); },
      [self, after] {
        MissionManager* m = self.get();
        if (!m) return;
        // Draws again whatever the stored day is, pays a completion still owed, and stores the
        // current time as the new refresh day.
        m->ReFreshMission();
        GameLogManager::LogWithXAL("Revive_MissionRefresh_finish");
        if (after) after();
        GameADManager::LoadRewardAd();
      });
}

bool MissionManager::ALLMissionHasPass() const { return SlotDone(1) && SlotDone(2) && SlotDone(3); }

bool MissionManager::LastMissionHasPass(int i) const {
  // Asks whether the first i slots are done: 2 checks slots 1 and 2, 0 is true at once, and
  // anything above 3 checks the three there are.
  for (int k = 0; k < i && k < 3; ++k)
    if (!SlotDone(k + 1)) return false;
  return true;
}

void MissionManager::ListenToRace(RaceEvents& ev) {
  // A second manager must not subscribe, or each flip, jump and goal would count twice.
  if (Instance != this) return;
  ev.On<race::Started>(Listener::Missions, this, [this](const race::Started&) { OnGameStart(); });
  // The goal is counted here and not on Ended, because CheckFinishMission runs there and sees only
  // what the counters already hold.
  ev.On<race::EndPending>(Listener::Missions, this, [](const race::EndPending& e) {
    if (e.clear) MissionCounter::SetArriveGoal(MissionCounter::arriveGoal() + 1);
  });
  ev.On<race::Ended>(Listener::Missions, this, [this](const race::Ended&) { OnGameEnd(); });
  ev.On<race::FlipCounted>(Listener::Missions, this, [](const race::FlipCounted& e) { MissionCounter::OnFlip(e.flips); });
  ev.On<race::JumpCounted>(Listener::Missions, this, [](const race::JumpCounted& e) {
    if (e.kind == race::JumpCounted::FromSlope)
      MissionCounter::SetJumpFromSlope(MissionCounter::jumpFromSlope() + 1);
    else
      MissionCounter::SetJumpFromPlatform(MissionCounter::jumpFromPlatform() + 1);
  });
}

}  // namespace tr
