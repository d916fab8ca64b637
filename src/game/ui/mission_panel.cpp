/*
 * Shows the missions as rows with progress, reward and video button, in two modes. From the home
 * panel the rows jump to their present state; after a race Presentation animates the changed rows
 * one after another, and each pays its reward when its bar arrives. isOpenAtGameEnd records the
 * mode, and ClosePanel reads it to settle unfinished rows and choose the next panel. Rows are
 * counted from 0 in the panel, but row->index and some manager calls count from 1. rewardPending_
 * keeps a reward from being paid twice.
 */
#include "game/ui/mission_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shared/global_util.h"
#include "game/media/audio_manager.h"
#include "game/progression/mission.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tr {

namespace {
// Answers false when there is no interface or no currency bar, so a wait on it cannot hang.
bool FlyingCoins() {
  auto* bar = dynamic_cast<CurrencyPanel*>(UIManager::Instance ? UIManager::GetPanel("CurrencyPanel") : nullptr);
  return bar && bar->isFlyingCoin();
}
}  // namespace

// --- row ---------------------------------------------------------------------------------------

void MissionContant::Reflect(Fields<MissionContant>& f) {
  f("clearBg", &MissionContant::clearBg)("undoneBg", &MissionContant::undoneBg)(
      "diamonIcon", &MissionContant::diamonIcon)("coinIcon", &MissionContant::coinIcon)("bg", &MissionContant::bg)(
      "currencyIcon", &MissionContant::currencyIcon)("processBar", &MissionContant::processBar)(
      "processText", &MissionContant::processText)("info", &MissionContant::info)(
      "currency", &MissionContant::currency)("reward", &MissionContant::reward)(
      "clearIcon", &MissionContant::clearIcon)("completeEffect", &MissionContant::completeEffect)(
      "adToFinish", &MissionContant::adToFinish)("cannotAD", &MissionContant::cannotAD)(
      "posWithAD", &MissionContant::posWithAD)("posWithoutAD", &MissionContant::posWithoutAD);
}

void MissionContant::SetMissionInfo(const MissionData& data) {
  Show(clearIcon, false);
  Show(reward, true);
  // A row shows one currency: any diamonds hide the coin amount, even if both are set.
  if (data.diamon > 0) {
    if (currencyIcon) currencyIcon->SetSprite(diamonIcon);
    if (currency) currency->SetText(GlobalUtil::AmountText(data.diamon));
  } else {
    if (currencyIcon) currencyIcon->SetSprite(coinIcon);
    if (currency) currency->SetText(GlobalUtil::AmountText(data.coin));
  }
  if (bg) bg->SetSprite(undoneBg);
  if (info) info->SetText(data.info);
}

void MissionContant::StopProcess() {
  settingProcess.Stop();
  settingProcess.Reset();
}

void MissionContant::SetMissionProcess(int i, bool immediately) {
  int now = 0, total = 0;
  // The manager counts missions from 1 here, while GiveReward in PayReward takes the index from 0.
  float fill = Require<MissionManager>().GetMissionProcess(i + 1, now, total);
  // This path only draws the present state; it neither marks a reward as due nor pays one.
  if (immediately) {
    StopProcess();
    SetMissionProcessImmediately(fill, now, total, true);
    return;
  }
  StopProcess();
  rewardPending_ = true;
  if (!gameObject()->activeInHierarchy()) {
    // A hidden row cannot animate; it shows the end state and the reward is paid all the same.
    SetMissionProcessImmediately(fill, now, total, false);
    SetADBtnActive(true);
    PayReward(i);
    return;
  }
  settingProcess = StartCoroutine(Process(i, fill, now, total));
}

void MissionContant::PayReward(int i) {
  // The end of the animation, a hidden row and an early close can all lead here. The flag is
  // cleared before paying, so whichever comes first pays and the others do nothing.
  if (!rewardPending_) return;
  rewardPending_ = false;
  Require<MissionManager>().GiveReward(i);
}

// Ends a row's animation early: the bar jumps to its final state, then a reward still due is paid.
void MissionContant::FinishProcess(int i) {
  StopProcess();
  SetMissionProcess(i, true);
  PayReward(i);
}

void MissionContant::SetMissionProcessImmediately(float fill, int now, int total, bool showBtn) {
  // Progress beyond the goal is cut for display: 7 of 5 reads "5/5".
  const int shown = std::min(now, total);
  if (processBar) processBar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
  if (processText) processText->SetText(std::to_string(shown) + "/" + std::to_string(total));
  // Must be stored before SetADBtnActive is called below, which reads it to tell whether the
  // mission is finished. It is also where the next animation starts.
  tPorcess = fill;
  processCount = shown;
  if (fill >= 1) {
    if (bg) bg->SetSprite(clearBg);
    Show(reward, false);
    Show(clearIcon, true);
    Show(completeEffect, true);
    SetADBtnActive(false);
  } else {
    if (bg) bg->SetSprite(undoneBg);
    Show(reward, true);
    Show(clearIcon, false);
    Show(completeEffect, false);
    // False while the bar is moving, so the video button does not come up before the count has
    // settled.
    if (showBtn) SetADBtnActive(true);
  }
}

