/*
 * Creates and removes the cars of a race and handles choosing, buying and trying vehicles. Race
 * events drive it: the grid is filled when a race is prepared, a trial stops when it has ended,
 * and the cars' common parent is destroyed when it is over. Each car passes through
 * _CreateVehicles, which puts a template under that parent and sets its handling from the table;
 * the player and opponent versions then add their own components. Prices, videos and ownership
 * live in VehiclesData's records, which the purchase methods change and save. Opponents and finish
 * cars are made one per frame by coroutines.
 */
#include "game/vehicles/vehicles_manager.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/drawable.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/prefab.h"
#include "game/ai/ai.h"
#include "game/ai/ranking_manager.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/shared/global_value.h"
#include "game/media/audio_manager.h"
#include "game/progression/currency_manager.h"
#include "game/promo/picture_file.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/track/field_manager.h"
#include "game/track/render_hide_manager.h"
#include "game/track/start_point.h"
#include "game/ui/carage_panel.h"
#include "game/ui/ui_manager.h"
#include "game/tutorial/guide_ai.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/vehicles/lucky_car_comp.h"
#include "game/vehicles/magnet_comp.h"
#include "game/vehicles/player.h"
#include "game/vehicles/road_spot.h"
#include "game/vehicles/vehicles.h"
#include "game/ui/gaming_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tr {

