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

// The user agreement or the privacy policy as shipped with the game, for when no web address
// of them is set.
enum class LegalText { UserAgreement, PrivacyPolicy };

class LegalPanel : public UIPanelBase {
 public:
  // Packaged text files and the panel titles.
  static constexpr const char* kUserAgreementFile = "UserAgreement.txt";
  static constexpr const char* kPrivacyPolicyFile = "PrivacyPolicy.txt";

  ui::Text* title = nullptr;
  ui::Text* body = nullptr;
  ui::Button* closeBtn = nullptr;
  ui::Button* okBtn = nullptr;

  // Opens the address of the page when one is set, or this panel with the shipped text.
  static void OpenLegal(LegalText which);
  void Awake() override;
  // Puts the text in and opens; false (nothing opened) when the packaged text cannot be read.
  bool Show(LegalText which);
  LegalText shown() const { return shown_; }
  static void Reflect(Fields<LegalPanel>& f);

 private:
  LegalText shown_ = LegalText::UserAgreement;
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
