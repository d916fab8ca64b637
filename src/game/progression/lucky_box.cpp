/*
 * Loads the box table, animates the box and decides at race start whether one goes on the track.
 * LuckyBoxManager::Awake loads the table, and CreateLuckyBox copies one entry into gameBoxData,
 * which both reward paths then pay from. A race without a box raises the stored probability, and
 * placing one puts it back to the base. hasCreate carries a box the player did not get near into
 * the next race, while rewardPaid limits the payout to one per race.
 */
#include "game/progression/lucky_box.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/storage/prefs.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/progression/currency_manager.h"
#include "game/progression/mission.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/track/field_manager.h"
#include "game/vehicles/lucky_car_comp.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"

#include <algorithm>
#include <cmath>

namespace tr {

std::vector<LuckyBoxData> LuckyBoxData::luckyBoxDatasList;
LuckyBoxData LuckyBoxData::firstLuckyBox;

// --- table ----------------------------------------------------------------------------------------

void LuckyBoxData::Load() {
  if (loaded) return;
  Load(JsonTable::Load("LuckyBoxData.json"));
}

void LuckyBoxData::Load(const JsonTable& table) {
  // Entries are gathered locally and replace the static list after the final check, so an empty
  // table throws before the old data is touched.
  std::vector<LuckyBoxData> list;
  std::optional<LuckyBoxData> first;
  table.ForEach([&](const TableRecord& r) {
    LuckyBoxData d;
    d.id = r.Int("id");
    d.type = r.Int("type");
    d.count = r.Int("count");
    d.weight = r.Int("weight");
    d.appearPart = r.Int("appearPart");
    const Json& range = r.Get("range");
    if (!range.is_array() || range.size() != 2) r.Fail("range", "must be two track ids [from, to)");
    d.range = {JsonInt(range[0]), JsonInt(range[1])};
    // Ids below 1 mark the entry for a player's first box, which is kept out of the weighted list.
    // If several exist, the last one read wins.
    if (d.id < 1) first = d;
    else list.push_back(d);
  });
  if (!first && list.empty()) ThrowDataError(table.file(), table.text(), "", "the lucky box table has no entries");
  luckyBoxDatasList = std::move(list);
  // Without such an entry the first ordinary one serves; the check above guarantees that the list
  // is not empty in that case.
  firstLuckyBox = first ? *first : luckyBoxDatasList.front();
  loaded = true;
}

// --- markers and animation ------------------------------------------------------------------------

void LuckyBoxPoint::Awake() { gameObject()->SetActive(false); }
Vec3 LuckyBoxPoint::position() const { return transform()->position(); }

void LuckyBoxAni::Start() { Pose(); }

void LuckyBoxAni::Update() {
  if (!play) {
    idleTime_ += Time::deltaTime();
    Pose();
    return;
  }
  // The state test makes this run once per opening; without it normalizedTime would go back to 0
  // on every update.
  if (state != "open") {
    state = "open";
    normalizedTime = 0;
  }
  // Progress runs from 0 to 1 over openSeconds: at 2 seconds, a frame of 0.02 adds 0.01. The floor
  // of 0.01 prevents a division by zero, and Pose clamps whatever passes 1.
  normalizedTime += Time::deltaTime() / std::max(openSeconds, 0.01f);
  Pose();
}

// The pose is worked out from the state and the two times rather than from the previous pose, so
// calling this again without a time change gives the same picture.
void LuckyBoxAni::Pose() {
  const float t = std::clamp(normalizedTime, 0.0f, 1.0f);
  const bool open = state == "open";
  if (box) {
    // Idle: a slow rock that invites a tap. Opening: a shake that grows, then a squash as it bursts.
    float roll = open ? (t < 0.45f ? std::sin(t * 70.0f) * 9.0f * (t / 0.45f) : 0.0f)
                      : std::sin(idleTime_ * 3.0f) * 4.0f;
    // The shake's reach grows with t: at 0.225 it is 4.5 degrees, half of the full 9. From 0.45 on
    // the box stands straight.
    box->SetLocalEulerAngles(Vec3(0, 0, roll));
    // The squash starts and ends at 1, so there is no jump, and is lowest at t = 0.525 with 0.88.
    // The width is its inverse, about 1.14, which keeps the area the same.
    float squash = open && t >= 0.45f && t < 0.6f ? 1 - 0.12f * std::sin((t - 0.45f) / 0.15f * 3.14159f) : 1.0f;
    box->SetLocalScale(Vec3(1.0f / squash, squash, 1));
  }
  // The lid's rest pose is read once the panel is shown (and so laid out).
  if (lid && !restTaken_ && lid->gameObject()->activeInHierarchy()) {
    lidRest_ = lid->localPosition();
    restTaken_ = true;
  }
  if (lid && restTaken_) {
    float k = open ? std::clamp((t - 0.45f) / 0.4f, 0.0f, 1.0f) : 0.0f;
    // The lid flies left along an arc: its height peaks at 112.5 when k is 0.75 and ends at 100,
    // with the lid 300 to the side. Adding to the rest position keeps the offsets from piling up
    // over frames.
    lid->SetLocalPosition(lidRest_ + Vec3(-300.0f * k, 300.0f * k - 200.0f * k * k, 0));
    lid->SetLocalEulerAngles(Vec3(0, 0, 50.0f * k));
  }
  if (glow) {
    float k = open ? std::clamp((t - 0.5f) / 0.5f, 0.0f, 1.0f) : 0.0f;
    // The glow stays switched off until t passes 0.5, then grows from 0.3 to 1.2.
    glow->gameObject()->SetActive(k > 0);
    glow->SetLocalScale(Vec3(0.3f + 0.9f * k));
    glow->SetLocalEulerAngles(Vec3(0, 0, 60.0f * t));
  }
}

// --- manager --------------------------------------------------------------------------------------

int LuckyBoxManager::probability() const {
  // The scene's baseProbability applies until a race has stored a value.
  return Prefs::HasKey(kProbabilityKey) ? Prefs::GetIntInRange(kProbabilityKey, 0, 100, baseProbability) : baseProbability;
}
void LuckyBoxManager::SetProbability(int v) { Prefs::SetInt(kProbabilityKey, std::min(v, 100)); }
bool LuckyBoxManager::hasPickLuckyBox() { return Prefs::GetInt(kHasPickKey, 0) > 0; }
void LuckyBoxManager::SetHasPickLuckyBox(bool v) { Prefs::SetInt(kHasPickKey, v ? 1 : 0); }

void LuckyBoxManager::Awake() { LuckyBoxData::Load(); }

// Entries whose object is gone are left out. The order of PartList is kept, since CreateLuckyBox
// counts from its end.
std::vector<GameObject*> LuckyBoxManager::Parts() const {
  std::vector<GameObject*> out;
  if (FieldManager* f = FieldManager::Instance)
    for (auto& w : f->PartList)
      if (GameObject* g = w.get()) out.push_back(g);
  return out;
}

int LuckyBoxManager::LuckyBonus() const {
  if (Player::Instance && Player::Instance->car)
    if (auto* l = Player::Instance->car->gameObject()->GetComponentInChildren<LuckyCarComp>(true)) return l->probability;
  return 0;
}

void LuckyBoxManager::OnGameStart() {
  hasPick = false;
  rewardPaid = false;
  // No draw is needed while an earlier box is still pending or while playGameTimes is below 2.
  bool place = hasCreate || GameManager::playGameTimes() < 2;
  if (!place) {
    int r = Random::Range(0, 100);
    // The car's bonus raises this draw but is not stored. A probability of 30 and a bonus of 10
    // give 40, so draws of 0 to 39 place a box.
    int threshold = probability() + LuckyBonus();
    log::Debug("###IsCreateLuckyBox:{}/{}", r, threshold);
    place = r < threshold;
  }
  if (place) {
    CreateLuckyBox();
    SetProbability(baseProbability);
  } else {
    // Misses add up: with a base of 20 and a step of 10, two in a row leave 40 for the next race.
    SetProbability(probability() + probabilityAdd);
  }
}

void LuckyBoxManager::CreateLuckyBox() {
  // Coins (1) and diamonds (2) are equally likely, whatever the weights; those count just among
  // entries of the drawn type.
  int type = Random::Range(0, 2) + 1;
  const LuckyBoxData* entry = nullptr;
  // Until a reward has been paid once, the fixed first entry is used and the drawn type has no
  // effect.
  if (!hasPickLuckyBox()) {
    entry = &LuckyBoxData::firstLuckyBox;
  } else {
    int level = FieldManager::racingTrackId();
    std::vector<const LuckyBoxData*> cands;
    std::vector<int> weights;
    for (const LuckyBoxData& d : LuckyBoxData::luckyBoxDatasList)
      if (d.inRange(level) && d.type == type) {
        cands.push_back(&d);
        weights.push_back(d.weight);
      }
    // Both lists are filled in step, so the index drawn from the weights also fits cands. A
    // negative index means there was nothing to draw.
    int i = GlobalUtil::RandomWithWeight(weights);
    if (i < 0)
      throw DataError(paths::Assets() + "/data/LuckyBoxData.json", "", 0, 0,
                      "no entry of type " + std::to_string(type) + " with a weight above 0 for track " +
                          std::to_string(level));
    entry = cands[size_t(i)];
  }
  // This is a copy because GetRewardWithAD changes the count, which must not reach the shared
  // table.
  gameBoxData = *entry;

  std::vector<GameObject*> parts = Parts();
  int n = int(parts.size());
  std::vector<LuckyBoxPoint*> points;
  // Searches the last appearPart + 1 parts: with 6 parts and appearPart 2, those at 3, 4 and 5.
  // The max keeps the start at 0 when there are fewer parts.
  for (int i = std::max(n - gameBoxData.appearPart - 1, 0); i < n; ++i)
    for (LuckyBoxPoint* p : parts[size_t(i)]->GetComponentsInChildren<LuckyBoxPoint>(true)) points.push_back(p);
  if (!points.empty()) {
    size_t pick = size_t(Random::Range(0, int(points.size())));
    LuckyBoxPoint* chosen = points[pick];
    // The markers that were not chosen are destroyed, so they cannot be picked by a later search.
    for (size_t i = 0; i < points.size(); ++i)
      if (i != pick) scene()->Destroy(points[i]->gameObject());
    // Markers switch themselves off in Awake, so the box is hung from the marker's parent where
    // there is one.
    Transform* parent = chosen->transform()->parent() ? chosen->transform()->parent() : chosen->transform();
    if (!luckyBoxPrefab.empty())
      box = Templates::Instantiate(*scene(), luckyBoxPrefab.path, BoxPosition(*chosen), Quat(1, 0, 0, 0), parent);
  }
  hasCreate = true;
}

Vec3 LuckyBoxManager::BoxPosition(const LuckyBoxPoint& marker) {
  Vec3 at = marker.position();
  // The marker decides the place along and across the track; its height is replaced by 1.
  return {at.x, 1, at.z};
}

void LuckyBoxManager::Update() {
  if (!GameManager::isGameCompUpdate()) return;
  GameObject* b = box.get();
  Vec3 player{0};
  if (!b || !Player::CarPosition(player)) return;
  // Once the box is less than 50 ahead, it no longer counts as pending: with the player at 100, a
  // box at 149 clears the flag and one at 150 does not. A race that ends sooner gives the next one
  // a box without a draw.
  if (b->transform()->position().z < player.z + 50) hasCreate = false;
}

void LuckyBoxManager::OnPickLuckyBox() {
  // Picking just marks the box; the payout waits for GetReward or the video.
  hasPick = true;
  MissionCounter::SetGetLuckyBox(MissionCounter::getLuckyBox() + 1);
}

bool LuckyBoxManager::GetRewardStatus(int& type, int& count) const {
  // Both outputs are filled even when nothing was picked, so the caller must go by the returned
  // flag.
  type = gameBoxData.type;
  count = gameBoxData.count;
  return hasPick;
}

int LuckyBoxManager::GetADRewardStatus() const {
  if (!GameADManager::IsRewardAdReady()) return -1;
  return gameBoxData.type < 2 ? 1 : 2;
}

void LuckyBoxManager::GetReward() {
  if (rewardPaid) return;
  // Set before paying, so a second call in the same race, plain or after a video, does nothing.
  rewardPaid = true;
  // From now on CreateLuckyBox draws from the weighted list instead of using the first entry.
  SetHasPickLuckyBox(true);
  GameLogManager::LogWithXAL("BoxReward", {"position_x_l"}, std::vector<int>{gameBoxData.id});
  CurrencyManager::stats.luckyBoxesCollected++;
  CurrencyManager* c = CurrencyManager::Instance;
  if (!c) return;
  if (gameBoxData.type == 1) c->OnAddCurrency(CurrencyType::coin, gameBoxData.count);
  else if (gameBoxData.type == 2) c->OnAddCurrency(CurrencyType::diamon, gameBoxData.count);
}

bool LuckyBoxManager::GetRewardWithAD(std::function<void()> begin, std::function<void()> afterAD) {
  log::Debug("-------- GetRewardWithAD : type:{}, count:{}", gameBoxData.type, gameBoxData.count);
  const int type = gameBoxData.type;
  Weak<LuckyBoxManager> self(this);
  return GameADManager::ShowRewardAdWithListener(
      type == 1 ? "Revive_BoxGold_open" : "Revive_BoxGems_open",
      [begin, type] {
        if (begin) begin();
        if (type == 2) GameLogManager::LogWithXAL("Revive_BoxGems_open");
        else if (type == 1) GameLogManager::LogWithXAL("Revive_BoxGold_open");
      },
      nullptr, [] { GameADManager::LoadRewardAd(); },
      [self, afterAD] {
        LuckyBoxManager* m = self.get();
        if (!m) return;
        // The bonus goes into this race's entry before GetReward pays it: 100 coins with a
        // multiple of 3 become 300, while 5 diamonds with an extra 10 become 15.
        if (m->gameBoxData.type == 2) m->gameBoxData.count += m->ADDiamonCount;
        else if (m->gameBoxData.type == 1) m->gameBoxData.count *= m->ADCoinMultiple;
        m->GetReward();
        if (afterAD) afterAD();
        GameLogManager::LogWithXAL("Revive_Box_finish");
        GameADManager::LoadRewardAd();
      });
}

void LuckyBoxManager::ListenToRace(RaceEvents& ev) {
  // Just the current Instance listens, so one race start does not make two draws or place two
  // boxes.
  if (Instance != this) return;
  ev.On<race::Started>(Listener::LuckyBoxes, this, [this](const race::Started&) { OnGameStart(); });
  ev.On<race::LuckyBoxPicked>(Listener::LuckyBoxes, this, [this](const race::LuckyBoxPicked&) { OnPickLuckyBox(); });
}

}  // namespace tr
