/*
 * Runs the home screen: opening it also brings up the race HUD and the currency bar, starts the
 * looping hints and pulses the upgrade blocks that can be bought after a race. Wire connects the
 * buttons once. Navigation goes through LeaveFor, which checks that the target exists before it
 * closes the HUD and this panel. Upgrade clicks are passed to DevelopManager, and the setters here
 * write levels, prices and button states into the two blocks, which share the same helpers but
 * keep separate routine handles.
 */
#include "game/ui/main_panel.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/media/audio_manager.h"
#include "game/progression/currency_manager.h"
#include "game/progression/develop_manager.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "game/rating/rate_panel.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/track/field_manager.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/mission_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tr {

void MainPanel::Reflect(Fields<MainPanel>& f) {
  f.Base<UIPanelBase>()("startBtn", &MainPanel::startBtn)("settingBtn", &MainPanel::settingBtn)(
      "carageBtn", &MainPanel::carageBtn)("missionBtn", &MainPanel::missionBtn)("buyBtn", &MainPanel::buyBtn)(
      "newCarage", &MainPanel::newCarage)("newBuy", &MainPanel::newBuy)("bottom", &MainPanel::bottom)(
      "finger", &MainPanel::finger)("holdTip", &MainPanel::holdTip)("coinValueObj", &MainPanel::coinValueObj)(
      "filpValueObj", &MainPanel::filpValueObj)("coinValueProcess", &MainPanel::coinValueProcess)(
      "filpBosstProcess", &MainPanel::filpBosstProcess)("coinValueBtnCoinBuy", &MainPanel::coinValueBtnCoinBuy)(
      "filpBoostBtnCoinBuy", &MainPanel::filpBoostBtnCoinBuy)("coinValueBtnADBuy", &MainPanel::coinValueBtnADBuy)(
      "filpBoostBtnADBuy", &MainPanel::filpBoostBtnADBuy)("coinValueCannotBuy", &MainPanel::coinValueCannotBuy)(
      "filpBoostCannotBuy", &MainPanel::filpBoostCannotBuy)("coinValueLevelMax", &MainPanel::coinValueLevelMax)(
      "filpBoostLevelMax", &MainPanel::filpBoostLevelMax)("coinLevelUpEffect", &MainPanel::coinLevelUpEffect)(
      "filpBoostLevelUpEffect", &MainPanel::filpBoostLevelUpEffect)("changeField", &MainPanel::changeField)(
      "changeMission", &MainPanel::changeMission)("luckBox", &MainPanel::luckBox)(
      "backKeyOpens", &MainPanel::backKeyOpens);
}

void MainPanel::OnBackPress() {
  // Only while the home panel is in front: its back-stack entry outlives it during a race.
  if (!is_active || backKeyOpens.empty()) return;
  // The click sounds only when a panel really opened.
  if (!UIManager::OpenPanel(backKeyOpens)) return;
  AudioManager::PlaySound("ClickBtn");
}

// Answers null without a UIManager, and also when the panel of that name is of another type.
MainPanel* MainPanel::Get() {
  if (!UIManager::Instance) return nullptr;
  return dynamic_cast<MainPanel*>(UIManager::GetPanel("MainPanel"));
}

std::string MainPanel::ProcessText(int level) { return std::to_string(level * 10 + 100) + "%"; }

std::string MainPanel::CostText(int coinValue) {
  // Tenths of a thousand, halves rounded away from zero (250 shows 0.3K), in whole numbers so
  // no binary fraction tips a half either way.
  long long v = coinValue, tenths = (std::llabs(v) + 50) / 100;
  char buf[40];
  // The sign is written separately because whole-number division loses it below one thousand: -250
  // gives 3 tenths, so 3 / 10 is 0 and the text is "-0.3K". A value that rounds to nothing, such
  // as -20, shows "0.0K" with no minus.
  std::snprintf(buf, sizeof buf, "%s%lld.%lldK", v < 0 && tenths > 0 ? "-" : "", tenths / 10, tenths % 10);
  return buf;
}

