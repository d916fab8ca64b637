/*
 * Offers a revive while the race stands still. Opening the panel sets the time scale to 0 and
 * starts Presentation, which brings in the video button, sets startCountDown and later fades in
 * the close button; from then on Update drains timer and declines when it runs out. Declining,
 * running out of time and having no video to show all meet in EndAsCrash, which sets the time
 * scale back to 1. The video path closes the panel first and leaves the outcome to two callbacks,
 * told apart by the reborn flag.
 */
#include "game/ui/reborn_panel.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/events/race_events.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/panel_ani.h"
#include "game/ui/linear_tween.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicles_manager.h"

#include <charconv>

namespace tr {

void RebornPanel::Reflect(Fields<RebornPanel>& f) {
  f.Base<UIPanelBase>()("carIcon", &RebornPanel::carIcon)("image", &RebornPanel::image)("icon", &RebornPanel::icon)(
      "process", &RebornPanel::process)("adBtn", &RebornPanel::adBtn)("closeBtn", &RebornPanel::closeBtn)(
      "closeBtnCanvas", &RebornPanel::closeBtnCanvas)("damageEffect", &RebornPanel::damageEffect)(
      "FixEffect", &RebornPanel::FixEffect)("time", &RebornPanel::time);
}

void RebornPanel::Awake() {
  UIPanelBase::Awake();
  timer = time;
}

// The pictures are the catalogue's drawn side views, named in the layout by vehicle id.
void RebornPanel::FillPictures() {
  VehiclesManager* vm = VehiclesManager::Instance;
  for (const std::string& name : image) {
    int id = 0;
    // Both tests below are needed: ec catches a name with no leading number or one too large for
    // an int, while the end check catches trailing characters, as in "12a", which would otherwise
    // pass as 12.
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec != std::errc() || end != name.data() + name.size()) {
      log::Error("RebornPanel: picture name '{}' is not a vehicle id", name);
      continue;
    }
    std::shared_ptr<const tr::Image> pic;
    if (vm) {
      auto it = vm->tryCarImg.find(id);
      if (it != vm->tryCarImg.end()) pic = it->second;
    }
    imgDic[id] = pic ? pic : VehiclesManager::DrawVehiclePicture(id);
  }
}

void RebornPanel::OpenPanel() {
  UIPanelBase::OpenPanel();
  // AddListener adds to what is there, so wiring again on a second opening would run each click
  // twice.
  if (!wired_) {
    wired_ = true;
    FillPictures();
    if (adBtn) adBtn->onClick.AddListener([this] { OnClickADBtn(); });
    if (closeBtn) closeBtn->onClick.AddListener([this] { OnClosBtnClick(); });
  }
  if (adBtn) adBtn->gameObject()->SetActive(false);
  if (closeBtn) closeBtn->gameObject()->SetActive(false);
  // The garage's 3D models are shown here once the garage panel exists.
  if (carIcon) {
    const int id = VehiclesManager::Instance ? VehiclesManager::Instance->usingCar() : GameManager::playerVehicles();
    auto it = imgDic.find(id);
    if (it == imgDic.end()) log::Error("RebornPanel: no picture for vehicle {}", id);
    carIcon->picture = it == imgDic.end() ? nullptr : it->second;
  }
  StartCoroutine(Presentation());
  GameLogManager::LogWithXAL("Revive_Reborn_Show", {"selection_position_l"},
                             std::vector<int>{GameADManager::IsRewardAdReady() ? 1 : 2});
  Time::SetTimeScale(0);
  // Cleared on each opening: left true from an earlier revive, it would make OnClosBtnClick return
  // at once and the countdown could no longer decline.
  reborn = false;
  log::Info("revive offer open: the race is frozen for {} frames", int(time / 0.02f + 0.5f));
}

void RebornPanel::ClosePanel() {
  UIPanelBase::ClosePanel();
  // The endless pulses stop wherever they happen to be, so the button's scale, the close button's
  // alpha and the icon's angle are put back by hand.
  StopAllCoroutines();
  if (adBtn) adBtn->transform()->SetLocalScale(Vec3(1));
  if (closeBtnCanvas) closeBtnCanvas->alpha = 1;
  if (icon) icon->transform()->SetLocalEulerAngles(Vec3(0));
}