namespace {

std::string PositionText(const Vec3& p) {
  char buf[96];
  snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

// A small square icon: a coloured disc with a lighter ring (only its size where nothing is drawn).
std::shared_ptr<const Image> DiscIcon(Color c) {
  auto img = std::make_shared<Image>();
  img->width = img->height = 64;
  if (!Drawable::drawing) return img;
  img->pixels.assign(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // 31.5 is the middle of pixels 0 to 63. Beyond 30 a pixel stays transparent (a corner is
      // about 44.5 away), above 25 it gets the lighter ring, and nearer in the plain colour.
      float d = std::hypot(x - 31.5f, y - 31.5f);
      if (d > 30) continue;
      Color k = d > 25 ? glm::mix(c, Color(1), 0.5f) : c;
      uint8_t* p = &img->pixels[size_t(y * 64 + x) * 4];
      p[0] = uint8_t(k.r * 255), p[1] = uint8_t(k.g * 255), p[2] = uint8_t(k.b * 255), p[3] = 255;
    }
  return img;
}

}  // namespace

// --- set-up ------------------------------------------------------------------------------------

int VehiclesManager::usingCar() const { return isTryingCar ? tryingId : GameManager::playerVehicles(); }

void VehiclesManager::Awake() {
  VehiclesData::LoadVehiclesData();
  VehiclesData::LoadVehiclesStatus();
  // GetSkillImg picks from these by position: bounce, magnetism, lucky.
  skillIconImg = {DiscIcon({0.95f, 0.55f, 0.15f, 1}), DiscIcon({0.25f, 0.45f, 0.95f, 1}),
                  DiscIcon({0.25f, 0.8f, 0.35f, 1})};
  if (VehiclesData::VehiclesDictionary)
    for (const auto& r : VehiclesData::VehiclesDictionary->InOrder()) {
      std::string error;
      // Where nothing is drawn the panels need the picture's size only.
      std::shared_ptr<const Image> pic = Drawable::drawing ? LoadPictureFile(PicturePath(r->id), &error)
                                                           : ReadPictureSize(PicturePath(r->id), &error);
      if (!pic) {
        // Drawn flat instead, so the shop still shows the car.
        log::Warn("vehicle {} has no picture ({}); drawing a side view", r->id, error);
        pic = DrawVehiclePicture(r->id);
      }
      // No entry is null, because DrawVehiclePicture returns an image even when the template
      // cannot be loaded.
      tryCarImg[r->id] = pic;
    }
}

void VehiclesManager::Start() { SetRadomCarToTry(); }

void VehiclesManager::SetRadomCarToTry() {
  // Owned vehicles leave the list first, so the pick is one the player does not own yet.
  VehiclesData::RemoveBuyCarFromTryList();
  const auto& list = VehiclesData::tryableVehicles;
  if (list.empty()) {
    // A negative id means no offer, and GetTryCarMsg answers null for it.
    canTryCarId = -2;
    return;
  }
  canTryCarId = list[size_t(Random::Range(0, int(list.size())))];
  log::Debug("---------This Time can try : {}", canTryCarId);
}

Transform* VehiclesManager::CarParent() {
  // Made on first use, and again after OnGameOver has cleared the handle.
  if (!carParent) carParent = scene()->CreateObject("CarParent", transform());
  return carParent->transform();
}

// --- start grid --------------------------------------------------------------------------------

VehiclesManager::StartPoints VehiclesManager::GetStartPoint() const {
  StartPoints out;
  std::vector<StartPoint*> marks;
  for (StartPoint* p : Require<FieldManager>().gameObject()->GetComponentsInChildren<StartPoint>(true)) {
    GameObject* parent = p->parent();
    if (parent && !parent->destroyed() && parent->name.find("StartZone") != std::string::npos) marks.push_back(p);
  }
  if (marks.empty()) return out;
  // Sorted front first. The rearmost mark is the player's and opponents fill from the front: marks
  // at z 30, 20 and 10 with one opponent put the player at 10 and the opponent at 30.
  std::stable_sort(marks.begin(), marks.end(),
                   [](StartPoint* a, StartPoint* b) { return a->position().z > b->position().z; });
  out.found = true;
  out.player = marks.back()->position();
  out.player.x = 0;
  const size_t others = marks.size() - 1;
  // Without the max, a negative count turned into size_t would be huge and every remaining mark
  // would be filled.
  const size_t n = std::min(others, size_t(std::max(0, FieldManager::startAICont())));
  for (size_t i = 0; i < n; ++i) out.opponents.push_back(marks[i]->position());
  return out;
}

void VehiclesManager::CreateVehlesBeforeGameStart() {
  CarParent();
  StartPoints s = GetStartPoint();
  CreateVehiclesAsPlayer(s.player);
  // Stops a grid still being filled by an earlier call, or both routines would add opponents.
  creatingStartCars.Stop();
  creatingStartCars = StartCoroutine(CreateStartOpponents(s.opponents));
}

// Takes the points by value so that they live in the coroutine's frame; the caller's StartPoints
// is gone by the time the later cars are made.
Routine VehiclesManager::CreateStartOpponents(std::vector<Vec3> points) {
  for (const Vec3& p : points) {
    Vehicles* v = CreateVehiclesAsRobot(p);
    Require<RankingManager>().AddCarIntoList(v);
    co_await NextFrame();
  }
  creatingStartCars.Reset();
}

// Throws when the template has no Vehicles component, so the result is not null. Adding a driver
// and a ranking entry is left to the callers.
Vehicles* VehiclesManager::_CreateVehicles(int id, const Vec3& position, bool isPlayer) {
  GameObject* go = Templates::Instantiate(*scene(), GlobalValue::VehiclesPrefabFolder + std::to_string(id), position,
                                          quat::Identity(), CarParent());
  Vehicles* v = go->GetComponent<Vehicles>();
  if (!v) {
    DestroyAtOnce(*scene(), go);
    throw DataError(GlobalValue::VehiclesPrefabFolder + std::to_string(id), "", 0, 0,
                    "vehicle template has no Vehicles component");
  }
  SetUpFromCatalogue(*v, id, isPlayer);
  return v;
}

// Replaces the template's handling with the table's. An id found neither in the catalogue nor in
// tableRecords leaves the template's values as they are.
void VehiclesManager::SetUpFromCatalogue(Vehicles& v, int id, bool isPlayer) {
  VehiclesData::LoadVehiclesData();
  VehiclesData::Ptr data = VehiclesData::GetDataById(id);
  if (!data) {
    // Opponent-only vehicles are not in the shop's catalogue but have their handling in the table.
    auto it = VehiclesData::tableRecords.find(id);
    if (it != VehiclesData::tableRecords.end()) data = it->second;
  }
  if (data) {
    v.motorTorque = data->motorTorque;
    v.normalMaxSpeed = data->normalMaxSpeed;
    v.stuntJumpRate = data->stuntJumpRate;
    v.mass = data->mass;
    v.stuntJumpAccelMax = data->stuntJumpAccelMax;
    v.jumpingRoateSpeelDownRate = data->jumpingRoateSpeelDownRate;
    // The magnet is the player's: an opponent's would take the player's coins.
    if (data->isMagnetism && isPlayer) v.gameObject()->AddComponent<MagnetComp>()->Init();
    if (data->isLucky) v.gameObject()->AddComponent<LuckyCarComp>()->probability = data->luckBoxProbability;
  }
}

// The Player component, the current player and the ranking entry are set before onPlayerCreated
// runs, so a listener finds the car complete. An earlier player car is not removed here;
// RebornPlayer and ReplacePlayerAtStart do that first.
Vehicles* VehiclesManager::CreateVehiclesAsPlayer(const Vec3& position) {
  Vehicles* v = _CreateVehicles(usingCar(), position, true);
  auto* p = v->gameObject()->AddComponent<Player>();
  Player::SetPlayer(p);
  p->car = v;
  Require<RankingManager>().AddCarIntoList(v);
  if (onPlayerCreated) onPlayerCreated(v);
  return v;
}

// Picks a random vehicle from the opponents' list, or vehicle 0 when that is empty. The caller
// adds the car to the ranking, as CreateStartOpponents does.
Vehicles* VehiclesManager::CreateVehiclesAsRobot(const Vec3& position) {
  const auto& ids = VehiclesData::robatVehicles;
  const int id = ids.empty() ? 0 : ids[size_t(Random::Range(0, int(ids.size())))];
  Vehicles* v = _CreateVehicles(id, position, false);
  // The tutorial's opponents follow its own script.
  if (!RookieGuideManager::isClear())
    v->gameObject()->AddComponent<GuideAI>();
  else if (driveOpponents)
    v->gameObject()->AddComponent<AI>();
  Require<RenderHideManager>().AddRenderHideCompTo(v->gameObject(), kOpponentDrawDistance);
  return v;
}

float VehiclesManager::GetInterval(const Vehicles& v) {
  if (!v.colliderForFloatingTest) return 4;
  Vec3 s = glm::abs(v.colliderForFloatingTest->size * v.colliderForFloatingTest->transform()->lossyScale());
  return std::max({s.x, s.y, s.z});
}

// Looks at the parent's children, so cars from CreateFinishCars count too. It reads the handle
// directly because a query must not create the parent, as CarParent() would.
std::vector<Vehicles*> VehiclesManager::Opponents() const {
  std::vector<Vehicles*> out;
  GameObject* parent = carParent.get();
  if (!parent) return out;
  for (Transform* t : parent->transform()->children()) {
    GameObject* go = t->gameObject();
    if (go->destroyed()) continue;
    if (auto* v = go->GetComponent<Vehicles>(); v && !go->GetComponent<Player>()) out.push_back(v);
  }
  return out;
}

// --- the end of a race -------------------------------------------------------------------------

void VehiclesManager::OnGameEnd() {
  creatingFinishCar.Stop();
  creatingFinishCar.Reset();
  // Ends the trial: usingCar goes back to the stored choice, and CanTryCar, which refuses while
  // tryingId is 0 or more, can allow another.
  tryingId = -1;
  isTryingCar = false;
}

void VehiclesManager::OnGameOver() {
  // The coroutines stop before the parent goes, since a car made afterwards would bring a new
  // parent into being through CarParent().
  creatingStartCars.Stop();
  creatingStartCars.Reset();
  creatingFinishCar.Stop();
  creatingFinishCar.Reset();
  if (GameObject* p = carParent.get()) DestroyAtOnce(*scene(), p);
  carParent = Weak<GameObject>();
}

void VehiclesManager::CreateAllCarInGoal(int count) {
  // A running routine holds the handle, so further calls do nothing until it is done and has
  // cleared it.
  if (creatingFinishCar) return;
  creatingFinishCar = StartCoroutine(CreateFinishCars(count));
}

// Parks cars past the goal in rows between x -5 and 5. With zGoal at 500 the first row starts at
// 510; a car of size 4 with a gap of 2 is centred at 514 and ends at 516, which is where the next
// row starts if no car reaches further.
Routine VehiclesManager::CreateFinishCars(int count) {
  const float zGoal = Require<FieldManager>().zGoal;
  float x = -5, rowZ = zGoal + 10, rowDepth = 0;
  const auto& ids = VehiclesData::robatVehicles;
  for (int made = 0; made < count; ++made) {
    const int id = ids.empty() ? 0 : ids[size_t(Random::Range(0, int(ids.size())))];
    // Made first (out of the way) so its probe box can be measured.
    Vehicles* v = _CreateVehicles(id, Vec3(0, -1000, rowZ), false);
    const float size = GetInterval(*v);
    // x still holds the previous car's centre. With that at 2 and a size of 4, the sum 6 is past 5
    // and a new row starts; the first centre in a row then falls between -3 and 3.
    if (x + size > 5) {
      x = -5;
      rowZ += rowDepth;
    }
    x = Random::Range(x + size / 2, 5 - size / 2);
    const int gap = Random::Range(0, 3);
    rowDepth = std::max(rowDepth, size + float(gap));
    v->transform()->SetPosition(Vec3(x, 1.5f, rowZ + size / 2 + float(gap)));
    v->isClearGoal = true;
    v->transform()->Rotate(vec3::up, Random::Range(-45.0f, 45.0f), Space::Self);
    Require<RankingManager>().AddCarIntoList(v);
    co_await NextFrame();
  }
  creatingFinishCar.Reset();
}

// --- revive ------------------------------------------------------------------------------------

void VehiclesManager::ADtoRebornPlayer(Action show, Action after, Action close) {
  // This path shows no ad, so `show` and `close` are not called; the revive and `after` run at
  // once.
  if (GlobalUtil::IsDebugOrEditor()) {
    Time::SetTimeScale(1);
    RebornPlayer();
    GameLogManager::LogWithXAL("Revive_Reborn_finish");
    GameADManager::LoadRewardAd();
    if (after) after();
    return;
  }
  // The ad may outlast this manager, so the reward callback holds it weakly. With the manager gone
  // the revive is left out, but the logging, the next ad's loading and `after` still run.
  Weak<VehiclesManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      "Revive_Reborn_open",
      [show] {
        Vec3 p = Player::GetPlayer() ? Player::GetPlayer()->position() : Vec3(0);
        GameLogManager::LogWithXAL("Revive_Reborn_open", {"id_s", "position_s"},
                                   std::vector<std::string>{std::to_string(GameManager::level()), PositionText(p)});
        if (show) show();
      },
      nullptr,
      [close] {
        GameADManager::LoadRewardAd();
        if (close) close();
      },
      [self, after] {
        if (VehiclesManager* m = self.get()) m->RebornPlayer();
        GameLogManager::LogWithXAL("Revive_Reborn_finish");
        GameADManager::LoadRewardAd();
        if (after) after();
      });
}