namespace {
// The label under a button or price tag.
void SetChildText(GameObject* go, const std::string& s) {
  if (!go) return;
  if (auto* t = go->GetComponentInChildren<ui::Text>(true)) t->SetText(s);
}
// Shows exactly one of the four controls of an upgrade block: 1 the coin button, 2 the video
// button, -1 the price that cannot be paid, -2 the maximum mark. Any other status, 0 included,
// leaves the block as it is.
void SetStatus(int status, ui::Button* coinBuy, ui::Button* adBuy, GameObject* cannotBuy, GameObject* levelMax) {
  if (status != 1 && status != 2 && status != -1 && status != -2) return;
  Show(coinBuy, status == 1);
  Show(adBuy, status == 2);
  Show(cannotBuy, status == -1);
  Show(levelMax, status == -2);
}
}  // namespace

// --- wiring ------------------------------------------------------------------------------------

void MainPanel::Start() { Wire(); }

void MainPanel::Wire() {
  // Guards against a second wiring, which would make one click open a panel or buy an upgrade
  // twice.
  if (wired_) return;
  wired_ = true;
  // Buttons the scene leaves out are null and are passed over.
  auto on = [](ui::Button* b, auto f) {
    if (b) b->onClick.AddListener(f);
  };
  on(settingBtn, [this] { GoTo("SettingPanel"); });
  on(coinValueBtnCoinBuy, [this] { OncoinValueBtnCoinBuyWithCostClick(); });
  on(filpBoostBtnCoinBuy, [this] { OnfilpBoostBtnCoinBuyWithCostClick(); });
  on(coinValueBtnADBuy, [this] { OnCoinValueADClick(); });
  on(filpBoostBtnADBuy, [this] { OnFilpBoostADClick(); });
  on(carageBtn, [this] { GoTo("CaragePanel"); });
  on(missionBtn, [this] { GoToMissions(); });
  on(buyBtn, [this] { GoTo("OffersPanel"); });
  // Development runs only: shipped builds never show (nor answer) these.
  const bool dev = GlobalUtil::IsDebugOrEditor();
  for (ui::Button* b : {changeField, changeMission, luckBox}) Show(b, dev);
  if (!dev) return;
  on(changeField, [] {
    // The next track id must be stored before the scene loads again, since the load is what brings
    // the change into play.
    FieldManager::SetRacingTrackId(FieldManager::racingTrackId() + 1);
    SceneManager::LoadScene(0);
  });
  on(changeMission, [] {
    Require<MissionManager>().ReFreshMission();
  });
  on(luckBox, [] { LuckyBoxManager::hasCreate = true; });
}

bool MainPanel::LeaveFor(const std::string& target) {
  // A target this scene lacks would leave the player on an empty screen.
  if (!UIManager::GetPanel(target)) {
    log::Warn("MainPanel: no panel '{}' in this scene", target);
    return false;
  }
  // OpenPanel brought the HUD up together with this panel, so both have to go when the player
  // leaves.
  UIManager::ClosePanel("GamingPanel");
  ClosePanel();
  return true;
}

void MainPanel::GoTo(const std::string& target) {
  if (!LeaveFor(target)) return;
  UIManager::OpenPanel(target);
  AudioManager::PlaySound("ClickBtn");
}

// The mission panel is opened through OpenAtTitle and not by name as in GoTo, because that call
// also fills its rows. Its type is checked before LeaveFor, so a failed cast leaves the home panel
// open.
void MainPanel::GoToMissions() {
  auto* missions = dynamic_cast<MissionPanel*>(UIManager::GetPanel("MissionPanel"));
  if (!missions || !LeaveFor("MissionPanel")) return;
  missions->OpenAtTitle();
  AudioManager::PlaySound("ClickBtn");
}

// --- opening -----------------------------------------------------------------------------------

