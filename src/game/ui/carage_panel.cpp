/*
 * Shows the garage: a swiped row of cards, 3D models that copy the cards' places, and buttons that
 * suit the centred vehicle. CaragePanel clones one card per catalogue vehicle and names it with
 * the vehicle's id; that name links the card, the model and the selection. UIDragComp moves the
 * cards, picks the nearest one and carries edge cards round. Each frame the panel reads that
 * selection, sets the buttons and tells Model3DObj which models to show, and Model3DObj then
 * places them in LateUpdate. The catalogue must be loaded before cards or models can be built.
 */
#include "game/ui/carage_panel.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/shared/global_value.h"
#include "game/media/audio_manager.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles.h"
#include "game/vehicles/vehicles_data.h"
#include "game/vehicles/vehicles_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tr {

namespace {

Vec2 Flat(const Vec3& v) { return {v.x, v.y}; }

// The id an item's name stands for, -1 when the name is not a number.
int IdOfName(const std::string& name) {
  int id = -1;
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name has to be a number: "12" gives 12, but "12a" gives -1 although its start
  // parses.
  if (ec != std::errc() || p != name.data() + name.size()) return -1;
  return id;
}

std::string CountText(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

// A grey copy of a sprite (the price that cannot be paid), made once under `name`.
void EnsureGraySprite(const std::string& name, const std::string& from) {
  if (ui::Sprites::Get(name)) return;
  auto src = ui::Sprites::Get(from);
  if (!src || !src->texture) return;
  const tr::Image& t = *src->texture;
  // The uv holds the two corners of the sprite as fractions of the texture. On a texture 512 wide,
  // x from 0.25 to 0.5 becomes pixels 128 to 256, so the copy is 128 wide.
  int x0 = int(std::lround(src->uv.x * float(t.width))), y0 = int(std::lround(src->uv.y * float(t.height)));
  int x1 = int(std::lround(src->uv.z * float(t.width))), y1 = int(std::lround(src->uv.w * float(t.height)));
  auto img = std::make_shared<tr::Image>();
  img->width = std::max(1, x1 - x0);
  img->height = std::max(1, y1 - y0);
  if (t.pixels.empty()) {  // a set without pixels, where nothing is drawn: the size is the copy
    ui::Sprites::Add(name, img, src->border);
    return;
  }
  img->pixels.assign(size_t(img->width * img->height * 4), 0);
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      // Clamped because rounding, or the minimum size of 1, can point one pixel past the edge of
      // the texture.
      int sx = std::clamp(x0 + x, 0, t.width - 1), sy = std::clamp(y0 + y, 0, t.height - 1);
      const uint8_t* s = &t.pixels[size_t(sy * t.width + sx) * 4];
      uint8_t* d = &img->pixels[size_t(y * img->width + x) * 4];
      // The weights add up to 100, so g stays within 0 to 255. The next line squeezes it into a
      // flat range: black becomes 60 and white 60 + 153 = 213. Alpha is copied, which keeps the
      // sprite's outline.
      const int g = (s[0] * 30 + s[1] * 59 + s[2] * 11) / 100;
      d[0] = d[1] = d[2] = uint8_t(std::min(255, 60 + g * 3 / 5));
      d[3] = s[3];
    }
  ui::Sprites::Add(name, img, src->border);
}

}  // namespace

// --- UIDragComp -------------------------------------------------------------------------------

int UIDragComp::selcetIndex() const {
  auto it = std::find(objs.begin(), objs.end(), select);
  return select && it != objs.end() ? int(it - objs.begin()) : -1;
}

float UIDragComp::ScreenWidth() const { return ui::UiSystem::Get(*scene()).screenSize().x; }

void UIDragComp::Awake() {
  UpdateSelect();
  FindEdges();
}

