/*
 * Draws the coin and diamond bar and animates changes with coroutines, each held by a handle so it
 * can be waited on or cut short. A Set...WithEffect call first stops a sequence already under way,
 * then starts one that launches the icon burst, waits for it, and goes on to the count. The single
 * burst object is shared by both currencies, so bursts must follow one another. StopAdding is the
 * common way out: it halts the sequences, restores the button scales and, on request, writes the
 * real balances. Update separately keeps the "+" buttons in step with whether the shop can be
 * reached.
 */
#include "game/ui/currency_panel.h"

#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shared/global_util.h"
#include "game/media/audio_manager.h"
#include "game/ui/main_panel.h"
#include "game/ui/offer_panel.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tr {

// --- flying icons ------------------------------------------------------------------------------

void UICurrencyCollect::Reflect(Fields<UICurrencyCollect>& f) {
  // Registers the tunable values and the template icon. The routine handle, the container and
  // startPos_ are run-time state and stay out.
  f("maxIcon", &UICurrencyCollect::maxIcon)("minIcon", &UICurrencyCollect::minIcon)(
      "maxCurrency", &UICurrencyCollect::maxCurrency)("range", &UICurrencyCollect::range)(
      "timeToBoom", &UICurrencyCollect::timeToBoom)("timeToStop", &UICurrencyCollect::timeToStop)(
      "timeToCollect", &UICurrencyCollect::timeToCollect)("icon", &UICurrencyCollect::icon);
}

void UICurrencyCollect::Awake() {
  // World position, taken once: later bursts start from here even if this object has moved since.
  startPos_ = transform()->position();
  if (icon) icon->gameObject()->SetActive(false);
}

// Hiding the bar ends the burst; the icons go at the end of the frame, since the hierarchy may
// be mid-walk (or mid-teardown) here.
void UICurrencyCollect::OnDisable() {
  // The routine keeps raw pointers to the icons' transforms, so it has to stop before their
  // container is destroyed.
  ani.Stop();
  ani.Reset();
  if (parentOfCurrency && !parentOfCurrency->destroyed()) scene()->Destroy(parentOfCurrency);
  parentOfCurrency = nullptr;
}

// The division is whole-numbered, so the result steps instead of growing smoothly. With the
// defaults 499 gives 0 * 12, raised to 5; 500 gives 12; 1000 gives 24, cut to 12. The lower bound
// of 1 on the divisor prevents a division by zero, and minIcon must not exceed maxIcon for the
// clamp to be valid.
int UICurrencyCollect::IconCount(int amount) const {
  int per = std::max(1, maxCurrency);
  return std::clamp((amount / per) * maxIcon, minIcon, maxIcon);
}

// A request during a running burst is dropped, not queued; callers that want a new burst must call
// StopAni first. The destination is a world position, fixed for the whole flight.
void UICurrencyCollect::BoombToCollectCurrency(int count, Vec3 to) {
  if (isPlaying() || !gameObject()->activeInHierarchy()) return;
  DropContainer();
  parentOfCurrency = scene()->CreateObject("parentOfCurrency", transform());
  parentOfCurrency->AddComponent<ui::RectTransform>();
  parentOfCurrency->transform()->SetPosition(startPos_);
  ani = StartCoroutine(Boomb(count, to));
}