// Replaces the wrecked car with a new one near the same place. Position and probe size are read
// before the old object is destroyed, because both come from it; without an old car the start line
// and a default box are used.
void VehiclesManager::RebornPlayer() {
  Player* old = Player::GetPlayer();
  const FieldManager& field = Require<FieldManager>();
  float z = old ? old->position().z : field.zStart;
  Vec3 probe(2, 1.7f, 4.2f);
  if (old && old->car && old->car->colliderForFloatingTest)
    probe = glm::abs(old->car->colliderForFloatingTest->size *
                     old->car->colliderForFloatingTest->transform()->lossyScale());
  if (old) {
    // Leaves the ranking and stops being the current player before it is destroyed, so neither is
    // left pointing at a dead car.
    Require<RankingManager>().RemoveCarFromList(old->car);
    Player::SetPlayer(nullptr);
    DestroyAtOnce(*scene(), old->gameObject());
  }
  const float zStart = field.zStart, zGoal = field.zGoal;
  log::Debug("{}/{}/{}", zStart, zGoal - 1, z);
  // Stays 10 units short of the goal: with that at 500, a wreck at 495 comes back at 490. The
  // inner max keeps the upper limit from dropping below zStart on a short track, which std::clamp
  // does not allow.
  z = std::clamp(z, zStart, std::max(zStart, zGoal - 10));
  // Not over the gap or in the barrier that wrecked it: on the road, at or behind the wreck,
  // with room ahead to drive on.
  if (const RoadSpot spot = FindRoadSpot(z, zStart, probe); spot.found) z = spot.z;
  float y = 1;
  Physics::SyncTransforms();
  // Lifts the box by half its height until it is clear of the ground layer: 1.7 high, it is tried
  // at y 1, 1.85, 2.7 and so on. The limit of 200 steps keeps the loop finite when nothing is
  // free.
  for (int guard = 0; guard < 200 && Physics::CheckBox(Vec3(0, y, z), probe * 0.5f, quat::Identity(),
                                                           GlobalValue::GroundLayer);
       ++guard)
    y += probe.y / 2;
  Vehicles* v = CreateVehiclesAsPlayer(Vec3(0, y, z));
  log::Debug("#########Player Reborn at + ({}, {}, {})", 0, y, z);
  // The car appears in the air without a take-off of its own, so its jump state is set by hand.
  v->waitTojumpDownAccel = true;
  v->afterStuntJump = 1;
  v->isFloating = true;
  // The car drops in with a flip to its name: its first landing is a jump (and a boost) the
  // race's record must hold.
  v->telemetry.TakeOff(Time::time(), 0, 0);
  if (auto* hud = GamingPanel::Get()) hud->ShowRebornTipText();
  Require<RankingManager>().OnGameContinue();
  // The new car hangs in place until other code raises the time scale again.
  Time::SetTimeScale(0);
}

