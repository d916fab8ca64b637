// The small panels: settings (music, vibration, personalised ads, hold-free driving, steering
// sensitivity, the two legal pages, the data wipe), the data-wipe confirmation, the consent
// screen of a first launch in a consent region, the quit confirmation and a debug panel.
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

class SettingPanel : public UIPanelBase {
 public:
  ui::Button* musicBtn = nullptr;
  ui::Button* shakeBtn = nullptr;
  ui::Button* AdBtn = nullptr;
  GameObject* musicOn = nullptr;
  GameObject* musicOff = nullptr;
  GameObject* shakeOn = nullptr;
  GameObject* shakeOff = nullptr;
  GameObject* adOn = nullptr;
  GameObject* adOff = nullptr;
  ui::Button* VUABtn = nullptr;
  ui::Button* PCPBtn = nullptr;
  ui::Button* emptyDataBtn = nullptr;
  // The two driving options.
  ui::Button* holdFreeBtn = nullptr;
  GameObject* holdFreeOn = nullptr;
  GameObject* holdFreeOff = nullptr;
  ui::Button* sensitivityDown = nullptr;
  ui::Button* sensitivityUp = nullptr;
  ui::Text* sensitivityText = nullptr;
  ui::Image* sensitivityBar = nullptr;
  std::vector<float> sensitivitySteps{0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

  void Awake() override;
  void OpenPanel() override;
  void ClosePanel() override;

  // Each toggle's "on" picture when its value is true, "off" when false; the sensitivity shown.
  void RefreshPictures();
  // The step of the stored sensitivity moved by `delta` steps (kept inside the list).
  void StepSensitivity(int delta);

  static void Reflect(Fields<SettingPanel>& f);

 private:
  int SensitivityStep() const;
};

class CleanDataPanel : public UIPanelBase {
 public:
  ui::Button* closeBtn = nullptr;
  ui::Button* OK = nullptr;
  void Awake() override;
  static void Reflect(Fields<CleanDataPanel>& f);
};

class GDPRPanel : public UIPanelBase {
 public:
  ui::Button* agree = nullptr;
  ui::Button* UaBtn = nullptr;
  ui::Button* PpBtn = nullptr;

  void Awake() override;
  // Opens only while the consent question must be asked; otherwise the home panels open.
  void OpenPanel() override;
  // The back key leaves as the close button does: to the background, the refusal recorded.
  void OnBackPress() override { OnClosBtnClick(); }
  void OnClosBtnClick() override;
  void OnAgree();

  static void Reflect(Fields<GDPRPanel>& f);
};

class ExitPanel : public UIPanelBase {
 public:
  ui::Button* closeBtn = nullptr;
  ui::Button* exitBtn = nullptr;
  void Awake() override;
  static void Reflect(Fields<ExitPanel>& f);
};

// A leftover debug screen that nothing opens: start and reset a race by hand.
class TestUIPanel : public UIPanelBase {
 public:
  ui::Button* startBtn = nullptr;
  ui::Button* resetBtn = nullptr;
  ui::Text* gameOverTitle = nullptr;

  void Start() override;
  void OnGamePrepare();
  void OnGameStart();
  void OnGameEnd(bool isClear);
  static void Reflect(Fields<TestUIPanel>& f);
};

}  // namespace tr
