#include "game/ui/ui_panel_base.h"

#include "engine/ui/button.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"

namespace tr {

void UIPanelBase::Reflect(Fields<UIPanelBase>& f) {
  f("show_type", &UIPanelBase::show_type)("out_type", &UIPanelBase::out_type)(
      "hasBackPressEvent", &UIPanelBase::hasBackPressEvent)("content", &UIPanelBase::content)(
      "close", &UIPanelBase::close)("show_time", &UIPanelBase::show_time)(
      "coversRace", &UIPanelBase::coversRace);
}

void UIPanelBase::Awake() {
  if (Transform* c = transform()->Find("content")) content = c->gameObject();
  if (!close && content)
    if (Transform* b = content->transform()->Find("close")) close = b->gameObject()->GetComponent<ui::Button>();
  if (close) {
    close->onClick.RemoveAllListeners();
    close->onClick.AddListener([this] { OnClosBtnClick(); });
  }
}

void UIPanelBase::OpenPanel() {
  is_active = true;
  UIManager::SetBackPress([this] { OnBackPress(); });
  gameObject()->SetActive(true);
  PlayShow();
}

void UIPanelBase::ClosePanel() {
  is_active = false;
  PlayHide();
}

void UIPanelBase::OnBackPress() { UIManager::ClosePanel(gameObject()->name); }
void UIPanelBase::OnClosBtnClick() { UIManager::ClosePanel(gameObject()->name); }

void UIPanelBase::PlayShow() {
  // A hide still under way (of any type) must not finish after the panel opened again: its end
  // would switch the panel off.
  if (auto* ani = gameObject()->GetComponent<PanelAni>(); ani && (ani->is_moving || ani->is_zooming)) {
    ani->StopMoving();
    ani->StopZooming();
  }
  // A hide leaves the panel at its own target (off to the side, or at scale 0); a show of another
  // type must bring back what it does not animate itself.
  Transform* t = transform();
  switch (show_type) {
    case ShowOutType::Move:
      t->SetLocalScale(Vec3(1));
      PanelAni::GetPanelAniCompFrom(gameObject())->Move(Vec2(1080, 0), Vec3(0), show_time, true);
      break;
    case ShowOutType::Jump:
      t->SetLocalPosition(Vec3(0));
      PanelAni::GetPanelAniCompFrom(gameObject())->Scale(Vec3(0), Vec3(1), show_time, true);
      break;
    case ShowOutType::None:
      t->SetLocalPosition(Vec3(0));
      t->SetLocalScale(Vec3(1));
      gameObject()->SetActive(true);
      break;
  }
}

// The resets run before the tween snaps to its own target, so a hidden panel rests off screen
// (or at scale 0); the next show sets its start value first.
void UIPanelBase::PlayHide() {
  GameObject* go = gameObject();
  switch (out_type) {
    case ShowOutType::Move: {
      Vec3 p = transform()->localPosition();
      PanelAni::GetPanelAniCompFrom(go)->Move(Vec2(p), Vec3(1080, 0, 0), show_time, true, [go] {
        go->SetActive(false);
        go->transform()->SetLocalPosition(Vec3(0));
      });
      break;
    }
    case ShowOutType::Jump:
      PanelAni::GetPanelAniCompFrom(go)->Scale(transform()->localScale(), Vec3(0), show_time, true, [go] {
        go->SetActive(false);
        go->transform()->SetLocalScale(Vec3(1));
      });
      break;
    case ShowOutType::None:
      go->SetActive(false);
      break;
  }
}

}  // namespace tr