// --- garage ------------------------------------------------------------------------------------

void VehiclesManager::OnSelectCar(int carId) {
  // Choosing the car on trial keeps the trial and leaves the stored choice alone; another car
  // becomes the stored choice.
  if (carId == tryingId) {
    isTryingCar = true;
  } else {
    isTryingCar = false;
    GameManager::SetPlayerVehicles(carId);
  }
  GameLogManager::LogWithXAL("SelectCar", {"position_x_l"}, std::vector<int>{carId});
  // During a race the car on the road stays, and the choice counts when the next player car is
  // made.
  if (GameManager::isOutOfGame) {
    ReplacePlayerAtStart();
    VehiclesData::RemoveBuyCarFromTryList();
  }
}

// The choice or trial must be set before this call, because CreateVehiclesAsPlayer takes the id
// from usingCar().
void VehiclesManager::ReplacePlayerAtStart() {
  if (Player* p = Player::GetPlayer()) {
    // A dead entry left in the ranking would count as one more racer behind the player.
    Require<RankingManager>().RemoveCarFromList(p->car);
    Player::SetPlayer(nullptr);
    DestroyAtOnce(*scene(), p->gameObject());
  }
  CreateVehiclesAsPlayer(GetStartPoint().player);
}

void VehiclesManager::OnBuyCar(int carId, bool fromCarbage) {
  VehiclesData::Ptr r = VehiclesData::GetVehiclesBuyData(carId);
  if (!r) return;
  CurrencyManager& cm = Require<CurrencyManager>();
  // Both currencies are tested before either is charged: a price of 200 coins and 5 diamonds takes
  // no coins from a player with 3 diamonds.
  const bool affordable = cm.CanCostCoin(r->coinCount) && cm.CanCostDiamon(r->diamonCount);
  if (affordable) {
    // A price already paid (0 or less) costs nothing more.
    if (r->coinCount > 0 && cm.CostCoin(r->coinCount)) CurrencyManager::stats.vehicleCoinsSpent += r->coinCount;
    if (r->diamonCount > 0 && cm.CostDiamon(r->diamonCount))
      CurrencyManager::stats.vehicleDiamondsSpent += r->diamonCount;
    // r is the stored record itself, so IsOwned is true from here on. This precedes OnSelectCar,
    // which may prune the try list by that answer.
    r->coinCount = 0;
    r->diamonCount = 0;
    if (!fromCarbage) GameLogManager::LogWithXAL("GetCarInShop", {"position_x_l"}, std::vector<int>{carId});
    OnSelectCar(carId);
    if (auto* garage = dynamic_cast<CaragePanel*>(UIManager::GetPanel("CaragePanel"))) garage->OnUnlockCar();
    GameLogManager::LogWithXAL("GetCar", {"position_x_l"}, std::vector<int>{carId});
  } else {
    log::Debug("currency not enought");
  }
  // Also reached when the price could not be paid; the record then keeps what is still owed.
  VehiclesData::SetStatus(*r);
  VehiclesData::SaveCurrencyData();
}