// Spreads n icons from one point, holds them, then moves them all to the destination. The vectors
// are sized by n, so it must not be negative.
Routine UICurrencyCollect::Boomb(int n, Vec3 to) {
  std::vector<Transform*> icons;
  // The hidden template supplies size and sprite; without one the icons are 64 units square and
  // get no sprite.
  Vec2 size = icon ? icon->rectTransform()->size() : Vec2(64);
  for (int i = 0; i < n; ++i) {
    GameObject* g = scene()->CreateObject("icon", parentOfCurrency->transform());
    auto* rt = g->AddComponent<ui::RectTransform>();
    rt->SetSize(size);
    auto* img = g->AddComponent<ui::Image>();
    if (icon) img->SetSprite(icon->sprite());
    // Icons crossing the buttons must not catch the taps meant for them.
    img->raycastTarget = false;
    g->transform()->SetPosition(parentOfCurrency->transform()->position());
    icons.push_back(g->transform());
  }
  std::vector<Vec3> from(n), target(n);
  for (int i = 0; i < n; ++i) {
    from[i] = icons[i]->position();
    float ang = Random::Range(0.0f, 6.2831853f);
    // The square root spreads the icons evenly over the disc; a plain random radius would crowd
    // them at the centre. A random value of 0.25 gives radius 0.5, which is 80 units at the
    // default range of 160.
    float r = std::sqrt(Random::Value());
    target[i] = from[i] + Vec3(std::cos(ang) * r, std::sin(ang) * r, 0) * range;
  }
  for (float t = 0; t < timeToBoom;) {
    t += UiDeltaTime();
    float k = timeToBoom <= 0 ? 1 : std::min(1.0f, t / timeToBoom);
    for (int i = 0; i < n; ++i) icons[i]->SetPosition(glm::mix(from[i], target[i], k));
    co_await NextFrame();
  }
  co_await UiWaitSeconds(timeToStop);
  // Read anew, so the flight starts where the icons really are, even when a timeToBoom of 0
  // skipped the spreading loop.
  for (int i = 0; i < n; ++i) from[i] = icons[i]->position();
  for (float t = 0; t < timeToCollect;) {
    t += UiDeltaTime();
    float k = timeToCollect <= 0 ? 1 : std::min(1.0f, t / timeToCollect);
    for (int i = 0; i < n; ++i) icons[i]->SetPosition(glm::mix(from[i], to, k));
    co_await NextFrame();
  }
  // The icons go with their container; nothing after this may touch the transforms collected
  // above.
  DropContainer();
}

// Destroys at once, unlike OnDisable, so the old icons are gone before a new container is made.
void UICurrencyCollect::DropContainer() {
  if (parentOfCurrency && !parentOfCurrency->destroyed()) scene()->DestroyImmediate(parentOfCurrency);
  parentOfCurrency = nullptr;
}

void UICurrencyCollect::StopAni() {
  ani.Stop();
  ani.Reset();
  DropContainer();
}

// --- pop-in ------------------------------------------------------------------------------------

void UIJumpOutComp::Reflect(Fields<UIJumpOutComp>& f) {
  f("time", &UIJumpOutComp::time)("minSize", &UIJumpOutComp::minSize)("maxSize", &UIJumpOutComp::maxSize)(
      "targetSize", &UIJumpOutComp::targetSize);
}

// Reuses a component already present, so two of them never drive the same scale through this call.
UIJumpOutComp* UIJumpOutComp::GetCompFrom(GameObject* go) {
  if (auto* c = go->GetComponent<UIJumpOutComp>()) return c;
  return go->AddComponent<UIJumpOutComp>();
}

void UIJumpOutComp::Play() {
  playing = true;
  timer = time;
  transform()->SetLocalScale(Vec3(minSize));
}

// Ends at the target size even when cut off midway; when nothing plays, the scale is left alone.
void UIJumpOutComp::Stop() {
  if (!playing) return;
  playing = false;
  transform()->SetLocalScale(Vec3(targetSize));
}

void UIJumpOutComp::Update() {
  if (!playing) return;
  timer -= UiDeltaTime();
  // Leaving here also covers a time of 0, which would otherwise be a divisor below.
  if (timer <= 0) {
    Stop();
    return;
  }
  float t = 1 - timer / time;
  // Blending two blends gives the quadratic curve, on which maxSize is a pull and not a size that
  // is reached. With the defaults, halfway gives a = 0.625 and b = 1.125, so scale 0.875; the peak
  // is about 1.04, near t = 0.83.
  float a = mathf::LerpUnclamped(minSize, maxSize, t), b = mathf::LerpUnclamped(maxSize, targetSize, t);
  transform()->SetLocalScale(Vec3(mathf::LerpUnclamped(a, b, t)));
}

// --- the bar -----------------------------------------------------------------------------------

void CurrencyPanel::Reflect(Fields<CurrencyPanel>& f) {
  f.Base<UIPanelBase>()("coinIcon", &CurrencyPanel::coinIcon)("diamonIcon", &CurrencyPanel::diamonIcon)(
      "coinGM", &CurrencyPanel::coinGM)("diamonGM", &CurrencyPanel::diamonGM)("coin", &CurrencyPanel::coin)(
      "diamon", &CurrencyPanel::diamon)("effect", &CurrencyPanel::effect)("coinPlus", &CurrencyPanel::coinPlus)(
      "diamonPlus", &CurrencyPanel::diamonPlus);
}

CurrencyPanel* CurrencyPanel::Get() {
  if (!UIManager::Instance) return nullptr;
  return dynamic_cast<CurrencyPanel*>(UIManager::GetPanel("CurrencyPanel"));
}

std::string CurrencyPanel::Format(int value) { return GlobalUtil::AmountText(value); }