void MainPanel::OpenPanel() {
  UIManager::OpenPanel("GamingPanel");
  // Until the tutorial is cleared the bottom block stays hidden and the guide opens, if this scene
  // has one.
  if (!RookieGuideManager::isClear()) {
    if (UIManager::GetPanel("GuidePanel")) UIManager::OpenPanel("GuidePanel");
    Show(bottom, false);
  } else {
    Show(bottom, true);
  }
  UIPanelBase::OpenPanel();
  UIManager::OpenPanel("CurrencyPanel");
  GameLogManager::LogMainPageShow();
  GameLogManager::LogWithXAL("MainShow");
  GameLogManager::LogWithXAL("Revive_home_Show", {"position_x_l"},
                             std::vector<int>{GameADManager::IsRewardAdReady() ? 1 : 2});
  // A burst cut short when the panel was hidden never reaches the line that switches its effect
  // off, so both effects are cleared on opening.
  Show(coinLevelUpEffect, false);
  Show(filpBoostLevelUpEffect, false);
  DevelopManager& dm = Require<DevelopManager>();
  // Read once for both blocks and cleared further down, so the blocks pulse on the first opening
  // after a race and rest at normal size on later ones.
  const bool afterRace = dm.scaleAfterGaming;
  UpdatePulse(dm.CoinValueLevelUpStatus(), coinValueObj, coinPulse_, afterRace);
  UpdatePulse(dm.FilpBoostLevelUpStatus(), filpValueObj, filpPulse_, afterRace);
  // The old loops must end first, or two of them would write the same finger and hint in one
  // frame.
  fingerLoop_.Stop();
  hintBlink_.Stop();
  fingerLoop_ = StartCoroutine(FingerLoop());
  hintBlink_ = StartCoroutine(HintBlink());
  dm.scaleAfterGaming = false;
  // Back home after the wins that earned it, not over the result of the race.
  RateOffer::OfferIfDue();
}

void MainPanel::UpdatePulse(int status, GameObject* block, RoutineHandle& handle, bool afterRace) {
  if (!block) return;
  // A positive status is one of the two buyable ones, by coins or by video. In the other cases the
  // running pulse stops and the block returns to scale 1, which also undoes the 1.1 that a
  // finished pulse leaves behind.
  if (status > 0 && afterRace) {
    handle.Stop();
    handle = StartCoroutine(Pulse(block->transform()));
    return;
  }
  handle.Stop();
  handle.Reset();
  block->transform()->SetLocalScale(Vec3(1));
}

Routine MainPanel::Pulse(Transform* block) {
  // Up, down, up again: the block then stays enlarged until the next opening.
  const float legs[][2] = {{1.0f, 1.1f}, {1.1f, 1.0f}, {1.0f, 1.1f}};
  for (auto& leg : legs) {
    block->SetLocalScale(Vec3(leg[0]));
    for (float e = 0; e < 0.5f;) {
      co_await NextFrame();
      e += UiDeltaTime();
      block->SetLocalScale(Vec3(mathf::Lerp(leg[0], leg[1], e / 0.5f)));
    }
  }
  // The last frame can overshoot the half second, so the final size is set outright.
  block->SetLocalScale(Vec3(1.1f));
}

Routine MainPanel::FingerLoop() {
  if (!finger) co_return;
  Transform* t = finger->transform();
  // The pressed position lies 20 units below the resting one: with the default fingerFrom it is
  // (0, -70, 0), from where the finger rises to (0, -50, 0).
  const Vec3 pressed = fingerFrom + Vec3(0, -20, 0);
  for (;;) {
    finger->SetAlpha(1);
    t->SetLocalScale(Vec3(1.3f));
    t->SetLocalPosition(pressed);
    for (float e = 0; e < 0.5f;) {
      co_await NextFrame();
      e += UiDeltaTime();
      // Capped at 1 because glm::mix does not clamp: a long frame would carry the finger past its
      // resting place.
      float k = std::min(1.0f, e / 0.5f);
      t->SetLocalScale(Vec3(mathf::Lerp(1.3f, 1.0f, k)));
      t->SetLocalPosition(glm::mix(pressed, fingerFrom, k));
    }
    // One round lasts about 1.3 seconds: 0.5 to rise and shrink, 0.3 at rest and 0.5 to fade out.
    co_await UiWaitSeconds(0.3f);
    for (float e = 0; e < 0.5f;) {
      co_await NextFrame();
      e += UiDeltaTime();
      finger->SetAlpha(mathf::Lerp(1.0f, 0.0f, e / 0.5f));
    }
  }
}

Routine MainPanel::HintBlink() {
  if (!holdTip) co_return;
  holdTip->SetAlpha(1);
  // from switches between 1 and 0, so the hint fades out over one second, back in over the next,
  // and so on while the routine lives.
  for (float from = 1;; from = 1 - from) {
    for (float e = 0; e < 1.0f;) {
      co_await NextFrame();
      e += UiDeltaTime();
      holdTip->SetAlpha(mathf::Lerp(from, 1 - from, e));
    }
  }
}