void VehiclesManager::WatchADToBuy(int id, Action show, Action after) {
  VehiclesData::Ptr r = VehiclesData::GetVehiclesBuyData(id);
  // Stops for an unknown id, a vehicle without a video offer (-100) and one with all its videos
  // watched (0).
  if (!r || VehiclesData::NeedWatchCount(id) <= 0) return;
  (void)after;
  Weak<VehiclesManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      "Revive_CarBuy_open",
      [r, show] {
        GameLogManager::LogWithXAL("Revive_CarBuy_open", {"position_x_l", "position_y_l"},
                                   std::vector<int>{r->id, r->watchCount});
        if (show) show();
      },
      nullptr, [] { GameADManager::LoadRewardAd(); },
      [self, r] {
        // Counted in the reward callback, not when the ad opens. With 3 needed and 2 watched, this
        // one brings NeedWatchCount to 0 and the vehicle is owned.
        r->watchCount += 1;
        VehiclesData::SaveCurrencyData();
        GameLogManager::LogWithXAL("Revive_CarBuy_finish", {"position_x_l", "position_y_l"},
                                   std::vector<int>{r->id, r->watchCount});
        if (VehiclesData::IsOwned(r->id)) {
          if (VehiclesManager* m = self.get()) m->OnSelectCar(r->id);
          UIManager::ClosePanel("CaragePanel");
          UIManager::OpenPanel("MainPanel");
          AudioManager::PlaySound("levelup");
        } else {
          AudioManager::PlaySound("ClickBtn");
        }
        GameADManager::LoadRewardAd();
      });
}

