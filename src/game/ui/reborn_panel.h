// The revive offer after a crash: the damaged car, a countdown bar, a button that revives the car
// for a rewarded video and a close button that declines. The race is frozen (time scale 0) while
// it is open, so all of its timing runs on the interface clock of 0.02 a frame.
#pragma once
#include "engine/render/ui_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tr::ui {
class Button;
class CanvasGroup;
class Image;
class RawImage;
}  // namespace tr::ui

namespace tr {

class RebornPanel : public UIPanelBase {
 public:
  ui::RawImage* carIcon = nullptr;
  // Names of the vehicle pictures, each the vehicle id in decimal.
  std::vector<std::string> image;
  GameObject* icon = nullptr;
  ui::Image* process = nullptr;
  ui::Button* adBtn = nullptr;
  ui::Button* closeBtn = nullptr;
  ui::CanvasGroup* closeBtnCanvas = nullptr;
  GameObject* damageEffect = nullptr;
  GameObject* FixEffect = nullptr;

  float time = 5;
  float timer = 5;
  bool startCountDown = false;
  bool reborn = false;
  std::map<int, std::shared_ptr<const tr::Image>> imgDic;

  void Awake() override;
  void Update() override;
  void OpenPanel() override;
  void ClosePanel() override;
  // Declines, as the close button does (the race would otherwise stay frozen behind nothing).
  void OnBackPress() override { OnClosBtnClick(); }
  void OnClosBtnClick() override;
  void OnClickADBtn();

  static void Reflect(Fields<RebornPanel>& f);

 private:
  void FillPictures();
  // Closes the panel and ends the race as a crash, with time running again.
  void EndAsCrash();
  Routine Presentation();
  bool wired_ = false;
  int countdownFrames_ = 0;
};

}  // namespace tr
