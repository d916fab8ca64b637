// The currency bar: coins and diamonds at the top of the home and result screens. A spending
// shows at once; a gain bursts icons that fly into the bar, pulses the button and counts up.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/progression/currency_manager.h"
#include "game/ui/ui_panel_base.h"

#include <string>

namespace tr::ui {
class Button;
class Image;
class Text;
}  // namespace tr::ui

namespace tr {

// The flying icons of a gain.
class UICurrencyCollect : public Component {
 public:
  int maxIcon = 12;
  int minIcon = 5;
  int maxCurrency = 500;
  float range = 160;
  float timeToBoom = 0.35f;
  float timeToStop = 0.25f;
  float timeToCollect = 0.55f;
  ui::Image* icon = nullptr;  // the template, kept hidden
  RoutineHandle ani;
  GameObject* parentOfCurrency = nullptr;

  bool isPlaying() const { return ani.IsRunning(); }
  ui::Image* sprite() const { return icon; }
  Vec3 startPos() const { return startPos_; }
  // Icons for a gain of `amount`: minIcon below maxCurrency, maxIcon from maxCurrency on.
  int IconCount(int amount) const;

  void BoombToCollectCurrency(int count, Vec3 to);
  void StopAni();

  void Awake() override;
  void OnDisable() override;
  static void Reflect(Fields<UICurrencyCollect>& f);

 private:
  Routine Boomb(int n, Vec3 to);
  void DropContainer();
  Vec3 startPos_{0};
};

// A pop-in: the scale follows a quadratic curve from minSize over maxSize to targetSize.
class UIJumpOutComp : public Component {
 public:
  float time = 0.3f;
  float minSize = 0;
  float maxSize = 1.25f;
  float targetSize = 1;
  float timer = 0;
  bool playing = false;

  static UIJumpOutComp* GetCompFrom(GameObject* go);
  void Play();
  void Stop();
  void Update() override;
  static void Reflect(Fields<UIJumpOutComp>& f);
};

class CurrencyPanel : public UIPanelBase {
 public:
  ui::Image* coinIcon = nullptr;
  ui::Image* diamonIcon = nullptr;
  ui::Button* coinGM = nullptr;
  ui::Button* diamonGM = nullptr;
  ui::Text* coin = nullptr;
  ui::Text* diamon = nullptr;
  UICurrencyCollect* effect = nullptr;
  // The green "+" beside each number: it leads to the shop, where the diamonds and offers are.
  ui::Button* coinPlus = nullptr;
  ui::Button* diamonPlus = nullptr;

  RoutineHandle coinFading, diamonFading;
  RoutineHandle coinSetting, diamonSetting, bothSetting;
  RoutineHandle diamonScaling, coinScaling;

  // The scene's currency bar, or null (no interface in this scene).
  static CurrencyPanel* Get();

  bool isPlaying() const;
  bool isFlyingCoin() const { return effect && effect->isPlaying(); }

  // 1234 -> "1.23k"; below 1000 the plain number.
  static std::string Format(int value);

  void Awake() override;
  void Start() override;
  void OpenPanel() override;
  void ClosePanel() override;
  void OnBackPress() override {}

  void SetCoinCount(int value);
  void SetDiamonCount(int value);
  void SetCoinWithEffect(int before, int after);
  void SetDiamonWithEffect(int before, int after);
  void SetDiamonAndCoinWithEffect(int coinBefore, int coinAfter, int diamonBefore, int diamonAfter);
  void StopAdding(bool setCoinValue, bool setDiamonValue);

  void OnShowTheFlyEffect(CurrencyType type, int amount);
  void ScaleCoinIcon();
  void ScaleDiamonIcon();
  void SetCoinValueFade(int now, int to);
  void SetDiamonValueFade(int now, int to);

  // Whether the shop can be reached from the screen in front (home, garage or the shop itself);
  // the "+" buttons are shown only then, never during the end of a race.
  static bool ShopReachable();
  // A "+" tapped: the home panel or the garage gives way to the shop; in the shop the free
  // gifts are pointed out.
  void OnPlusClick();
  // The "+" of a currency the player lacks pulses a few times, to show where more is found.
  void PulsePlus(CurrencyType type);
  bool plusPulsing(CurrencyType type) const;

  void Update() override;
  static void Reflect(Fields<CurrencyPanel>& f);

 private:
  Routine PlusPulse(Transform* t);
  RoutineHandle coinPlusPulse_, diamonPlusPulse_;
  Routine OneSequence(CurrencyType type, int before, int after);
  Routine BothSequence(int coinBefore, int coinAfter, int diamonBefore, int diamonAfter);
  Routine Pulse(Transform* t);
  Routine CountUp(ui::Text* text, int now, int to);
  bool AnySetting() const;
  Vec3 coinBaseScale_{1}, diamonBaseScale_{1};
};

}  // namespace tr