bool VehiclesManager::CanTryCar(int id) const {
  // tryingId stays set until OnGameEnd, so a second trial is refused until then, even if the
  // player has switched back to another car.
  if (id < 0 || HasCarBuy(id) || tryingId >= 0 || !GameADManager::IsRewardAdReady()) return false;
  const auto& list = VehiclesData::tryableVehicles;
  return std::find(list.begin(), list.end(), id) != list.end();
}

void VehiclesManager::OnTryCar(const std::string& trigger, int id, Action show, Action after) {
  if (!CanTryCar(id)) return;
  Weak<VehiclesManager> self(this);
  GameADManager::ShowRewardAdWithListener(
      trigger, show, nullptr, [] { GameADManager::LoadRewardAd(); },
      [self, id, after] {
        VehiclesManager* m = self.get();
        if (!m) return;
        // Both fields are set before ReplacePlayerAtStart, which reads them through usingCar().
        m->isTryingCar = true;
        m->tryingId = id;
        GameADManager::LoadRewardAd();
        m->ReplacePlayerAtStart();
        if (after) after();
      });
}

bool VehiclesManager::CanBuyCar(int id) const {
  if (HasCarBuy(id)) return false;
  // Uses what is still to pay, or the catalogue price when there is no record. GetVehiclesBuyData
  // would add a record, which a mere question should not do.
  VehiclesData::Ptr r = VehiclesData::GetStatusById(id);
  if (!r) r = VehiclesData::GetDataById(id);
  if (!r) return false;
  const CurrencyManager& cm = Require<CurrencyManager>();
  return cm.CanCostCoin(r->coinCount) && cm.CanCostDiamon(r->diamonCount);
}

bool VehiclesManager::HasNewCarCanBuy() const {
  if (!VehiclesData::VehiclesDictionary) return false;
  for (const auto& r : VehiclesData::VehiclesDictionary->InOrder())
    if (CanBuyCar(r->id)) return true;
  return false;
}

VehiclesData::Ptr VehiclesManager::GetTryCarMsg() const {
  return canTryCarId < 0 ? nullptr : VehiclesData::GetDataById(canTryCarId);
}

std::shared_ptr<const Image> VehiclesManager::GetSkillImg(const VehiclesData& r) const {
  // One icon per vehicle: bounce goes before magnetism, and magnetism before lucky.
  if (r.isBounce) return skillIconImg[0];
  if (r.isMagnetism) return skillIconImg[1];
  if (r.isLucky) return skillIconImg[2];
  return nullptr;
}

bool VehiclesManager::IsJustAD(int id) const {
  VehiclesData::Ptr r = VehiclesData::GetDataById(id);
  return r && r->justAD;
}

// --- pictures ----------------------------------------------------------------------------------

std::string VehiclesManager::PicturePath(int id) { return paths::Assets() + "/ui/Vehicles/" + std::to_string(id) + ".png"; }

