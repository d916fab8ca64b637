/*
 * Drives the small panels around settings, consent, quitting and the legal pages. Awake wires the
 * buttons, and the handlers write to SettingManager or GameLogManager and then move between panels
 * through UIManager by name. The settings panel keeps no copy of a setting: after each change it
 * redraws from what SettingManager returns. The settings and consent panels share one way to the
 * legal pages, which tries the web link first and falls back to the packaged text.
 */
#include "game/ui/setting_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/core/log.h"
#include "game/data/android_file_helper.h"
#include "game/flow/game_manager.h"
#include "game/settings/setting_manager.h"
#include "game/media/audio_manager.h"
#include "game/sdk/android_util.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tr {

namespace {
void Click() { AudioManager::PlaySound("ClickBtn"); }
// The two pictures are complements, so one call shows one and hides the other. Either may be
// missing from a layout.
void Picture(GameObject* on, GameObject* off, bool value) {
  if (on) on->SetActive(value);
  if (off) off->SetActive(!value);
}
// A missing button is skipped, so a layout may leave one out. It adds without removing, so wiring
// the same button twice would run its action twice per click.
void Wire(ui::Button* b, std::function<void()> f) {
  if (b) b->onClick.AddListener(std::move(f));
}
}  // namespace

// --- settings ----------------------------------------------------------------------------------

void SettingPanel::Reflect(Fields<SettingPanel>& f) {
  f.Base<UIPanelBase>()("musicBtn", &SettingPanel::musicBtn)("shakeBtn", &SettingPanel::shakeBtn)(
      "AdBtn", &SettingPanel::AdBtn)("musicOn", &SettingPanel::musicOn)("musicOff", &SettingPanel::musicOff)(
      "shakeOn", &SettingPanel::shakeOn)("shakeOff", &SettingPanel::shakeOff)("adOn", &SettingPanel::adOn)(
      "adOff", &SettingPanel::adOff)("VUABtn", &SettingPanel::VUABtn)("PCPBtn", &SettingPanel::PCPBtn)(
      "emptyDataBtn", &SettingPanel::emptyDataBtn)("holdFreeBtn", &SettingPanel::holdFreeBtn)(
      "holdFreeOn", &SettingPanel::holdFreeOn)("holdFreeOff", &SettingPanel::holdFreeOff)(
      "sensitivityDown", &SettingPanel::sensitivityDown)("sensitivityUp", &SettingPanel::sensitivityUp)(
      "sensitivityText", &SettingPanel::sensitivityText)("sensitivityBar", &SettingPanel::sensitivityBar)(
      "sensitivitySteps", &SettingPanel::sensitivitySteps);
}

void SettingPanel::Awake() {
  UIPanelBase::Awake();
  // Steps out of order or out of range would make the buttons jump about.
  std::erase_if(sensitivitySteps, [](float s) {
    // Written as a negated range so that a NaN step is dropped too: its comparisons are false, and
    // a test for "below or above" would let it through.
    return !(s >= SettingManager::kMinSensitivity && s <= SettingManager::kMaxSensitivity);
  });
  std::sort(sensitivitySteps.begin(), sensitivitySteps.end());
  // The other methods index this list without a check, and StepSensitivity clamps to size - 1, so
  // it must hold at least one entry.
  if (sensitivitySteps.empty()) sensitivitySteps = {1.0f};
  // The four toggles share one order: flip the stored value, redraw, then click. Redrawing first
  // would show the old state.
  Wire(musicBtn, [this] {
    SettingManager::SetIsMusic(!SettingManager::isMusic());
    RefreshPictures();
    Click();
  });
  Wire(shakeBtn, [this] {
    SettingManager::SetIsShake(!SettingManager::isShake());
    RefreshPictures();
    Click();
  });
  Wire(AdBtn, [this] {
    SettingManager::SetIsAd(!SettingManager::isAd());
    RefreshPictures();
    Click();
  });
  Wire(holdFreeBtn, [this] {
    SettingManager::SetIsHoldFree(!SettingManager::isHoldFree());
    RefreshPictures();
    Click();
  });
  Wire(sensitivityDown, [this] {
    StepSensitivity(-1);
    Click();
  });
  Wire(sensitivityUp, [this] {
    StepSensitivity(1);
    Click();
  });
  Wire(VUABtn, [] {
    Click();
    LegalPanel::OpenLegal(LegalText::UserAgreement);
  });
  Wire(PCPBtn, [] {
    Click();
    LegalPanel::OpenLegal(LegalText::PrivacyPolicy);
  });
  Wire(emptyDataBtn, [] {
    UIManager::OpenPanel("CleanDataPanel");
    Click();
  });
}

void SettingPanel::OpenPanel() {
  UIPanelBase::OpenPanel();
  // Redrawn on each opening, since the stored values may have changed while the panel was closed.
  RefreshPictures();
}

