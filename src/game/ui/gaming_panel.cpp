#include "game/ui/gaming_panel.h"

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/shared/global_util.h"
#include "game/progression/currency_manager.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/player.h"

#include <algorithm>

namespace tr {

namespace {
constexpr float kCoinMoveTime = 0.5f;
constexpr float kCoinHoldTime = 1.0f;
constexpr float kCoinFadeTime = 0.5f;
constexpr float kCoinTravel = 100;  // canvas units to the right
constexpr float kBoostTime = 1.0f;
constexpr float kBoostBlinkSpeed = 3.0f;  // alpha per second
}  // namespace

void GamingPanel::Reflect(Fields<GamingPanel>& f) {
  f.Base<UIPanelBase>()("processBar", &GamingPanel::processBar)("levelText", &GamingPanel::levelText)(
      "rankingText", &GamingPanel::rankingText)("boostText", &GamingPanel::boostText)(
      "coinObject", &GamingPanel::coinObject)("rebronStart", &GamingPanel::rebronStart)(
      "holdTip", &GamingPanel::holdTip);
}

GamingPanel* GamingPanel::Get() {
  if (!UIManager::Instance) return nullptr;
  return dynamic_cast<GamingPanel*>(UIManager::GetPanel("GamingPanel"));
}

std::string GamingPanel::BoostText(int count) {
  return "FLIP BOOST " + (count > 1 ? "x" + std::to_string(count) : std::string());
}

void GamingPanel::OpenPanel() {
  // Always behind the other screens: no show animation, and the back key stays where it was.
  is_active = true;
  gameObject()->SetActive(true);
  SetProcessBar(0);
}

// Empties the bar on every frame spent outside a race, so a value pushed in meanwhile does not
// stay.
void GamingPanel::Update() {
  if (GameManager::isOutOfGame) SetProcessBar(0);
}

// Late, so that a screen opened anywhere in this frame already hides the HUD when it is drawn.
void GamingPanel::LateUpdate() {
  // Nothing of the HUD shows through a screen over the race; before the start there is no place
  // yet, and the text would sit under the home screen's title.
  if (content) content->SetActive(!UIManager::RaceCovered());
  if (rankingText) rankingText->gameObject()->SetActive(!GameManager::isOutOfGame);
}

void GamingPanel::SetProcessBar(float t) {
  if (processBar) processBar->fillAmount = t;
}

void GamingPanel::SetLevel(int level) {
  if (levelText) levelText->SetText(std::to_string(level));
}

void GamingPanel::SetRanking(int rank) {
  if (rankingText) rankingText->SetText(GlobalUtil::intToRankText(rank));
}

// --- place pulse -------------------------------------------------------------------------------

void GamingPanel::ScaleRanking() {
  if (!rankingText) return;
  // Overtaking again during a pulse starts it over; without the stop two routines would write the
  // same scale.
  rankingScale.Stop();
  rankingScale = StartCoroutine(RankingPulse());
}

Routine GamingPanel::RankingPulse() {
  Transform* t = rankingText->transform();
  // A pulse stopped halfway leaves the text enlarged, so each one starts from scale 1. It then
  // takes half a second up to 1.2 and half a second back.
  t->SetLocalScale(Vec3(1));
  for (float e = 0; e < 0.5f;) {
    co_await NextFrame();
    e += UiDeltaTime();
    t->SetLocalScale(Vec3(mathf::Lerp(1.0f, 1.2f, e / 0.5f)));
  }
  for (float e = 0; e < 0.5f;) {
    co_await NextFrame();
    e += UiDeltaTime();
    t->SetLocalScale(Vec3(mathf::Lerp(1.2f, 1.0f, e / 0.5f)));
  }
  t->SetLocalScale(Vec3(1));
  rankingScale.Reset();
}

// --- "+N" coin label ---------------------------------------------------------------------------

void GamingPanel::RefreshCoinText() {
  if (coinObject) coinObject->SetText("+" + std::to_string(showCoinCount));
}

Vec3 GamingPanel::CoinLabelStart() const {
  Vec3 world(0);
  if (Player::CarPosition(world)) {
    Vec3 screen = GlobalUtil::GetScreenPointOf(world);
    // Interface space is screen pixels, so the screen point is the label's world position.
    coinObject->transform()->SetPosition(Vec3(screen.x, screen.y, 0));
  }
  Vec3 local = coinObject->transform()->localPosition();
  return Vec3(local.x, local.y, 0);
}

// The count replaces the shown number instead of adding to it: 30 after 10 reads "+30", so callers
// pass the running sum. A label at rest or fading starts CoinMove or a fresh CoinFade
// respectively; zero and negative counts are ignored.
void GamingPanel::ShowGetCoin(int count) {
  if (count <= 0 || !coinObject) return;
  showCoinCount = count;
  if (coinMove) return;  // the moving label picks the new sum up
  if (coinFade) {
    coinFade.Stop();
    coinFade = StartCoroutine(CoinFade());
    return;
  }
  coinMove = StartCoroutine(CoinMove());
}

Routine GamingPanel::CoinMove() {
  Transform* t = coinObject->transform();
  // Shown first: a label's layout wakes on its first showing and would put it back on its anchor.
  coinObject->gameObject()->SetActive(true);
  coinObject->SetAlpha(1);
  Vec3 from = CoinLabelStart(), to = from + Vec3(kCoinTravel, 0, 0);
  t->SetLocalPosition(from);
  RefreshCoinText();
  for (float e = 0; e < kCoinMoveTime;) {
    co_await NextFrame();
    e += UiDeltaTime();
    // The cap keeps a long last frame from overshooting: 0.52 s of 0.5 s would give 1.04.
    t->SetLocalPosition(glm::mix(from, to, std::min(1.0f, e / kCoinMoveTime)));
    RefreshCoinText();
  }
  // Cleared before the fade starts, because ShowGetCoin takes a set coinMove to mean that the
  // label is still travelling.
  coinMove.Reset();
  coinFade = StartCoroutine(CoinFade());
}

Routine GamingPanel::CoinFade() {
  coinObject->gameObject()->SetActive(true);
  // A restart can come in the middle of a fade, so full alpha is restored before the hold begins
  // again.
  coinObject->SetAlpha(1);
  RefreshCoinText();
  for (float e = 0; e < kCoinHoldTime;) {
    co_await NextFrame();
    e += UiDeltaTime();
    RefreshCoinText();
  }
  for (float e = 0; e < kCoinFadeTime;) {
    co_await NextFrame();
    e += UiDeltaTime();
    coinObject->SetAlpha(mathf::Lerp(1.0f, 0.0f, e / kCoinFadeTime));
    RefreshCoinText();
  }
  coinObject->gameObject()->SetActive(false);
  // Reached only when a fade runs to its end. Each restart by ShowGetCoin puts it off, so the
  // manager hears of it once the label is hidden.
  if (auto* c = CurrencyManager::Instance) c->OnCleanShowingCurrency();
  coinFade.Reset();
  showCoinCount = 0;
}

// --- FLIP BOOST --------------------------------------------------------------------------------

void GamingPanel::ShowBoostText(int count) {
  if (!boostText) return;
  // The old blink has to go first, or its end would hide the text in the middle of the new
  // announcement.
  boostRoutine.Stop();
  boostText->gameObject()->SetActive(true);
  boostText->SetText(BoostText(count));
  boostRoutine = StartCoroutine(BoostBlink());
}

Routine GamingPanel::BoostBlink() {
  float v = 0, dir = -1;
  boostText->SetAlpha(0);
  for (float e = 0; e < kBoostTime;) {
    co_await NextFrame();
    float dt = UiDeltaTime();
    e += dt;
    v += dir * kBoostBlinkSpeed * dt;
    // The first step takes v just below 0, which turns dir upwards; passing 1 turns it down again.
    // At 0.02 s a frame v moves by 0.06, so one way takes about a third of a second. The clamp
    // hides the small overshoot at both ends.
    if (v < 0 || v > 1) dir = -dir;
    boostText->SetAlpha(std::clamp(v, 0.0f, 1.0f));
  }
  boostText->gameObject()->SetActive(false);
  boostRoutine.Reset();
}

// --- revive prompt -----------------------------------------------------------------------------

void GamingPanel::ShowRebornTipText() {
  isShowReborn = true;
  Time::SetTimeScale(0);
  rebornRoutine_.Stop();
  rebornRoutine_ = StartCoroutine(RebornBlink());
}

Routine GamingPanel::RebornBlink() {
  if (rebronStart) rebronStart->gameObject()->SetActive(true);
  if (holdTip) holdTip->gameObject()->SetActive(true);
  float a = 1, dir = -1;
  while (isShowReborn) {
    // Frame by frame, not by the frame time: the race is frozen at time scale 0.
    if (holdTip) holdTip->SetAlpha(std::clamp(a, 0.0f, 1.0f));
    // About 50 frames each way between full and no alpha.
    a += dir * 0.02f;
    if (a <= 0 || a >= 1.0f) dir = -dir;
    co_await NextFrame();
  }
  if (rebronStart) rebronStart->gameObject()->SetActive(false);
  if (holdTip) holdTip->gameObject()->SetActive(false);
}

void GamingPanel::OnClickRebornStart() {
  // Clearing the flag lets RebornBlink leave its loop and hide the prompt the next time it
  // resumes.
  isShowReborn = false;
  if (auto* gm = GameManager::Instance) gm->OnGameContinue();
  Time::SetTimeScale(1);
}

void GamingPanel::ListenToRace(RaceEvents& ev) {
  if (ev.Listens(RaceEvent::Prepared, Listener::Hud)) return;
  // The revive tip waits for a revive; however the race goes on, the prompt has done its work.
  ev.On<race::Prepared>(Listener::Hud, this, [this](const race::Prepared&) { HideRebornTipText(); });
  ev.On<race::Continued>(Listener::Hud, this, [this](const race::Continued&) { HideRebornTipText(); });
  ev.On<race::BoostGiven>(Listener::Hud, this, [this](const race::BoostGiven& e) { ShowBoostText(e.flips); });
}

}  // namespace tr