bool CurrencyPanel::AnySetting() const {
  return coinSetting.IsRunning() || diamonSetting.IsRunning() || bothSetting.IsRunning();
}

// The "+" pulses do not count as playing, and neither does a count-up or button pulse started on
// its own.
bool CurrencyPanel::isPlaying() const { return isFlyingCoin() || AnySetting(); }

void CurrencyPanel::Awake() {
  UIPanelBase::Awake();
  // Taken before any pulse has run, so StopAdding has an undisturbed scale to return to.
  if (coinGM) coinBaseScale_ = coinGM->transform()->localScale();
  if (diamonGM) diamonBaseScale_ = diamonGM->transform()->localScale();
  SetCoinCount(CurrencyManager::coinCount());
  SetDiamonCount(CurrencyManager::diamondCount());
  for (ui::Button* b : {coinPlus, diamonPlus})
    if (b) b->onClick.AddListener([this] { OnPlusClick(); });
  // Cheats for development runs only; shipped builds leave the two buttons inert.
  if (GlobalUtil::IsDebugOrEditor()) {
    if (diamonGM)
      diamonGM->onClick.AddListener([] {
        Require<CurrencyManager>().OnAddDiamon(500);
        AudioManager::PlaySound("GetCoin");
      });
    if (coinGM)
      coinGM->onClick.AddListener([] {
        Require<CurrencyManager>().OnAddCoin(10000);
        AudioManager::PlaySound("GetCoin");
      });
  }
}

// The bar stands active in the layout so that it wakes with the scene; until it is opened it is
// not shown, or it would sit over a screen that stands alone (the consent question).
void CurrencyPanel::Start() {
  if (!is_active) gameObject()->SetActive(false);
}

void CurrencyPanel::OpenPanel() {
  // The bar never takes the back key, so opening it leaves the handler where it was.
  is_active = true;
  // The flag is already true here; Start hides a bar whose flag is false, so one opened before its
  // Start stays visible.
  gameObject()->SetActive(true);
  PlayShow();
  SetCoinCount(CurrencyManager::coinCount());
  SetDiamonCount(CurrencyManager::diamondCount());
  // A pulse cut short by hiding the bar leaves its scale behind.
  for (ui::Button* b : {coinPlus, diamonPlus})
    if (b) b->transform()->SetLocalScale(Vec3(1));
}

void CurrencyPanel::ClosePanel() {
  UIPanelBase::ClosePanel();
  StopAdding(true, true);
}

// --- the way to the shop -----------------------------------------------------------------------

namespace {
bool Active(const char* name) {
  UIPanelBase* p = UIManager::Instance ? UIManager::GetPanel(name) : nullptr;
  return p && p->is_active;
}
}  // namespace

bool CurrencyPanel::ShopReachable() {
  if (!UIManager::Instance || !UIManager::GetPanel("OffersPanel")) return false;
  // The home panel leads on only where its own shop button does: not while the tutorial hides
  // its lower bar.
  if (MainPanel* home = MainPanel::Get(); home && home->is_active)
    return !home->bottom || home->bottom->activeSelf();
  // Reached with the home panel closed; an open one has already decided the answer above, whatever
  // the garage's state.
  return Active("CaragePanel") || Active("OffersPanel");
}

// Runs on the bar and not on the buttons, so it can bring back a button it has hidden. The
// comparison avoids setting the same state every frame.
void CurrencyPanel::Update() {
  const bool on = ShopReachable();
  for (ui::Button* b : {coinPlus, diamonPlus})
    if (b && b->gameObject()->activeSelf() != on) b->gameObject()->SetActive(on);
}

void CurrencyPanel::OnPlusClick() {
  // Asked again because the buttons' visibility is only as fresh as the last Update.
  if (!ShopReachable()) return;
  if (auto* shop = dynamic_cast<OfferPanel*>(UIManager::GetPanel("OffersPanel")); shop && shop->is_active) {
    shop->PointAtFreeGifts();
    AudioManager::PlaySound("ClickBtn");
    return;
  }
  if (auto* home = MainPanel::Get(); home && home->is_active) {
    home->GoTo("OffersPanel");  // as the home panel's own shop button
    return;
  }
  // From the garage, as its close does, but on to the shop instead of the home panel.
  if (UIPanelBase* garage = UIManager::GetPanel("CaragePanel"); garage && garage->is_active) {
    UIManager::ClosePanel("CaragePanel");
    // Closes the garage directly if the manager's call left it active, before the shop opens.
    if (garage->is_active) garage->ClosePanel();
    UIManager::OpenPanel("OffersPanel");
    AudioManager::PlaySound("ClickBtn");
  }
}