// Draws a side view from flat shapes: the template is instantiated in a scratch scene, the world
// bounds of its meshes are measured, and they are painted from far to near. If loading fails or
// there are no meshes, the picture is fully transparent, not null.
std::shared_ptr<const Image> VehiclesManager::DrawVehiclePicture(int id, int width, int height) {
  auto img = std::make_shared<Image>();
  img->width = width;
  img->height = height;
  img->pixels.assign(size_t(width * height * 4), 0);
  struct Part {
    float x;  // depth: nearer the viewer on +x is drawn later
    float z0, z1, y0, y1;
    bool round;
    Color c;
  };
  std::vector<Part> parts;
  try {
    Scene scratch(-1, "picture");
    GameObject* go = Templates::Instantiate(scratch, GlobalValue::VehiclesPrefabFolder + std::to_string(id));
    for (MeshRenderer* m : go->GetComponentsInChildren<MeshRenderer>(false)) {
      Transform* t = m->transform();
      Vec3 lo(1e9f), hi(-1e9f);
      for (int i = 0; i < 8; ++i) {
        // The bits of i choose a corner of a unit cube: 5 gives (0.5, -0.5, 0.5). Taking all eight
        // keeps the bounds right for rotated parts.
        Vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        Vec3 w = t->TransformPoint(c);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      parts.push_back({hi.x, lo.z, hi.z, lo.y, hi.y, m->mesh == "cylinder" || m->mesh == "sphere", m->color});
    }
    scratch.Clear();
  } catch (const std::exception& e) {
    log::Warn("no picture for vehicle {}: {}", id, e.what());
    return img;
  }
  if (parts.empty()) return img;
  float z0 = 1e9f, z1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const Part& p : parts) z0 = std::min(z0, p.z0), z1 = std::max(z1, p.z1), y0 = std::min(y0, p.y0), y1 = std::max(y1, p.y1);
  // The tighter direction sets the scale, with a tenth left as margin: 4 long and 1.5 high in 256
  // by 128 gives min(64, 85.3) * 0.9 = 57.6 pixels per unit. The 0.01 floor prevents a division by
  // zero.
  const float scale = 0.9f * std::min(float(width) / std::max(0.01f, z1 - z0), float(height) / std::max(0.01f, y1 - y0));
  // Centres the car in the picture. The signs differ because picture rows count downwards while y
  // points up.
  const float ox = width / 2.0f - scale * (z0 + z1) / 2, oy = height / 2.0f + scale * (y0 + y1) / 2;
  // Nearer parts come later and paint over those behind; the stable sort keeps the mesh order at
  // equal depth.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.x < b.x; });
  for (const Part& p : parts) {
    // Seen from the right: +z to the right of the picture, +y up.
    int px0 = int(ox + p.z0 * scale), px1 = int(ox + p.z1 * scale);
    int py0 = int(oy - p.y1 * scale), py1 = int(oy - p.y0 * scale);
    float cx = (px0 + px1) / 2.0f, cy = (py0 + py1) / 2.0f, rx = (px1 - px0) / 2.0f, ry = (py1 - py0) / 2.0f;
    for (int y = std::max(0, py0); y < std::min(height, py1); ++y)
      for (int x = std::max(0, px0); x < std::min(width, px1); ++x) {
        if (p.round && rx > 0 && ry > 0) {
          // Measures the pixel's centre in units of the ellipse's radii, so the edge lies at 1.
          float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
          if (dx * dx + dy * dy > 1) continue;
        }
        uint8_t* o = &img->pixels[size_t(y * width + x) * 4];
        o[0] = uint8_t(std::clamp(p.c.r, 0.0f, 1.0f) * 255);
        o[1] = uint8_t(std::clamp(p.c.g, 0.0f, 1.0f) * 255);
        o[2] = uint8_t(std::clamp(p.c.b, 0.0f, 1.0f) * 255);
        o[3] = 255;
      }
  }
  return img;
}

void VehiclesManager::ListenToRace(RaceEvents& ev) {
  // Only the current instance listens, so a second manager would not create a second set of cars.
  if (Instance != this) return;
  ev.On<race::Prepared>(Listener::Vehicles, this, [this](const race::Prepared&) { CreateVehlesBeforeGameStart(); });
  ev.On<race::Started>(Listener::Vehicles, this, [this](const race::Started&) { OnGameStart(); });
  ev.On<race::Ended>(Listener::Vehicles, this, [this](const race::Ended&) { OnGameEnd(); });
  ev.On<race::Over>(Listener::Vehicles, this, [this](const race::Over&) { OnGameOver(); });
}

}  // namespace tr