void UIDragComp::UpdateSelect() {
  GameObject* best = nullptr;
  // Starting from the range makes it a limit too: an item 999 or more from the centre is never
  // picked, and with none closer the selection becomes null.
  float bestD = kSelectRange;
  const Vec2 c = center ? Flat(center->position()) : Vec2(0);
  for (GameObject* o : objs) {
    if (!o) continue;
    float d = glm::length(Flat(o->transform()->position()) - c);
    if (d < bestD) bestD = d, best = o;
  }
  select = best;
  Wrap();
}

// The edges are judged by position on screen, not by place in `objs`, because wrapping moves items
// without reordering the list.
void UIDragComp::FindEdges() {
  leftObj = rightObj = nullptr;
  for (GameObject* o : objs) {
    if (!o) continue;
    float x = o->transform()->position().x;
    if (!leftObj || x < leftObj->transform()->position().x) leftObj = o;
    if (!rightObj || x > rightObj->transform()->position().x) rightObj = o;
  }
}

void UIDragComp::Wrap() {
  if (!select && objCount() > 3) return;
  // With fewer than three items the edge item is also the centred one's only neighbour: carrying
  // it round would swap sides every frame (or, alone, walk away from the centre).
  if (objCount() < 3) return;
  FindEdges();
  // The selected item needs a neighbour on both sides. With items at 0, 400 and 800 and the last
  // one selected, the item at 0 moves to 1200. The edges are then searched again, giving 400 as
  // the left one and 1200 as the right one.
  if (select == rightObj && leftObj) {
    leftObj->transform()->SetLocalPosition(rightObj->transform()->localPosition() + Vec3(kSpacing, 0, 0));
    FindEdges();
  } else if (select == leftObj && rightObj) {
    rightObj->transform()->SetLocalPosition(leftObj->transform()->localPosition() - Vec3(kSpacing, 0, 0));
    FindEdges();
  }
}

void UIDragComp::UpdateSizes() {
  // At least 1, so the division below is never by zero.
  const float half = std::max(1.0f, ScreenWidth() / 2);
  const Vec2 c = center ? Flat(center->position()) : Vec2(0);
  for (GameObject* o : objs) {
    if (!o) continue;
    // The size falls evenly from 1 at the centre to 0.65 at half a screen away, and stays there
    // beyond. On a screen 1080 wide, an item 270 from the centre has t = 0.5 and size 0.825.
    float t = std::clamp(glm::length(Flat(o->transform()->position()) - c) / half, 0.0f, 1.0f);
    float s = 1 + (kMinSize - 1) * t;
    o->transform()->SetLocalScale(Vec3(s, s, s));
  }
}

void UIDragComp::MoveToTarget(int id) {
  const std::string name = std::to_string(id);
  GameObject* target = nullptr;
  for (GameObject* o : objs)
    if (o && o->name == name) target = o;
  if (!target || !center) return;
  // A centring still running would pull the row while the items are being moved.
  centring.Stop();
  centring.Reset();
  // All items move by the same amount, so their spacing is kept. The selection is updated
  // afterwards, which also wraps an edge item if the target has ended up at one end.
  const Vec3 shift = center->position() - target->transform()->position();
  for (GameObject* o : objs)
    if (o) o->transform()->SetPosition(o->transform()->position() + shift);
  UpdateSelect();
  FindEdges();
  UpdateSizes();
}

void UIDragComp::OnBeginDrag(const ui::PointerEventData&) {
  centring.Stop();
  centring.Reset();
}

void UIDragComp::OnDrag(const ui::PointerEventData& e) { DragBy(e.delta.x); }

void UIDragComp::OnEndDrag(const ui::PointerEventData&) { StartCentring(); }