void CurrencyPanel::PulsePlus(CurrencyType type) {
  ui::Button* plus = type == CurrencyType::coin ? coinPlus : diamonPlus;
  // A reference, so the handle stored below lands in the member that plusPulsing reads. A second
  // request during a pulse is ignored.
  RoutineHandle& h = type == CurrencyType::coin ? coinPlusPulse_ : diamonPlusPulse_;
  if (!plus || !plus->gameObject()->activeInHierarchy() || h.IsRunning()) return;
  h = StartCoroutine(PlusPulse(plus->transform()));
}

bool CurrencyPanel::plusPulsing(CurrencyType type) const {
  return (type == CurrencyType::coin ? coinPlusPulse_ : diamonPlusPulse_).IsRunning();
}

// Three beats of 0.3 s, swelling to 1.5 times and back; ends at scale 1.
Routine CurrencyPanel::PlusPulse(Transform* t) {
  for (int beat = 0; beat < 3; ++beat)
    for (float e = 0; e < 0.3f;) {
      e += UiDeltaTime();
      const float k = std::min(1.0f, e / 0.3f);
      t->SetLocalScale(Vec3(1 + 0.5f * std::sin(k * 3.14159265f)));
      co_await NextFrame();
    }
  t->SetLocalScale(Vec3(1));
}

void CurrencyPanel::SetCoinCount(int value) {
  if (coin) coin->SetText(Format(value));
}

void CurrencyPanel::SetDiamonCount(int value) {
  if (diamon) diamon->SetText(Format(value));
}

// Each flag says whether that number jumps to the real balance. Callers pass false for a currency
// they are about to write themselves, so its final value does not flash up before the count.
void CurrencyPanel::StopAdding(bool setCoinValue, bool setDiamonValue) {
  if (setCoinValue) SetCoinCount(CurrencyManager::coinCount());
  if (setDiamonValue) SetDiamonCount(CurrencyManager::diamondCount());
  if (effect) effect->StopAni();
  // A pulse may already have been cut by hiding the bar, so any started one is put back.
  if (coinScaling && coinGM) coinGM->transform()->SetLocalScale(coinBaseScale_);
  if (diamonScaling && diamonGM) diamonGM->transform()->SetLocalScale(diamonBaseScale_);
  // Must follow the two scale checks, which read the pulse handles that are cleared here.
  for (RoutineHandle* h :
       {&coinFading, &diamonFading, &coinSetting, &diamonSetting, &bothSetting, &diamonScaling, &coinScaling}) {
    h->Stop();
    h->Reset();
  }
}

void CurrencyPanel::SetCoinWithEffect(int before, int after) {
  // Stopping first matters: OnShowTheFlyEffect ignores a call while icons fly, so the new burst
  // would be lost. The diamond number is set to its balance because its own count may be among
  // those cut.
  if (isPlaying()) StopAdding(false, true);
  // On a hidden bar the sequence is skipped and the final number written directly.
  if (!gameObject()->activeInHierarchy()) return SetCoinCount(after);
  coinSetting = StartCoroutine(OneSequence(CurrencyType::coin, before, after));
}

void CurrencyPanel::SetDiamonWithEffect(int before, int after) {
  if (isPlaying()) StopAdding(true, false);
  if (!gameObject()->activeInHierarchy()) return SetDiamonCount(after);
  diamonSetting = StartCoroutine(OneSequence(CurrencyType::diamon, before, after));
}

void CurrencyPanel::SetDiamonAndCoinWithEffect(int coinBefore, int coinAfter, int diamonBefore, int diamonAfter) {
  // Both numbers are left alone, since the code below writes the two of them either way.
  if (isPlaying()) StopAdding(false, false);
  if (!gameObject()->activeInHierarchy()) {
    SetCoinCount(coinAfter);
    SetDiamonCount(diamonAfter);
    return;
  }
  bothSetting = StartCoroutine(BothSequence(coinBefore, coinAfter, diamonBefore, diamonAfter));
}

