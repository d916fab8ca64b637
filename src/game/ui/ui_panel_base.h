// Base of every screen of the game. A panel opens and closes with a slide, a pop or at once, and
// answers the back key by closing itself.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/enum_field.h"

namespace tr::ui {
class Button;
}

namespace tr {

enum class ShowOutType { Move = 0, Jump = 1, None = 2 };

class UIPanelBase : public Component {
 public:
  ShowOutType show_type = ShowOutType::Move;
  ShowOutType out_type = ShowOutType::Move;
  bool hasBackPressEvent = true;
  GameObject* content = nullptr;
  ui::Button* close = nullptr;
  float show_time = 1;
  bool is_active = false;
  // A screen over the whole race (result, revive, consent, ...): while it is open the race HUD
  // and the cars' place labels are hidden, so nothing of the race shows through its shade.
  bool coversRace = false;

  // Finds the content and the close button and wires the button to OnClosBtnClick.
  void Awake() override;
  virtual void OpenPanel();
  virtual void ClosePanel();
  virtual void OnBackPress();
  virtual void OnClosBtnClick();

  static void Reflect(Fields<UIPanelBase>& f);

 protected:
  void PlayShow();
  void PlayHide();
};

}  // namespace tr

TR_UI_ENUM_FIELD(tr::ShowOutType, {"Move", tr::ShowOutType::Move}, {"Jump", tr::ShowOutType::Jump},
                 {"None", tr::ShowOutType::None});