void UIDragComp::DragBy(float dx) {
  if (!contant) return;
  if (isLoop && leftObj && rightObj && center) {
    // Whole pixels with integer division. For a width of 1000 and a centre at 500, the right-most
    // item may not go below 250: if it stands at 300, a drag of -200 is cut to -50.
    const int w = int(ScreenWidth());
    const float cx = center->position().x;
    // The left-most item stays at or left of centre + W/4, the right-most at or right of centre - W/4.
    dx = std::min(dx, cx + float(w / 4) - leftObj->transform()->position().x);
    dx = std::max(dx, cx - float(w / 4) - rightObj->transform()->position().x);
  }
  contant->SetPosition(contant->position() + contant->right() * dx);
  // Sizes come last because selecting may wrap an item to the other side, which changes its
  // distance from the centre.
  UpdateSelect();
  FindEdges();
  UpdateSizes();
  // While the finger moves the row, no centring may work against it. OnEndDrag starts a new one.
  centring.Stop();
  centring.Reset();
}

void UIDragComp::StartCentring() {
  centring.Stop();
  centring = StartCoroutine(Centre());
}

// Covers 30% of the remaining way per frame, so 100 goes to 70, then 49, and the loop ends within
// 0.03. The step counts frames, not seconds. It moves the container rather than the items, so
// their spacing and the selection stay as they were.
Routine UIDragComp::Centre() {
  while (select && center && contant &&
         glm::length(Flat(select->transform()->position()) - Flat(center->position())) > kCentreDone) {
    const Vec3 rest = center->position() - select->transform()->position();
    contant->SetPosition(contant->position() + Vec3(rest.x, rest.y, 0) * kCentreLerp);
    UpdateSizes();
    co_await NextFrame();
  }
  centring.Reset();
}

// --- Model3DObj -------------------------------------------------------------------------------