// Flight, button pulse and count run strictly in turn. A missing effect or button starts nothing,
// so its wait ends at once and the number still gets written. With the default times this takes
// about 1.15 + 0.5 + 0.4 s.
Routine CurrencyPanel::OneSequence(CurrencyType type, int before, int after) {
  OnShowTheFlyEffect(type, after - before);
  co_await WaitUntil([this] { return !isFlyingCoin(); });
  if (type == CurrencyType::coin) {
    ScaleCoinIcon();
    co_await WaitUntil([this] { return !coinScaling.IsRunning(); });
    SetCoinValueFade(before, after);
    co_await WaitUntil([this] { return !coinFading.IsRunning(); });
  } else {
    ScaleDiamonIcon();
    co_await WaitUntil([this] { return !diamonScaling.IsRunning(); });
    SetDiamonValueFade(before, after);
    co_await WaitUntil([this] { return !diamonFading.IsRunning(); });
  }
}

// The flights take turns on the shared effect, while the counts run together on separate texts.
// The buttons do not pulse here.
Routine CurrencyPanel::BothSequence(int coinBefore, int coinAfter, int diamonBefore, int diamonAfter) {
  OnShowTheFlyEffect(CurrencyType::coin, coinAfter - coinBefore);
  co_await WaitUntil([this] { return !isFlyingCoin(); });
  OnShowTheFlyEffect(CurrencyType::diamon, diamonAfter - diamonBefore);
  co_await WaitUntil([this] { return !isFlyingCoin(); });
  SetCoinValueFade(coinBefore, coinAfter);
  SetDiamonValueFade(diamonBefore, diamonAfter);
  co_await WaitUntil([this] { return !coinFading.IsRunning() && !diamonFading.IsRunning(); });
}

void CurrencyPanel::OnShowTheFlyEffect(CurrencyType type, int amount) {
  if (!effect || effect->isPlaying()) return;
  ui::Image* src = type == CurrencyType::coin ? coinIcon : diamonIcon;
  ui::Button* target = type == CurrencyType::coin ? coinGM : diamonGM;
  // Has to precede the burst, which copies the template's sprite into each icon.
  if (effect->icon && src) effect->icon->SetSprite(src->sprite());
  // Without a target button the icons gather again at their starting point.
  Vec3 to = target ? target->transform()->position() : effect->startPos();
  effect->BoombToCollectCurrency(effect->IconCount(amount), to);
}

Routine CurrencyPanel::Pulse(Transform* t) {
  // The current scale is taken as the resting one. A pulse begun on a button left at 1.2 would
  // swell to 1.56 and settle at 1.2, which is why StopAdding restores the base scale.
  Vec3 s0 = t->localScale();
  for (float e = 0; e < 0.25f;) {
    e += UiDeltaTime();
    t->SetLocalScale(glm::mix(s0, s0 * 1.3f, std::min(1.0f, e / 0.25f)));
    co_await NextFrame();
  }
  for (float e = 0; e < 0.25f;) {
    e += UiDeltaTime();
    t->SetLocalScale(glm::mix(s0 * 1.3f, s0, std::min(1.0f, e / 0.25f)));
    co_await NextFrame();
  }
  t->SetLocalScale(s0);
}

void CurrencyPanel::ScaleCoinIcon() {
  // A running pulse is not restarted, as the new one would take the swollen scale for its base.
  if (coinScaling.IsRunning() || !coinGM) return;
  coinScaling = StartCoroutine(Pulse(coinGM->transform()));
}

void CurrencyPanel::ScaleDiamonIcon() {
  if (diamonScaling.IsRunning() || !diamonGM) return;
  diamonScaling = StartCoroutine(Pulse(diamonGM->transform()));
}

// Works upwards and downwards. Steps are cut to whole numbers: from 0 to 10, a third of the way
// shows 3.
Routine CurrencyPanel::CountUp(ui::Text* text, int now, int to) {
  if (text) text->SetText(Format(now));
  for (float e = 0; e < 0.3f;) {
    co_await NextFrame();
    e += UiDeltaTime();
    if (text) text->SetText(Format(int(mathf::LerpUnclamped(float(now), float(to), std::min(1.0f, e / 0.3f)))));
  }
  // Written from the integer itself, since a float cannot hold every whole number above
  // 16,777,216.
  if (text) text->SetText(Format(to));
  // Keeps the handle running a moment longer, so a waiting sequence ends 0.1 s after the last
  // number appears.
  co_await UiWaitSeconds(0.1f);
}

void CurrencyPanel::SetCoinValueFade(int now, int to) {
  // Two counts on one text would overwrite each other frame by frame.
  coinFading.Stop();
  coinFading = StartCoroutine(CountUp(coin, now, to));
}

void CurrencyPanel::SetDiamonValueFade(int now, int to) {
  diamonFading.Stop();
  diamonFading = StartCoroutine(CountUp(diamon, now, to));
}

}  // namespace tr
