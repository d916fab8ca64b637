// The lucky box award panel: after a race in which a box was collected the closed box waits for
// a tap, opens, shows its coins or diamonds and offers more for a rewarded video before the plain
// collect; collecting waits for the currency bar and moves on to the result panel. Without a box
// it passes straight on to the result panel.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"

#include <string>
#include <vector>

namespace tr::ui {
class Button;
class Image;
class Text;
}  // namespace tr::ui

namespace tr {

class LuckyBoxAni;

class LuckyAwardPanel : public UIPanelBase {
 public:
  std::string diamonIcon = "diamond";  // sprites of the content
  std::string coinIcon = "coin";
  ui::Button* waitToTap = nullptr;
  GameObject* openPanel = nullptr;
  ui::Button* adToDiamon = nullptr;
  ui::Button* adToMultiple = nullptr;  // child "Multiple": the multiplier badge
  ui::Button* collect = nullptr;       // child "Text": its label
  ui::Text* rewardText = nullptr;
  ui::Image* rewardIcon = nullptr;
  GameObject* rewardContant = nullptr;
  LuckyBoxAni* aniComp = nullptr;
  GameObject* title = nullptr;
  GameObject* starEffect = nullptr;

  bool hasInitBtn = false;
  bool hasCollect = false;

  // Up to 1000 the number; above, thousands with two decimals and "K" (1500 -> "1.50K").
  static std::string FormatCount(int count);

  void Awake() override;
  void OpenPanel() override;
  void ClosePanel() override;
  void OnBackPress() override {}

  void OnOpenBox();
  void OnCollect();
  void OnCollectWithAD();
  // The box is open and its content shown.
  bool boxOpened() const { return openPanel && openPanel->activeSelf(); }
  bool leaving() const { return leaving_.IsRunning(); }

  static void Reflect(Fields<LuckyAwardPanel>& f);

 private:
  Routine WaitOpen();
  Routine Presentation();
  Routine ShowCollect();
  Routine Leave();
  void StopAllAni();
  void Run(Routine r);
  std::vector<RoutineHandle> anis_;
  RoutineHandle opening_, leaving_;
};

}  // namespace tr