GameObject* Model3DObj::BuildDisplayModel(Scene& scene, int id, Transform* parent, int layer) {
  struct Part {
    std::string name, mesh;
    Color color;
    bool vertexColors, lit;
    Vec3 pos, scale;
    Quat rot;
  };
  std::vector<Part> parts;
  {
    // The full template lives only in this scratch scene, so its bodies and scripts never join the
    // scene on show. The parts are copied out by value before it is cleared.
    Scene scratch(-1, "model");
    GameObject* go = Templates::Instantiate(scratch, GlobalValue::VehiclesPrefabFolder + std::to_string(id));
    // The rank crown is the race's, not the vehicle's.
    GameObject* crown = nullptr;
    if (auto* v = go->GetComponent<Vehicles>()) crown = v->crown;
    for (MeshRenderer* m : go->GetComponentsInChildren<MeshRenderer>(false)) {
      Transform* t = m->transform();
      if (crown && (t == crown->transform() || t->IsChildOf(crown->transform()))) continue;
      // World position, rotation and scale are stored here and become local values under the new
      // root. This flattens the template's hierarchy while each part keeps its place.
      parts.push_back({m->gameObject()->name, m->mesh, m->color, m->vertexColors, m->lit, t->position(),
                       t->lossyScale(), t->rotation()});
    }
    scratch.Clear();
  }
  // The id as a name is what Start and PlaceModels use to match the model with its vehicle and
  // card.
  GameObject* root = scene.CreateObject(std::to_string(id), parent);
  root->layer = layer;
  for (const Part& p : parts) {
    GameObject* g = scene.CreateObject(p.name, root->transform());
    g->layer = layer;
    g->transform()->SetLocalPosition(p.pos);
    g->transform()->SetLocalRotation(p.rot);
    g->transform()->SetLocalScale(p.scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = p.mesh;
    r->color = p.color;
    r->vertexColors = p.vertexColors;
    r->lit = p.lit;
  }
  return root;
}

void Model3DObj::Awake() { view_ = gameObject()->GetComponent<ui::RawImage>(); }

void Model3DObj::Start() {
  // The stage fills `objs`, so it comes before the map. All models are then hidden, and `hasMap`
  // must be set before the last call, which does nothing without it.
  BuildStage();
  for (GameObject* o : objs) {
    int id = o ? IdOfName(o->name) : -1;
    if (id < 0) continue;
    models[id] = o;
    o->SetActive(false);
  }
  hasMap = true;
  SetObjcetDisactive(GameManager::playerVehicles());
}

void Model3DObj::BuildStage() {
  // Builds once, and only when the catalogue is loaded. Otherwise there is no camera, and
  // PlaceModels returns at once.
  if (stage_ || !VehiclesData::VehiclesDictionary) return;
  Scene& s = *scene();
  // At the scene's root: under the canvas the 3D parts would take the interface's scale.
  GameObject* st = s.CreateObject("GarageStage");
  st->layer = layer;
  st->transform()->SetPosition(stagePosition);
  stage_ = st;
  GameObject* cam = s.CreateObject("GarageCamera", st->transform());
  cam->layer = layer;
  cam->transform()->SetLocalPosition(cameraOffset);
  cam->transform()->SetLocalEulerAngles(Vec3(cameraPitch, 0, 0));
  camera_ = cam->AddComponent<Camera>();
  camera_->fieldOfView = fieldOfView;
  camera_->clearFlags = CameraClearFlags::SolidColor;
  // Zero alpha leaves the picture transparent around the models.
  camera_->backgroundColor = Color(0, 0, 0, 0);
  // Only the stage's own layer is filmed; BuildDisplayModel gives every part that layer.
  camera_->cullingMask = 1 << layer;
  camera_->depth = -10;
  camera_->nearClipPlane = 1;
  camera_->farClipPlane = 60;
  picture_ = std::make_shared<tr::Image>();
  camera_->targetImage = picture_;
  if (view_) view_->picture = picture_;
  objs.clear();
  for (const auto& r : VehiclesData::VehiclesDictionary->InOrder()) {
    // A vehicle whose model cannot be built is logged and left out, and the others still appear.
    // `objs` can therefore be shorter than the row of cards.
    try {
      objs.push_back(BuildDisplayModel(s, r->id, st->transform(), layer));
    } catch (const std::exception& e) {
      log::Warn("garage: no model for vehicle {}: {}", r->id, e.what());
    }
  }
  // OnEnable can run before the camera exists, so its state is matched to this object here.
  cam->SetActive(gameObject()->activeInHierarchy());
}

void Model3DObj::OnEnable() {
  if (camera_) camera_->gameObject()->SetActive(true);
}

void Model3DObj::OnDisable() {
  // `camera_` is a plain pointer to a part of the stage, so the stage is checked first: it may
  // already be gone when the scene closes.
  if (GameObject* st = stage_.get(); st && camera_ && !st->destroyed()) camera_->gameObject()->SetActive(false);
}

void Model3DObj::OnDestroy() {
  // The stage stands at the scene's root and would outlive this object if it were not destroyed
  // here.
  if (GameObject* st = stage_.get(); st && !st->destroyed()) scene()->Destroy(st);
  camera_ = nullptr;
}

void Model3DObj::SetObjcetDisactive(int id) {
  if (!isDynamic || !hasMap) return;
  auto found = models.find(id);
  if (found == models.end()) return;
  const int c = int(objs.size());
  const int n = int(std::find(objs.begin(), objs.end(), found->second) - objs.begin());
  // With 8 models and number 7 chosen, 6, 7 and 0 are shown. The last `specialCarCount` models are
  // shown whichever one is chosen.
  for (int i = 0; i < c; ++i) {
    // The carousel wraps, so the first and the last cars are neighbours either way round.
    bool on = std::abs(i - n) <= 1 || i >= c - specialCarCount || (i == 0 && n == c - 1) || (i == c - 1 && n == 0);
    Show(objs[size_t(i)], on);
  }
}

void Model3DObj::LateUpdate() { PlaceModels(); }

// Each shown model stands where its carousel item is, at the item's size, turning slowly.
void Model3DObj::PlaceModels() {
  if (!camera_ || !view_) return;
  ui::RectTransform* rt = view_->rectTransform();
  if (!rt) return;
  ui::Rect px = rt->ScreenBounds();
  int w = std::max(1, int(std::lround(px.width))), h = std::max(1, int(std::lround(px.height)));
  // Sharp on any screen, within what a phone's GPU takes for a texture.
  w = std::min(w, 2048);
  h = std::min(h, 2048);
  // The picture follows the strip's size in screen pixels. `version` rises only when the size
  // changes, not on every frame.
  if (picture_->width != w || picture_->height != h) {
    picture_->width = w;
    picture_->height = h;
    ++picture_->version;
  }
  // The strip's height in the world at the stage's centre, so one interface unit is k metres.
  const float dist = glm::length(Vec2(cameraOffset.y, cameraOffset.z));
  // The height the camera sees at distance d is 2 * d * tan(fov / 2). With the default offset and
  // a view of 32 degrees, d is about 13.3 and the height about 7.6. On a strip 400 units high, k
  // is then about 0.019, so a card 400 units aside puts its model 7.6 to the side.
  const float worldH = 2 * dist * std::tan(glm::radians(fieldOfView) / 2);
  const float unitsH = std::max(1.0f, rt->size().y);
  const float k = worldH / unitsH;
  // Kept below a full turn so the angle does not grow without end. At 40 degrees per second, a
  // turn takes 9 seconds.
  turn_ = std::fmod(turn_ + turnSpeed * UiDeltaTime(), 360.0f);
  const Vec3 centreLocal = follow && follow->center ? rt->transform()->InverseTransformPoint(follow->center->position())
                                                    : Vec3(0);
  for (GameObject* o : objs) {
    if (!o || !o->activeSelf()) continue;
    Vec3 offset(0);
    float scale = 1;
    if (follow) {
      for (GameObject* item : follow->objs)
        if (item && item->name == o->name) {
          // Both positions are taken in the strip's own space, so the scale of the canvas drops
          // out before k is applied.
          Vec3 local = rt->transform()->InverseTransformPoint(item->transform()->position());
          offset.x = (local.x - centreLocal.x) * k;
          scale = item->transform()->localScale().x;
        }
    }
    o->transform()->SetLocalPosition(offset);
    o->transform()->SetLocalScale(Vec3(scale));
    o->transform()->SetLocalEulerAngles(Vec3(0, 210 + turn_, 0));
  }
}

// --- CaragePanel ------------------------------------------------------------------------------

void CaragePanel::Reflect(Fields<CaragePanel>& f) {
  f.Base<UIPanelBase>();
  f("carContant", &CaragePanel::carContant)("modelObjs", &CaragePanel::modelObjs)("buyBtn", &CaragePanel::buyBtn)(
      "currency", &CaragePanel::currency)("icon", &CaragePanel::icon)("CannotBuy", &CaragePanel::CannotBuy)(
      "CannotBuyCurreny", &CaragePanel::CannotBuyCurreny)("CannnotBuyIcon", &CaragePanel::CannnotBuyIcon)(
      "SelectBtn", &CaragePanel::SelectBtn)("ADtry", &CaragePanel::ADtry)("ADwatch", &CaragePanel::ADwatch)(
      "watchCount", &CaragePanel::watchCount)("cannotWatch", &CaragePanel::cannotWatch)(
      "cannotWatchText", &CaragePanel::cannotWatchText)("coinIcon", &CaragePanel::coinIcon)(
      "diamonIcon", &CaragePanel::diamonIcon)("coinGray", &CaragePanel::coinGray)(
      "diamonGray", &CaragePanel::diamonGray)("high", &CaragePanel::high)("low", &CaragePanel::low)(
      "processBar", &CaragePanel::processBar)("processText", &CaragePanel::processText)(
      "unlockEffect", &CaragePanel::unlockEffect)("itemTemplate", &CaragePanel::itemTemplate);
}

void CaragePanel::Awake() {
  UIPanelBase::Awake();
  // The close button goes back home the way the back key does.
  if (close) {
    // The listeners already on the button are removed first, so a click runs only OnBackPress.
    close->onClick.RemoveAllListeners();
    close->onClick.AddListener([this] { OnBackPress(); });
  }
  EnsureGraySprite(coinGray, coinIcon);
  EnsureGraySprite(diamonGray, diamonIcon);
  BuildItems();
  Wire();
}

// One card per catalogue vehicle, in table order, 400 units apart.
void CaragePanel::BuildItems() {
  // Cards already in the list mean the row is built, so a second call adds no duplicates.
  if (!carContant || !carContant->contant || !itemTemplate || !carContant->objs.empty()) return;
  VehiclesData::LoadVehiclesData();
  if (!VehiclesData::VehiclesDictionary) return;
  itemTemplate->SetActive(false);
  float x = 0;
  for (const auto& r : VehiclesData::VehiclesDictionary->InOrder()) {
    GameObject* item = Templates::Clone(itemTemplate, carContant->contant);
    item->name = std::to_string(r->id);
    // Placed once awake: waking applies the template's anchored position.
    item->SetActive(true);
    item->transform()->SetLocalPosition(Vec3(x, 0, 0));
    if (Transform* n = item->transform()->Find("Name"))
      if (auto* t = n->gameObject()->GetComponent<ui::Text>()) t->SetText(r->name);
    carContant->objs.push_back(item);
    x += UIDragComp::kSpacing;
  }
  // Run once all cards are in place, as both selection and edges need the full row. If the first
  // of 5 cards is centred, the last one moves from 1600 to -400 here.
  carContant->UpdateSelect();
  carContant->FindEdges();
  carContant->UpdateSizes();
}

void CaragePanel::Wire() {
  // Listeners add up, so wiring twice would make one click act twice.
  if (wired) return;
  if (buyBtn) buyBtn->onClick.AddListener([this] { OnBuyBtn(); });
  if (SelectBtn) SelectBtn->onClick.AddListener([this] { OnSelectBtn(); });
  if (ADtry) ADtry->onClick.AddListener([this] { OnADTryBtn(); });
  if (ADwatch) ADwatch->onClick.AddListener([this] { OnADWatchBtn(); });
  if (CannotBuy) CannotBuy->onClick.AddListener([this] { OnCannotBuyBtn(); });
  wired = true;
}

// The grey price cannot buy: the bar's "+" of the currency it shows pulses, the way to more.
void CaragePanel::OnCannotBuyBtn() {
  VehiclesData::Ptr r = VehiclesData::GetVehiclesBuyData(SelectedId());
  CurrencyPanel* bar = CurrencyPanel::Get();
  if (!r || !bar) return;
  bar->PulsePlus(r->diamonCount > 0 ? CurrencyType::diamon : CurrencyType::coin);
}

void CaragePanel::Start() { Refresh(); }
// Refreshing each frame lets the buttons and marks follow swipes, purchases and watched videos
// without separate notices.
void CaragePanel::Update() { Refresh(); }

int CaragePanel::SelectedId() const {
  if (!carContant || !carContant->select) return -1;
  return IdOfName(carContant->select->name);
}

void CaragePanel::Refresh() {
  const int id = SelectedId();
  if (id < 0) return;
  VehiclesManager* vm = VehiclesManager::Instance;
  // `lastSelect` makes this log once per change of card rather than every frame. The value sent is
  // 1 when a reward video is ready and 2 when not.
  if (id != lastSelect && vm && vm->CanTryCar(id)) {
    GameLogManager::LogWithXAL("Revive_Car_Show", {"position_x_l"},
                               std::vector<int>{GameADManager::IsRewardAdReady() ? 1 : 2});
  }
  lastSelect = id;
  SetButtons(id);
  for (GameObject* item : carContant->objs) {
    const bool owned = vm && vm->HasCarBuy(IdOfName(item->name));
    if (Transform* t = item->transform()->Find("Owned")) Show(t->gameObject(), owned);
    if (Transform* t = item->transform()->Find("Lock")) Show(t->gameObject(), !owned);
  }
  const int count = carContant->objCount();
  // The index runs from 0 to count - 1: the third of 5 cards gives 2 / 4 = 0.5 and the text "3/5".
  // A single card gives 0 instead of dividing by zero.
  if (processBar) processBar->SetValue(count > 1 ? float(carContant->selcetIndex()) / float(count - 1) : 0.0f);
  if (processText) processText->SetText(CountText(carContant->selcetIndex() + 1, count));
  if (modelObjs) modelObjs->SetObjcetDisactive(id);
}

int CaragePanel::GetButtonStatus(int id) {
  VehiclesManager* vm = VehiclesManager::Instance;
  if (!vm) return 0;
  // The first match wins, so the order matters: trial and ownership are tested before any price,
  // and a diamond price before a coin price. 0 is also the answer when there is no manager, no
  // data or no price.
  if (id == vm->tryingId && !vm->isTryingCar) return 1;
  if (id == vm->usingCar()) return 2;
  if (vm->HasCarBuy(id)) return 0;
  if (vm->IsJustAD(id)) return 8;
  VehiclesData::Ptr r = VehiclesData::GetVehiclesBuyData(id);
  if (!r) return 0;
  const bool can = vm->CanBuyCar(id);
  if (r->diamonCount > 0) return can ? 4 : 5;
  if (r->coinCount > 0) return can ? 6 : 7;
  return 0;
}

void CaragePanel::SetButtons(int id) {
  VehiclesManager* vm = VehiclesManager::Instance;
  if (!vm) return;
  VehiclesData::Ptr r = VehiclesData::GetVehiclesBuyData(id);
  if (!r) return;
  if (carContant && carContant->select)
    if (Transform* n = carContant->select->transform()->Find("Name"))
      if (auto* t = n->gameObject()->GetComponent<ui::Text>()) t->SetText(r->name);

  auto wc = VehiclesData::VehiclesWatchCount.find(id);
  // A vehicle with no entry in the watch table counts as 0.
  const std::string count = CountText(r->watchCount, wc == VehiclesData::VehiclesWatchCount.end() ? 0 : wc->second);
  const bool justAD = vm->IsJustAD(id);
  if (vm->CanTryCar(id)) {
    Show(ADtry, true);
    Show(ADwatch, justAD);
    if (justAD && watchCount) watchCount->SetText(count);
    Show(cannotWatch, false);
  } else {
    Show(ADtry, false);
    // While videos are still needed, the button and its disabled twin take turns, depending on
    // whether a video is ready.
    if (vm->GetNeedADCount(id) > 0) {
      const bool ready = GameADManager::IsRewardAdReady();
      Show(ADwatch, ready);
      Show(cannotWatch, !ready);
      if (ready && watchCount) watchCount->SetText(count);
      if (!ready && cannotWatchText) cannotWatchText->SetText(count);
    } else {
      Show(ADwatch, false);
      Show(cannotWatch, false);
    }
  }

  // Comes after the video buttons because it overrules them: statuses 0, 1 and 2 hide both ADwatch
  // and ADtry, while the price statuses leave them as set above.
  const int status = GetButtonStatus(id);
  switch (status) {
    case 0:
    case 1:
    case 2:
      Show(buyBtn, false);
      Show(CannotBuy, false);
      Show(ADwatch, false);
      Show(ADtry, false);
      Show(SelectBtn, true);
      break;
    case 4:
    case 6:
      Show(buyBtn, true);
      Show(SelectBtn, false);
      Show(CannotBuy, false);
      if (currency) currency->SetText(GlobalUtil::AmountText(status == 4 ? r->diamonCount : r->coinCount));
      if (icon) icon->SetSprite(status == 4 ? diamonIcon : coinIcon);
      break;
    case 5:
    case 7:
      Show(CannotBuy, true);
      Show(buyBtn, false);
      Show(SelectBtn, false);
      if (CannotBuyCurreny)
        CannotBuyCurreny->SetText(GlobalUtil::AmountText(status == 5 ? r->diamonCount : r->coinCount));
      if (CannnotBuyIcon) CannnotBuyIcon->SetSprite(status == 5 ? diamonGray : coinGray);
      break;
    // The grey price is hidden further down, since this status only occurs when `justAD` is true.
    case 8:
      Show(buyBtn, false);
      Show(SelectBtn, false);
      break;
    default:
      break;
  }

  // With no price button on show, the video button takes the `high` place. Its disabled twin gets
  // the same spot, so nothing jumps when they swap.
  Transform* anchor = justAD ? high : low;
  if (justAD) {
    Show(buyBtn, false);
    Show(CannotBuy, false);
  }
  if (anchor) {
    if (ADwatch) ADwatch->transform()->SetPosition(anchor->position());
    if (cannotWatch) cannotWatch->transform()->SetPosition(anchor->position());
  }
}

void CaragePanel::OpenPanel() {
  UIPanelBase::OpenPanel();
  GameLogManager::LogCoreShow("SkinShow");
  GameLogManager::LogWithXAL("SkinShow");
  Show(unlockEffect, false);
  // Opens on the vehicle in use, wherever the row was left last time.
  if (carContant)
    if (VehiclesManager* vm = VehiclesManager::Instance) carContant->MoveToTarget(vm->usingCar());
}

void CaragePanel::OnBackPress() {
  UIManager::ClosePanel(gameObject()->name);
  // Closes the panel directly if it is still active after the call by name.
  if (is_active) ClosePanel();
  UIManager::OpenPanel("MainPanel");
  AudioManager::PlaySound("ClickBtn");
}

void CaragePanel::Set3DObjsActice(bool active) {
  if (!modelObjs) return;
  Show(modelObjs, active);
  if (active) {
    // Picks the shown models again for the player's vehicle, since another card may have been
    // centred before.
    modelObjs->SetObjcetDisactive(GameManager::playerVehicles());
  }
}

void CaragePanel::OnUnlockCar() {
  if (!unlockEffect) return;
  // Shown again from the start, so a second purchase replays it.
  unlockEffect->SetActive(false);
  unlockEffect->SetActive(true);
}

void CaragePanel::OnBuyBtn() {
  const int id = SelectedId();
  VehiclesManager* vm = VehiclesManager::Instance;
  if (id < 0 || !vm) return;
  vm->OnBuyCar(id, true);
  UIManager::ClosePanel(gameObject()->name);
  UIManager::OpenPanel("MainPanel");
  AudioManager::PlaySound("levelup");
}

void CaragePanel::OnSelectBtn() {
  const int id = SelectedId();
  VehiclesManager* vm = VehiclesManager::Instance;
  if (id < 0 || !vm) return;
  vm->OnSelectCar(id);
  UIManager::ClosePanel(gameObject()->name);
  UIManager::OpenPanel("MainPanel");
  AudioManager::PlaySound("ClickBtn");
}

void CaragePanel::OnADTryBtn() {
  const int id = SelectedId();
  VehiclesManager* vm = VehiclesManager::Instance;
  if (id < 0 || !vm) return;
  // The video ends later, and the panel may be destroyed by then. The weak reference lets the
  // callback still log and open the main panel.
  Weak<CaragePanel> self(this);
  vm->OnTryCar(
      "Revive_Car_open", id, [] { GameLogManager::LogWithXAL("Revive_Car_open"); },
      [self] {
        GameLogManager::LogWithXAL("Revive_Car_finish");
        if (CaragePanel* p = self.get()) UIManager::ClosePanel(p->gameObject()->name);
        UIManager::OpenPanel("MainPanel");
      });
}

void CaragePanel::OnADWatchBtn() {
  const int id = SelectedId();
  VehiclesManager* vm = VehiclesManager::Instance;
  if (id < 0 || !vm) return;
  // The panel stays open here, and the next Refresh shows the new state.
  vm->WatchADToBuy(id, nullptr, nullptr);
}

}  // namespace tr
