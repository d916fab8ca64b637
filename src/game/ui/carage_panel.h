// The garage: an endless carousel of every vehicle swiped with one finger (UIDragComp), turning
// 3D models of the vehicles near the centre drawn into the interface (Model3DObj), and for the
// centred vehicle the one action that applies: select, buy, try for a video or watch videos
// towards it.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/event_system.h"
#include "game/ui/ui_panel_base.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tr {
struct Image;
class Camera;
}  // namespace tr

namespace tr::ui {
class Button;
class Image;
class RawImage;
class Scrollbar;
class Text;
}  // namespace tr::ui

namespace tr {

// The carousel. Items sit 400 units apart in `contant`; the one nearest `center` is selected, and
// the edge item on the far side is carried round to the near side, so the list never ends.
class UIDragComp : public Component, public ui::IBeginDragHandler, public ui::IDragHandler, public ui::IEndDragHandler {
 public:
  static constexpr float kSpacing = 400;
  static constexpr float kSelectRange = 999;
  static constexpr float kMinSize = 0.65f;
  static constexpr float kCentreLerp = 0.3f;
  static constexpr float kCentreDone = 0.03f;

  Transform* contant = nullptr;
  Transform* center = nullptr;
  std::vector<GameObject*> objs;
  // Keeps the outermost items within a quarter screen of the centre while dragging.
  bool isLoop = false;

  GameObject* select = nullptr;
  GameObject* leftObj = nullptr;
  GameObject* rightObj = nullptr;
  RoutineHandle centring;

  int objCount() const { return int(objs.size()); }
  int selcetIndex() const;

  // Centres the item named by the id; an id with no item moves nothing.
  void MoveToTarget(int id);
  // Drag input in screen pixels (the event system calls these; the pilot too).
  void OnBeginDrag(const ui::PointerEventData& e) override;
  void OnDrag(const ui::PointerEventData& e) override;
  void OnEndDrag(const ui::PointerEventData& e) override;
  // Moves the carousel by dx screen pixels, as a drag does.
  void DragBy(float dx);
  // Starts bringing the selected item to the centre.
  void StartCentring();

  // Selection (with the wrap), edges and sizes.
  void UpdateSelect();
  void FindEdges();
  void UpdateSizes();
  // The screen width in pixels the drag limits and sizes use.
  float ScreenWidth() const;

  void Awake() override;
  static void Reflect(Fields<UIDragComp>& f) {
    f("contant", &UIDragComp::contant)("center", &UIDragComp::center)("objs", &UIDragComp::objs)(
        "isLoop", &UIDragComp::isLoop);
  }

 private:
  Routine Centre();
  void Wrap();
};

// The 3D models behind the carousel: every vehicle's visual parts on a stage far below the track,
// filmed by their own camera into a picture shown by the RawImage on this object. Only the models
// near the centred vehicle are shown; each follows its carousel item across the strip and turns.
class Model3DObj : public Component {
 public:
  bool isDynamic = true;
  int specialCarCount = 0;
  std::vector<GameObject*> objs;
  std::map<int, GameObject*> models;  // built when the scene starts
  bool hasMap = false;

  // The carousel the models follow (scene content).
  UIDragComp* follow = nullptr;
  // Degrees per second the models turn.
  float turnSpeed = 40;
  // Where the stage stands in the world, and the camera's place and pitch on it.
  Vec3 stagePosition{0, -2000, 0};
  Vec3 cameraOffset{0, 2.6f, -13};
  float cameraPitch = 9;
  float fieldOfView = 32;
  int layer = 30;

  void SetObjcetDisactive(int id);
  // The camera filming the stage (none headless until it is built).
  Camera* stageCamera() const { return camera_; }
  GameObject* stage() const { return stage_.get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  static void Reflect(Fields<Model3DObj>& f) {
    f("isDynamic", &Model3DObj::isDynamic)("specialCarCount", &Model3DObj::specialCarCount)(
        "follow", &Model3DObj::follow)("turnSpeed", &Model3DObj::turnSpeed)(
        "stagePosition", &Model3DObj::stagePosition)("cameraOffset", &Model3DObj::cameraOffset)(
        "cameraPitch", &Model3DObj::cameraPitch)("fieldOfView", &Model3DObj::fieldOfView)("layer", &Model3DObj::layer);
  }

  // A copy of a vehicle template's visible parts (no bodies, colliders or behaviour) under `parent`.
  static GameObject* BuildDisplayModel(Scene& scene, int id, Transform* parent, int layer);

 private:
  void BuildStage();
  void PlaceModels();
  Weak<GameObject> stage_;
  Camera* camera_ = nullptr;
  ui::RawImage* view_ = nullptr;
  std::shared_ptr<tr::Image> picture_;
  float turn_ = 0;
};

class CaragePanel : public UIPanelBase {
 public:
  UIDragComp* carContant = nullptr;
  Model3DObj* modelObjs = nullptr;
  ui::Button* buyBtn = nullptr;
  ui::Text* currency = nullptr;
  ui::Image* icon = nullptr;
  ui::Button* CannotBuy = nullptr;
  ui::Text* CannotBuyCurreny = nullptr;
  ui::Image* CannnotBuyIcon = nullptr;
  ui::Button* SelectBtn = nullptr;
  ui::Button* ADtry = nullptr;
  ui::Button* ADwatch = nullptr;
  ui::Text* watchCount = nullptr;
  GameObject* cannotWatch = nullptr;
  ui::Text* cannotWatchText = nullptr;
  // Sprite names of the currency pictures.
  std::string coinIcon = "coin", diamonIcon = "diamond", coinGray = "coin_gray", diamonGray = "diamond_gray";
  Transform* high = nullptr;
  Transform* low = nullptr;
  ui::Scrollbar* processBar = nullptr;
  ui::Text* processText = nullptr;
  GameObject* unlockEffect = nullptr;
  // The hidden card the carousel's items are cloned from, one per vehicle of the catalogue.
  GameObject* itemTemplate = nullptr;

  int lastSelect = -1;
  bool wired = false;

  // Status of a vehicle's buttons: 0 owned, 1 on trial but not in use, 2 in use, 4/5 diamond
  // price (affordable or not), 6/7 coin price (affordable or not), 8 videos only.
  static int GetButtonStatus(int id);
  // The id of the centred item, -1 when none.
  int SelectedId() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OpenPanel() override;
  void OnBackPress() override;

  void Set3DObjsActice(bool active);
  void OnUnlockCar();

  void OnBuyBtn();
  void OnSelectBtn();
  void OnADTryBtn();
  void OnADWatchBtn();
  void OnCannotBuyBtn();

  static void Reflect(Fields<CaragePanel>& f);

 private:
  void Refresh();
  void BuildItems();
  void SetButtons(int id);
  void Wire();
};

}  // namespace tr