// With a video button the countdown starts after its 0.5 s swell and 0.5 s return; without one it
// starts at once. The close button begins to appear 2 s into the countdown and is solid 1 s later,
// so with the default 5 s about 2 s are left by then.
Routine RebornPanel::Presentation() {
  timer = time;
  countdownFrames_ = 0;
  startCountDown = false;
  if (icon) StartCoroutine(PulseEulerForever(icon->transform(), Vec3(0), Vec3(0, 0, 60), 1.0f));
  if (carIcon) StartCoroutine(PulseScaleForever(carIcon->transform(), Vec3(1), Vec3(1.3f), 1.0f));
  if (damageEffect) damageEffect->SetActive(true);
  if (closeBtnCanvas) closeBtnCanvas->gameObject()->SetActive(false);
  if (adBtn) {
    Transform* t = adBtn->transform();
    adBtn->gameObject()->SetActive(true);
    t->SetLocalScale(Vec3(1));
    for (UiTween tw(0.5f); tw.running();) {
      co_await NextFrame();
      t->SetLocalScale(glm::mix(Vec3(1), Vec3(1.3f), tw.Step()));
    }
    for (UiTween tw(0.5f); tw.running();) {
      co_await NextFrame();
      t->SetLocalScale(glm::mix(Vec3(1.3f), Vec3(1), tw.Step()));
    }
    t->SetLocalScale(Vec3(1));
  }
  startCountDown = true;
  if (adBtn) StartCoroutine(PulseScaleForever(adBtn->transform(), Vec3(1), Vec3(1.1f), 1.0f));
  for (UiTween wait(2.0f); wait.running();) {
    co_await NextFrame();
    wait.Step();
  }
  if (closeBtnCanvas) {
    closeBtnCanvas->gameObject()->SetActive(true);
    closeBtnCanvas->alpha = 0;
    for (UiTween tw(1.0f); tw.running();) {
      co_await NextFrame();
      closeBtnCanvas->alpha = tw.Step();
    }
    closeBtnCanvas->alpha = 1;
  }
}

void RebornPanel::Update() {
  if (startCountDown && timer > 0) {
    // Real seconds while the race is frozen: counting frames made the offer half as long at 120.
    ++countdownFrames_;
    timer -= UiDeltaTime();
    if (timer <= 0 && !reborn) OnClosBtnClick();
  }
  // With time 5 and timer 2 the bar stands at 0.4. The last step can take timer below zero, hence
  // the floor, and a time of 0 gives an empty bar instead of a division by zero.
  if (process) process->fillAmount = time > 0 ? std::max(0.0f, timer) / time : 0;
}

void RebornPanel::OnClickADBtn() {
  startCountDown = false;
  if (timer <= 0) return;
  // A video that went away since the offer opened would leave the race frozen behind nothing.
  if (!GlobalUtil::IsDebugOrEditor() && (!GameADManager::IsRewardAdReady() || GameADManager::once)) {
    log::Info("RebornPanel: no rewarded video to show; the race ends");
    EndAsCrash();
    return;
  }
  Weak<RebornPanel> self(this);
  if (VehiclesManager* vm = VehiclesManager::Instance)
    vm->ADtoRebornPlayer(
        nullptr,
        [self] {
          if (RebornPanel* p = self.get()) p->reborn = true;
        },
        [self] {
          RebornPanel* p = self.get();
          if (p && !p->reborn) p->EndAsCrash();
        });
  UIManager::ClosePanel(gameObject()->name);
}

void RebornPanel::OnClosBtnClick() {
  // After a granted revive, a late close or back press must not end the race as a crash.
  if (reborn) return;
  EndAsCrash();
}

void RebornPanel::EndAsCrash() {
  startCountDown = false;
  UIManager::ClosePanel(gameObject()->name);
  // The whole end of the race, not the panels alone: a trial ends, the crash is counted and logged.
  RaceEvents::Of(*scene()).Raise(race::ReviveDeclined{});
  Time::SetTimeScale(1);
}

}  // namespace tr