void MissionContant::PlaceReward(ui::RectTransform* at) {
  if (!reward || !at) return;
  if (auto* rt = reward->GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition(at->anchoredPosition());
}

void MissionContant::SetADBtnActive(bool on) {
  // Remembers what was asked for and whether a video was ready, so FollowVideo redraws only when
  // readiness changes, and only on rows whose button is wanted.
  adBtnOn_ = on;
  shownReady_ = GameADManager::IsRewardAdReady();
  // Only the first unfinished mission can be finished with a video.
  if (tPorcess >= 1 || !on || !Require<MissionManager>().LastMissionHasPass(index - 1)) {
    Show(adToFinish, false);
    Show(cannotAD, false);
    PlaceReward(posWithoutAD);
    return;
  }
  PlaceReward(posWithAD);
  Show(adToFinish, shownReady_);
  Show(cannotAD, !shownReady_);
}

void MissionContant::FollowVideo() {
  if (adBtnOn_ && shownReady_ != GameADManager::IsRewardAdReady()) SetADBtnActive(true);
}

Routine MissionContant::Process(int i, float fill, int now, int total) {
  // The count and the fill start from what the row shows, or from 0 when that is already past
  // the new value (a row left over from before a refresh).
  float startCount = float(processCount) > float(now) ? 0 : float(processCount);
  // A row left at 0.8 whose new value is 0.2 fills from 0, so the bar never runs backwards.
  float startFill = tPorcess > fill ? 0 : tPorcess;
  constexpr float kSeconds = 0.5f;
  for (float e = 0; e < kSeconds;) {
    e += UiDeltaTime();
    float k = std::min(1.0f, e / kSeconds);
    // Rounded down, so a number appears only once it is reached: from 2 to 5, the halfway value
    // 3.5 shows 3.
    int count = int(std::floor(mathf::LerpUnclamped(startCount, float(now), k)));
    SetMissionProcessImmediately(mathf::LerpUnclamped(startFill, fill, k), count, total, false);
    co_await NextFrame();
  }
  // Writes the exact fill once more: an interpolated value a hair under 1 would leave a finished
  // mission looking unfinished.
  SetMissionProcessImmediately(fill, now, total, false);
  SetADBtnActive(true);
  PayReward(i);
}

// --- panel -------------------------------------------------------------------------------------

void MissionPanel::Reflect(Fields<MissionPanel>& f) {
  f.Base<UIPanelBase>()("contant", &MissionPanel::contant)("okBtn", &MissionPanel::okBtn)(
      "closeBtn", &MissionPanel::closeBtn)("ADToRefresh", &MissionPanel::ADToRefresh)(
      "countTime", &MissionPanel::countTime)("contantParent", &MissionPanel::contantParent)(
      "posWithoutAD", &MissionPanel::posWithoutAD)("posWithAD", &MissionPanel::posWithAD);
}

void MissionPanel::Awake() {
  UIPanelBase::Awake();
  InitBtn();
}

void MissionPanel::InitBtn() {
  if (hasInitBtn) return;
  hasInitBtn = true;
  for (ui::Button* b : {closeBtn, okBtn})
    if (b) b->onClick.AddListener([this] { OnClosBtnClick(); });
  if (ADToRefresh)
    ADToRefresh->onClick.AddListener([] {
      Require<MissionManager>().RefreshMissionWithAD(nullptr, nullptr);
    });
  for (size_t i = 0; i < contant.size(); ++i) {
    MissionContant* row = contant[i];
    if (!row) continue;
    // Counted from 1. SetADBtnActive subtracts 1 to ask about the missions before this one, and
    // the video button passes the number on as its slot.
    row->index = int(i) + 1;
    if (row->adToFinish)
      row->adToFinish->onClick.AddListener([slot = row->index] {
        Require<MissionManager>().FinishMissionWithAD(slot, nullptr, nullptr);
      });
  }
}

void MissionPanel::SendShowEvent() {
  GameLogManager::LogWithXAL("Revive_Mission_Show", {"selection_position_l"},
                             std::vector<int>{GameADManager::IsRewardAdReady() ? 1 : 2});
}

void MissionPanel::ShowCloseButtons(bool on) {
  Show(closeBtn, on);
  Show(okBtn, on);
}

void MissionPanel::SetMission(int i, const MissionData& data) {
  // An index without a row is ignored, so there may be more missions than rows.
  if (i >= 0 && size_t(i) < contant.size() && contant[size_t(i)]) contant[size_t(i)]->SetMissionInfo(data);
}

void MissionPanel::SetProcess() {
  for (size_t i = 0; i < contant.size(); ++i)
    if (contant[i]) contant[i]->SetMissionProcess(int(i), true);
}

void MissionPanel::OpenAtTitle() {
  UIManager::OpenPanel(gameObject()->name);
  auto ms = Require<MissionManager>().missions();
  for (size_t i = 0; i < ms.size(); ++i) SetMission(int(i), *ms[i]);
  SendShowEvent();
  // Has to follow SetMission, which gives each row its unfinished look; this call puts the
  // finished look back where it belongs.
  SetProcess();
  isOpenAtGameEnd = false;
  ShowCloseButtons(true);
  isShowRefresh = true;
  Show(ADToRefresh, GameADManager::IsRewardAdReady() && Require<MissionManager>().ALLMissionHasPass());
}

void MissionPanel::OpenAtGameEnd() {
  const MissionManager& m = Require<MissionManager>();
  const bool moved = std::any_of(m.hasMissionValueHasChange.begin(), m.hasMissionValueHasChange.end(),
                                 [](bool b) { return b; });
  // With no mission moved by the race, the panel is skipped and the award panel opens in its
  // place.
  if (!moved) {
    UIManager::OpenPanel("LuckyAwardPanel");
    return;
  }
  UIManager::OpenPanel(gameObject()->name);
  for (size_t i = 0; i < contant.size() && i < 3; ++i)
    if (MissionContant* row = contant[i]) {
      row->SetADBtnActive(false);
      if (m.hasMissionValueHasChange[i]) row->MarkRewardDue();
    }
  isOpenAtGameEnd = true;
  // Closing is held back until the presentation has run; Presentation brings the buttons back as
  // its last step.
  ShowCloseButtons(false);
  Show(ADToRefresh, false);
  isShowRefresh = false;
  SendShowEvent();
  presentation_.Stop();
  presentation_ = StartCoroutine(Presentation());
}

Routine MissionPanel::Presentation() {
  PanelAni* ani = gameObject()->GetComponent<PanelAni>();
  // Lets the panel's own opening movement finish before the first bar starts.
  co_await WaitUntil([ani] { return !ani || !ani->is_moving; });
  const MissionManager& m = Require<MissionManager>();
  for (size_t i = 0; i < contant.size() && i < 3; ++i) {
    MissionContant* row = contant[i];
    if (!row) continue;
    if (m.hasMissionValueHasChange[i]) {
      row->SetMissionProcess(int(i), false);
      // The next row waits until this bar has stopped and its coins have landed, so rewards arrive
      // one by one.
      co_await WaitUntil([row] { return !row->settingProcess.IsRunning() && !FlyingCoins(); });
    } else {
      row->SetADBtnActive(true);
      co_await UiWaitSeconds(0.1f);
    }
  }
  // Asks again once the rewards are in, as missions finished meanwhile can change which row may
  // offer a video. It also reaches rows after the third, which the loop above leaves out.
  for (MissionContant* row : contant)
    if (row) row->SetADBtnActive(true);
  isShowRefresh = true;
  co_await UiWaitSeconds(1);
  ShowCloseButtons(true);
}

void MissionPanel::Update() {
  const MissionManager& m = Require<MissionManager>();
  if (countTime) countTime->SetText(m.deltaRefreshTime());
  for (MissionContant* row : contant)
    if (row) row->FollowVideo();
  // The refresh offer needs a ready video and all missions passed, and waits for isShowRefresh
  // during the presentation. The row block moves with it to make room.
  const bool offer = isShowRefresh && GameADManager::IsRewardAdReady() && m.ALLMissionHasPass();
  if (contantParent) {
    ui::RectTransform* at = offer ? posWithAD : posWithoutAD;
    if (at) contantParent->SetAnchoredPosition(at->anchoredPosition());
  }
  Show(ADToRefresh, offer);
}

void MissionPanel::ClosePanel() {
  UIPanelBase::ClosePanel();
  if (isOpenAtGameEnd) {
    // The presentation must stop before the rows are settled, or it could start animating another
    // row afterwards.
    presentation_.Stop();
    presentation_.Reset();
    // Rows not yet played jump to their end and pay what is still due, so closing early costs the
    // player nothing; rows already paid are passed over by their flag.
    for (size_t i = 0; i < contant.size(); ++i)
      if (contant[i]) contant[i]->FinishProcess(int(i));
    UIManager::OpenPanel("LuckyAwardPanel");
  } else {
    UIManager::OpenPanel("MainPanel");
  }
  // Cleared last, because the choice of the next panel above depends on it.
  isOpenAtGameEnd = false;
}

void MissionPanel::OnClosBtnClick() {
  UIPanelBase::OnClosBtnClick();
  AudioManager::PlaySound("ClickBtn");
}

}  // namespace tr
