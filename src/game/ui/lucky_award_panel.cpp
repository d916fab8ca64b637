/*
 * Takes the player from a closed reward box to the result panel. A tap starts WaitOpen, which
 * waits for the box animation, fills in the reward and hands over to Presentation, which shows one
 * video offer at most and ends by fading in the collect button. Both ways of collecting stop those
 * animations and run Leave, which closes the panel, and ClosePanel then opens SettlementPanel.
 * hasCollect refuses a second claim while one is under way.
 */
#include "game/ui/lucky_award_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/media/audio_manager.h"
#include "game/progression/lucky_box.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/linear_tween.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"

#include <cstdio>

namespace tr {

namespace {
// A null button gives null, so callers need just one test on the result.
Transform* Child(ui::Button* b, const char* name) { return b ? b->transform()->Find(name) : nullptr; }
}  // namespace

void LuckyAwardPanel::Reflect(Fields<LuckyAwardPanel>& f) {
  f.Base<UIPanelBase>()("diamonIcon", &LuckyAwardPanel::diamonIcon)("coinIcon", &LuckyAwardPanel::coinIcon)(
      "waitToTap", &LuckyAwardPanel::waitToTap)("openPanel", &LuckyAwardPanel::openPanel)(
      "adToDiamon", &LuckyAwardPanel::adToDiamon)("adToMultiple", &LuckyAwardPanel::adToMultiple)(
      "collect", &LuckyAwardPanel::collect)("rewardText", &LuckyAwardPanel::rewardText)(
      "rewardIcon", &LuckyAwardPanel::rewardIcon)("rewardContant", &LuckyAwardPanel::rewardContant)(
      "aniComp", &LuckyAwardPanel::aniComp)("title", &LuckyAwardPanel::title)(
      "starEffect", &LuckyAwardPanel::starEffect);
}

std::string LuckyAwardPanel::FormatCount(int count) {
  // 1000 is still written in full, while 1001 already reads "1.00K".
  if (count <= 1000) return std::to_string(count);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fK", count / 1000.0);
  return buf;
}

void LuckyAwardPanel::Awake() {
  UIPanelBase::Awake();
  // A second Awake must not add the listeners again, or one click would run its handler twice.
  if (hasInitBtn) return;
  hasInitBtn = true;
  if (waitToTap) waitToTap->onClick.AddListener([this] { OnOpenBox(); });
  if (collect) collect->onClick.AddListener([this] { OnCollect(); });
  for (ui::Button* b : {adToDiamon, adToMultiple})
    if (b) b->onClick.AddListener([this] { OnCollectWithAD(); });
}

void LuckyAwardPanel::OpenPanel() {
  LuckyBoxManager& lucky = Require<LuckyBoxManager>();
  // Returns before the base class opens anything, so without a box this panel is not shown and its
  // state stays as it was.
  if (!lucky.hasPick) {
    UIManager::OpenPanel("SettlementPanel");
    return;
  }
  if (aniComp) {
    aniComp->ResetAni();
    aniComp->gameObject()->SetActive(true);
  }
  // The offers name what the video adds, as the manager is tuned.
  if (Transform* badge = Child(adToMultiple, "Multiple/Text"))
    if (auto* t = badge->gameObject()->GetComponent<ui::Text>())  // appended: GCC 12 warns on "x" + text here
      t->SetText(std::string("x").append(std::to_string(lucky.ADCoinMultiple)));
  if (Transform* label = Child(adToDiamon, "Text"))
    if (auto* t = label->gameObject()->GetComponent<ui::Text>())
      t->SetText("CLAIM +" + std::to_string(lucky.ADDiamonCount));
  // Asked for while the box is still closed, so the video has the opening animation's time to load
  // before it is offered.
  GameADManager::LoadRewardAd();
  hasCollect = false;
  UIPanelBase::OpenPanel();
  // A pulse stopped midway on an earlier visit can leave the content at up to 1.15 times its size.
  if (rewardContant) rewardContant->transform()->SetLocalScale(Vec3(1));
  Show(waitToTap, true);
  if (waitToTap) waitToTap->interactable = true;
  Show(openPanel, false);
  // The logged value is 1 when a rewarded video is ready at this moment and 2 when it is not.
  GameLogManager::LogWithXAL("Revive_Box_Show", {"position_x_l"},
                             std::vector<int>{GameADManager::IsRewardAdReady() ? 1 : 2});
}

void LuckyAwardPanel::ClosePanel() {
  UIPanelBase::ClosePanel();
  UIManager::OpenPanel("SettlementPanel");
  if (aniComp) {
    aniComp->ResetAni();
    aniComp->gameObject()->SetActive(false);
  }
}

// Keeps the handle of what it starts, so that StopAllAni can end the pulses, which never finish by
// themselves.
void LuckyAwardPanel::Run(Routine r) { anis_.push_back(StartCoroutine(std::move(r))); }

// leaving_ is not stopped here: both collect paths call this just before they start Leave.
void LuckyAwardPanel::StopAllAni() {
  for (RoutineHandle& h : anis_) h.Stop();
  anis_.clear();
  opening_.Stop();
}

void LuckyAwardPanel::OnOpenBox() {
  if (!waitToTap || !waitToTap->interactable || opening_.IsRunning()) return;
  waitToTap->interactable = false;
  if (aniComp) aniComp->PlayAni();
  opening_ = StartCoroutine(WaitOpen());
}

Routine LuckyAwardPanel::WaitOpen() {
  LuckyBoxAni* ani = aniComp;
  // Captures the animation pointer by value; with no animation in the scene the wait is over at
  // once.
  co_await WaitUntil([ani] { return !ani || ani->isFinish(); });
  co_await UiWaitSeconds(0.1f);
  Show(waitToTap, false);
  if (waitToTap) waitToTap->interactable = true;
  Show(openPanel, true);
  int type = 0, count = 0;
  Require<LuckyBoxManager>().GetRewardStatus(type, count);
  // A type above 1 shows the diamond sprite, and 1 or less the coin sprite.
  if (rewardIcon) rewardIcon->SetSprite(type > 1 ? diamonIcon : coinIcon);
  if (rewardText) rewardText->SetText(FormatCount(count));
  Run(Presentation());
}

Routine LuckyAwardPanel::Presentation() {
  const int s = Require<LuckyBoxManager>().GetADRewardStatus();
  Show(adToDiamon, false);
  Show(adToMultiple, false);
  Show(collect, false);
  Show(starEffect, false);
  if (title) {
    Show(title, true);
    co_await ScaleLinear(title->transform(), 0, 1, 0.3f);
  }
  Show(starEffect, true);
  // Started beside this routine and not awaited, since awaiting an endless pulse would keep the
  // offers and the collect button from ever appearing.
  if (rewardContant) Run(PulseScaleForever(rewardContant->transform(), Vec3(1), Vec3(1.15f), 0.5f));
  if (s == 1 && adToMultiple) {
    Show(adToMultiple, true);
    co_await ScaleLinear(adToMultiple->transform(), 0, 1, 0.3f);
    Run(PulseScaleForever(adToMultiple->transform(), Vec3(1), Vec3(1.1f), 1.0f));
    if (Transform* badge = Child(adToMultiple, "Multiple")) Run(PulseScaleForever(badge, Vec3(1), Vec3(1.2f), 1.5f));
    // Holds the plain collect button back for a second after an offer; with no offer to show, it
    // follows straight away.
    co_await UiWaitSeconds(1);
  } else if (s == 2 && adToDiamon) {
    Show(adToDiamon, true);
    co_await ScaleLinear(adToDiamon->transform(), 0, 1, 0.3f);
    Run(PulseScaleForever(adToDiamon->transform(), Vec3(1), Vec3(1.1f), 0.5f));
    co_await UiWaitSeconds(1);
  }
  Run(ShowCollect());
}

Routine LuckyAwardPanel::ShowCollect() {
  if (!collect) co_return;
  Show(collect, true);
  std::vector<ui::Graphic*> parts;
  if (auto* img = collect->gameObject()->GetComponent<ui::Image>()) parts.push_back(img);
  if (Transform* label = collect->transform()->Find("Text"))
    if (auto* t = label->gameObject()->GetComponent<ui::Text>()) parts.push_back(t);
  co_await FadeLinear(parts, 0, 1, 1);
}

void LuckyAwardPanel::OnCollect() {
  if (hasCollect) return;
  Require<LuckyBoxManager>().GetReward();
  StopAllAni();
  leaving_ = StartCoroutine(Leave());
}

void LuckyAwardPanel::OnCollectWithAD() {
  if (hasCollect) return;
  // Set before the request, so a second tap during the video does nothing; the first callback
  // below clears it again.
  hasCollect = true;
  // The callbacks can arrive after the panel is gone; the weak reference then answers null and
  // they do nothing.
  Weak<LuckyAwardPanel> self(this);
  const bool shown = Require<LuckyBoxManager>().GetRewardWithAD(
      [self] {
        // A video closed before its reward leaves the panel usable.
        if (auto* p = self.get()) p->hasCollect = false;
      },
      [self] {
        LuckyAwardPanel* p = self.get();
        if (!p) return;
        p->StopAllAni();
        p->leaving_ = p->StartCoroutine(p->Leave());
      });
  // No video could be shown, so nothing will call back: the panel must stay usable.
  if (!shown) hasCollect = false;
}

Routine LuckyAwardPanel::Leave() {
  Show(adToDiamon, false);
  Show(adToMultiple, false);
  Show(collect, false);
  hasCollect = true;
  AudioManager::PlaySound("ClickBtn");
  auto* bar = dynamic_cast<CurrencyPanel*>(UIManager::GetPanel("CurrencyPanel"));
  // Waits for the currency bar to finish playing, because closing moves on to the next panel at
  // once. Without a bar there is no wait.
  co_await WaitUntil([bar] { return !bar || !bar->isPlaying(); });
  UIManager::ClosePanel(gameObject()->name);
}

}  // namespace tr