void SettingPanel::ClosePanel() {
  UIPanelBase::ClosePanel();
  UIManager::OpenPanel("MainPanel");
}

int SettingPanel::SensitivityStep() const {
  // The nearest step to what is stored, so a value between steps still moves sensibly.
  const float v = SettingManager::steerSensitivity();
  // Starts from step 0 and moves on a strictly smaller distance, so a tie keeps the lower step: a
  // stored 1.125 lies 0.125 from both 1.0 and 1.25 and gives index 2, the 1.0.
  int best = 0;
  for (int i = 1; i < int(sensitivitySteps.size()); ++i)
    if (std::fabs(sensitivitySteps[size_t(i)] - v) < std::fabs(sensitivitySteps[size_t(best)] - v)) best = i;
  return best;
}

void SettingPanel::StepSensitivity(int delta) {
  // Moves from the nearest step, not from the stored value. With the default list a stored 1.2 is
  // nearest to 1.25 (index 3), so -1 stores 1.0; at 2.0 (index 5) a +1 is clamped and stores 2.0
  // again.
  int i = std::clamp(SensitivityStep() + delta, 0, int(sensitivitySteps.size()) - 1);
  SettingManager::SetSteerSensitivity(sensitivitySteps[size_t(i)]);
  RefreshPictures();
}

void SettingPanel::RefreshPictures() {
  Picture(musicOn, musicOff, SettingManager::isMusic());
  Picture(shakeOn, shakeOff, SettingManager::isShake());
  Picture(adOn, adOff, SettingManager::isAd());
  Picture(holdFreeOn, holdFreeOff, SettingManager::isHoldFree());
  const int step = SensitivityStep();
  // The text shows the exact stored value even when it lies between steps, while the bar and the
  // buttons follow the nearest step. lround keeps a product just under a whole number from losing
  // a percent.
  if (sensitivityText)
    sensitivityText->SetText(std::to_string(int(std::lround(SettingManager::steerSensitivity() * 100))) + "%");
  // Counted from 1 so that the lowest step still shows some bar: of six steps, index 0 fills 1/6
  // and index 3 fills 4/6. A single step fills it.
  if (sensitivityBar)
    sensitivityBar->fillAmount =
        sensitivitySteps.size() < 2 ? 1.0f : float(step + 1) / float(sensitivitySteps.size());
  // Each button goes dead at its end of the list; with one step both do.
  if (sensitivityDown) sensitivityDown->interactable = step > 0;
  if (sensitivityUp) sensitivityUp->interactable = step + 1 < int(sensitivitySteps.size());
}

// --- data wipe ---------------------------------------------------------------------------------

void CleanDataPanel::Reflect(Fields<CleanDataPanel>& f) {
  f.Base<UIPanelBase>()("closeBtn", &CleanDataPanel::closeBtn)("OK", &CleanDataPanel::OK);
}

void CleanDataPanel::Awake() {
  UIPanelBase::Awake();
  Wire(OK, [] {
    Click();
    SettingManager::EmptyAllDate();
  });
  Wire(closeBtn, [this] {
    UIManager::ClosePanel(gameObject()->name);
    Click();
  });
}

// --- consent -----------------------------------------------------------------------------------

void GDPRPanel::Reflect(Fields<GDPRPanel>& f) {
  f.Base<UIPanelBase>()("agree", &GDPRPanel::agree)("UaBtn", &GDPRPanel::UaBtn)("PpBtn", &GDPRPanel::PpBtn);
}

void GDPRPanel::Awake() {
  UIPanelBase::Awake();
  Wire(agree, [this] { OnAgree(); });
  // Reading either page leaves the consent question unanswered: these two handlers neither record
  // anything nor close the panel.
  Wire(UaBtn, [] { LegalPanel::OpenLegal(LegalText::UserAgreement); });
  Wire(PpBtn, [] { LegalPanel::OpenLegal(LegalText::PrivacyPolicy); });
}

void GDPRPanel::OpenPanel() {
  if (GameLogManager::NeedToShowGDPR()) {
    UIPanelBase::OpenPanel();
    return;
  }
  // No question to ask, so the base OpenPanel is not called and the start goes straight to the
  // step that OnAgree would reach.
  if (UIManager::Instance) UIManager::Instance->OnGamePrepare();
}

void GDPRPanel::OnAgree() {
  // Recorded before the preparation below, so whatever runs there already finds the answer stored.
  GameLogManager::OnAgreeGDPR();
  // Closed through the manager, so no stale entry is left to answer the back key later, and the
  // whole home set (home panel, currency bar, HUD) comes up as on any other preparation.
  UIManager::ClosePanel(gameObject()->name);
  if (UIManager::Instance) UIManager::Instance->OnGamePrepare();
}

