// The real game scene with its canvas, the garage and the shop among its panels, and helpers to
// swipe the carousel and read what the panels show.
#pragma once
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "game/progression/currency_manager.h"
#include "game/ui/carage_panel.h"
#include "game/ui/offer_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/track/field_manager_fixture.h"

namespace tr::test {

class GarageWorld : public RaceWorld {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    RegisterUiComponents();
    LoadGame();
    ui::UiSystem::Get(*SceneManager::current()).SetScreenSize(1080, 1920);
    garage = dynamic_cast<CaragePanel*>(UIManager::GetPanel("CaragePanel"));
    shop = dynamic_cast<OfferPanel*>(UIManager::GetPanel("OffersPanel"));
    ASSERT_NE(garage, nullptr);
    ASSERT_NE(shop, nullptr);
    Frame();
  }
  UIDragComp& carousel() { return *garage->carContant; }
  static bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }
  static std::string TextOf(const ui::Text* t) { return t ? t->text : "<none>"; }
  // How far the centred item stands from the centre, in screen pixels.
  float OffCentre() {
    UIDragComp& c = carousel();
    Vec3 d = c.select->transform()->position() - c.center->position();
    return glm::length(Vec2(d.x, d.y));
  }
  // A whole swipe: the drag by dx pixels, the finger lifted, frames until the carousel rests.
  void Swipe(float dx) {
    ui::PointerEventData e;
    carousel().OnBeginDrag(e);
    e.delta = {dx, 0};
    carousel().OnDrag(e);
    carousel().OnEndDrag(e);
    for (int i = 0; i < 200 && carousel().centring.IsRunning(); ++i) Frame();
  }
  // Swipes one card at a time until the vehicle is centred (false when it never comes).
  bool SwipeTo(int id) {
    for (int i = 0; i < 2 * carousel().objCount(); ++i) {
      if (garage->SelectedId() == id) return true;
      Swipe(-UIDragComp::kSpacing * 0.6f);
    }
    return garage->SelectedId() == id;
  }
  void Open(const std::string& name) {
    UIManager::OpenPanel(name);
    Seconds(0.8);
  }
  // Analytics events of the main channel by name.
  std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& e : Analytics("logClick"))
      if (e["name"] == name) out.push_back(e);
    return out;
  }
  CaragePanel* garage = nullptr;
  OfferPanel* shop = nullptr;
};

}  // namespace tr::test
