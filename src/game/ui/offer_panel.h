// The shop: two free diamond gifts on their timers (the large one for a rewarded video), the
// vehicle offered this time (tried for a video or bought), and a page of promotion video cards.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"

namespace tr::ui {
class Button;
class Image;
class RawImage;
class Text;
}  // namespace tr::ui

namespace tr {

class VideoCanvasController;

class OfferPanel : public UIPanelBase {
 public:
  // The page of video cards the shop shows.
  static constexpr int kVideoPage = 1;
  // Alpha of the large gift's wait background while a video is ready (134 of 255).
  static constexpr float kWaitBgAlpha = 0.5254902f;

  ui::Button* FreeGems_20 = nullptr;
  GameObject* freeGem_20_Wait = nullptr;
  ui::Text* freeGem_20_WaitTime = nullptr;
  ui::Image* freeGem_20_WaitBg = nullptr;
  ui::Button* FreeGems_5 = nullptr;
  GameObject* freeGem_5_Wait = nullptr;
  ui::Text* freeGem_5_WaitTime = nullptr;
  GameObject* carContant = nullptr;
  GameObject* freeContant = nullptr;
  ui::Text* carName = nullptr;
  ui::Text* skillName = nullptr;
  ui::RawImage* skillIcon = nullptr;
  ui::RawImage* carIcon = nullptr;
  ui::Text* carCost = nullptr;
  // The currency picture beside the price (sprite names below).
  ui::Image* carCostIcon = nullptr;
  std::string coinIcon = "coin", diamonIcon = "diamond";
  ui::Button* WatchADForCar = nullptr;
  ui::Button* BuyForCar = nullptr;
  ui::Button* closeBtn = nullptr;
  VideoCanvasController* videoCards = nullptr;

  Vec3 carContantPos{0}, freeContantPos{0};
  bool positionsKept = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OpenPanel() override;
  void ClosePanel() override;

  void OnFreeGems20();
  void OnFreeGems5();
  void OnWatchADForCar();
  void OnBuyForCar();
  // Pulses the free gifts' block, the place more diamonds come from.
  void PointAtFreeGifts();
  // The price is red and shaking (a buy the player could not pay), or the gifts' block pulses.
  bool showingCannotPay() const { return cannotPay_.IsRunning(); }
  bool pointingAtGifts() const { return giftsPulse_.IsRunning(); }
  // The red the price turns while the player cannot pay it.
  static inline const Color kCannotPayColor{1.0f, 0.32f, 0.27f, 1.0f};

  static void Reflect(Fields<OfferPanel>& f);

 private:
  void Refresh();
  VideoCanvasController* Cards() const;
  void PlayCards();
  void KeepPositions();
  Routine CannotPay();
  Routine GiftsPulse();
  bool cardsPending_ = false;
  RoutineHandle cannotPay_, giftsPulse_;
  Color carCostColor_{1, 1, 1, 1};
  Vec2 carCostPos_{0};
};

}  // namespace tr