void MainPanel::Update() {
  // Asked anew each frame, so a badge follows the managers without being told; with no manager in
  // the scene it stays hidden.
  if (newCarage) Show(newCarage, VehiclesManager::Instance && VehiclesManager::Instance->HasNewCarCanBuy());
  if (newBuy) Show(newBuy, CurrencyManager::Instance && CurrencyManager::Instance->HasNewFreeDiamon());
}

// --- upgrade tracks ----------------------------------------------------------------------------

void MainPanel::SetCoinValueDevelopInfo(int level, int coinValue) {
  if (coinValueProcess) coinValueProcess->SetText(ProcessText(level));
  // The price goes on both the buy button and the tag shown when it cannot be paid, so it is right
  // whichever of them SetStatus shows later.
  if (coinValueBtnCoinBuy) SetChildText(coinValueBtnCoinBuy->gameObject(), CostText(coinValue));
  SetChildText(coinValueCannotBuy, CostText(coinValue));
}

void MainPanel::SetFilpBoostDevelopInfo(int level, int coinValue) {
  if (filpBosstProcess) filpBosstProcess->SetText(ProcessText(level));
  if (filpBoostBtnCoinBuy) SetChildText(filpBoostBtnCoinBuy->gameObject(), CostText(coinValue));
  SetChildText(filpBoostCannotBuy, CostText(coinValue));
}

void MainPanel::SetCoinValueBtnStatus(int status) {
  SetStatus(status, coinValueBtnCoinBuy, coinValueBtnADBuy, coinValueCannotBuy, coinValueLevelMax);
}

void MainPanel::SetFilpBoostBtnStatus(int status) {
  SetStatus(status, filpBoostBtnCoinBuy, filpBoostBtnADBuy, filpBoostCannotBuy, filpBoostLevelMax);
}

void MainPanel::ShowCoinLevelUpEffect() { PlayLevelUpEffect(coinLevelUpEffect, coinBurst_); }
void MainPanel::ShowBoosterLevelUpEffect() { PlayLevelUpEffect(filpBoostLevelUpEffect, filpBurst_); }

void MainPanel::PlayLevelUpEffect(GameObject* effect, RoutineHandle& handle) {
  // With the panel hidden nothing is started, as the routine that would switch the effect off
  // again could not run.
  if (!effect || !gameObject()->activeInHierarchy()) return;
  // An earlier burst still running would hide the effect in the middle of the new one.
  handle.Stop();
  effect->SetActive(true);
  handle = StartCoroutine(LevelUpBurst(effect));
}

// A ring of light pops out over the block and fades.
Routine MainPanel::LevelUpBurst(GameObject* effect) {
  UIJumpOutComp::GetCompFrom(effect)->Play();
  auto* img = effect->GetComponent<ui::Image>();
  for (float e = 0; e < 0.7f;) {
    // Full strength for the first 0.2 seconds, then an even fade to nothing at 0.7: at 0.45 the
    // alpha is 0.5.
    if (img) img->SetAlpha(1 - std::clamp((e - 0.2f) / 0.5f, 0.0f, 1.0f));
    co_await NextFrame();
    e += UiDeltaTime();
  }
  effect->SetActive(false);
}

// --- clicks ------------------------------------------------------------------------------------

void MainPanel::OnStartBtnClick() {
  // A second tap while the panel slides away must not start the race twice.
  if (!GameManager::isOutOfGame) return;
  Require<GameManager>().OnGameStart();
  AudioManager::PlaySound("ClickBtn");
}

void MainPanel::OncoinValueBtnCoinBuyWithCostClick() {
  Require<DevelopManager>().CoinValueLevelUpWithCostCoin();
  AudioManager::PlaySound("levelup");
}

void MainPanel::OnfilpBoostBtnCoinBuyWithCostClick() {
  Require<DevelopManager>().filpBoostLevelUpWithCostCoin();
  AudioManager::PlaySound("levelup");
}

// No level-up sound here: the click only asks for the video, and the upgrade is not yet earned.
void MainPanel::OnCoinValueADClick() {
  Require<DevelopManager>().CoinValueLevelUpWithAD();
}

void MainPanel::OnFilpBoostADClick() {
  Require<DevelopManager>().FilpBoostLevelUpWithAD();
}

}  // namespace tr