void GDPRPanel::OnClosBtnClick() {
  // The panel is not closed here, so the question is still there if the player comes back.
  AndroidUtil::BackToHome();
  GameLogManager::OnExitGDPR();
}

// --- quit --------------------------------------------------------------------------------------

void ExitPanel::Reflect(Fields<ExitPanel>& f) {
  f.Base<UIPanelBase>()("closeBtn", &ExitPanel::closeBtn)("exitBtn", &ExitPanel::exitBtn);
}

void ExitPanel::Awake() {
  UIPanelBase::Awake();
  Wire(closeBtn, [this] {
    UIManager::ClosePanel(gameObject()->name);
    UIManager::OpenPanel("MainPanel");
    Click();
  });
  // Leaving from here ends the game (the program on the desktop): going to the background only
  // would leave the player no way to quit at all.
  Wire(exitBtn, [this] {
    UIManager::ClosePanel(gameObject()->name);
    UIManager::OpenPanel("MainPanel");
    AndroidUtil::Quit();
  });
}

// --- legal pages -------------------------------------------------------------------------------

void LegalPanel::Reflect(Fields<LegalPanel>& f) {
  f.Base<UIPanelBase>()("title", &LegalPanel::title)("body", &LegalPanel::body)("closeBtn", &LegalPanel::closeBtn)(
      "okBtn", &LegalPanel::okBtn);
}

void LegalPanel::OpenLegal(LegalText which) {
  GameLogManager* log = GameLogManager::Instance;
  // A missing log manager counts as "not opened", the same as a link call that returns false; both
  // go on to the packaged page.
  const bool opened = log && (which == LegalText::UserAgreement ? log->OpenUserAgreementLink()
                                                                : log->OpenPrivacyPolicyLink());
  if (opened) return;
  // No address set: the page the game ships with, so the button is never a dead end.
  if (auto* panel = dynamic_cast<LegalPanel*>(UIManager::GetPanel("LegalPanel"))) panel->Show(which);
}

void LegalPanel::Awake() {
  UIPanelBase::Awake();
  auto back = [this] {
    UIManager::ClosePanel(gameObject()->name);
    Click();
  };
  Wire(closeBtn, back);
  Wire(okBtn, back);
}

bool LegalPanel::Show(LegalText which) {
  const bool agreement = which == LegalText::UserAgreement;
  std::string text, error;
  // The text is loaded before anything is changed, so a failed read leaves the title, the body and
  // shown_ as they were.
  if (!AndroidFileHelper::LoadStreamingAsset(agreement ? kUserAgreementFile : kPrivacyPolicyFile, text, error)) {
    log::Error("legal page: {}", error);
    return false;
  }
  shown_ = which;
  if (title) title->SetText(agreement ? "USER AGREEMENT" : "PRIVACY POLICY");
  if (body) body->SetText(text);
  // Opened by the object's own name, the same one the close and OK buttons pass to ClosePanel.
  UIManager::OpenPanel(gameObject()->name);
  return true;
}

// --- debug -------------------------------------------------------------------------------------

void TestUIPanel::Reflect(Fields<TestUIPanel>& f) {
  f.Base<UIPanelBase>()("startBtn", &TestUIPanel::startBtn)("resetBtn", &TestUIPanel::resetBtn)(
      "gameOverTitle", &TestUIPanel::gameOverTitle);
}

void TestUIPanel::Start() {
  if (startBtn) {
    // Clearing first leaves exactly one listener, whatever was attached before.
    startBtn->onClick.RemoveAllListeners();
    startBtn->onClick.AddListener([] {
      Require<GameManager>().OnGameStart();
    });
  }
  if (resetBtn) {
    resetBtn->onClick.RemoveAllListeners();
    resetBtn->onClick.AddListener([] {
      Require<GameManager>().OnGameOver();
    });
  }
}

// The three hooks below split the controls by phase: start button before a race, nothing during
// it, reset button and result title after it.
void TestUIPanel::OnGamePrepare() {
  if (startBtn) startBtn->gameObject()->SetActive(true);
  if (resetBtn) resetBtn->gameObject()->SetActive(false);
  if (gameOverTitle) gameOverTitle->gameObject()->SetActive(false);
}

void TestUIPanel::OnGameStart() {
  if (startBtn) startBtn->gameObject()->SetActive(false);
  if (resetBtn) resetBtn->gameObject()->SetActive(false);
  if (gameOverTitle) gameOverTitle->gameObject()->SetActive(false);
}

void TestUIPanel::OnGameEnd(bool isClear) {
  if (resetBtn) resetBtn->gameObject()->SetActive(true);
  if (gameOverTitle) {
    gameOverTitle->gameObject()->SetActive(true);
    gameOverTitle->SetText(isClear ? "Game Clear" : "Game Over");
  }
}

}  // namespace tr
