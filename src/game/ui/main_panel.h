// The home panel between races: the start control with its finger invitation, the two upgrade
// tracks (coin value, flip boost) and their buy buttons, and the way to the garage, missions,
// settings and shop with their "new" badges. The upgrade logic is DevelopManager's; this panel
// shows it and forwards the clicks.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"

#include <string>

namespace tr::ui {
class Button;
class Image;
class Text;
}  // namespace tr::ui

namespace tr {

class MainPanel : public UIPanelBase {
 public:
  ui::Button* startBtn = nullptr;
  ui::Button* settingBtn = nullptr;
  ui::Button* carageBtn = nullptr;
  ui::Button* missionBtn = nullptr;
  ui::Button* buyBtn = nullptr;
  ui::Image* newCarage = nullptr;
  ui::Image* newBuy = nullptr;
  GameObject* bottom = nullptr;
  ui::Image* finger = nullptr;
  ui::Text* holdTip = nullptr;
  GameObject* coinValueObj = nullptr;
  GameObject* filpValueObj = nullptr;
  ui::Text* coinValueProcess = nullptr;
  ui::Text* filpBosstProcess = nullptr;
  ui::Button* coinValueBtnCoinBuy = nullptr;
  ui::Button* filpBoostBtnCoinBuy = nullptr;
  ui::Button* coinValueBtnADBuy = nullptr;
  ui::Button* filpBoostBtnADBuy = nullptr;
  GameObject* coinValueCannotBuy = nullptr;
  GameObject* filpBoostCannotBuy = nullptr;
  GameObject* coinValueLevelMax = nullptr;
  GameObject* filpBoostLevelMax = nullptr;
  GameObject* coinLevelUpEffect = nullptr;
  GameObject* filpBoostLevelUpEffect = nullptr;
  ui::Button* changeField = nullptr;
  ui::Button* changeMission = nullptr;
  ui::Button* luckBox = nullptr;

  // The panel the back key opens from here; none leaves the key ignored.
  std::string backKeyOpens;

  Vec3 fingerFrom{0, -50, 0};

  // The scene's home panel, or null (no interface in this scene, or none of that name).
  static MainPanel* Get();

  // "100%" at level 0, ten points a level; the cost as thousands with one decimal ("1.5K").
  static std::string ProcessText(int level);
  static std::string CostText(int coinValue);

  void Start() override;
  void Update() override;
  void OpenPanel() override;
  // The back key opens the panel the scene names in `backKeyOpens` (the quit confirmation).
  void OnBackPress() override;

  void SetCoinValueDevelopInfo(int level, int coinValue);
  void SetFilpBoostDevelopInfo(int level, int coinValue);
  void SetCoinValueBtnStatus(int status);
  void SetFilpBoostBtnStatus(int status);
  void ShowCoinLevelUpEffect();
  void ShowBoosterLevelUpEffect();

  void OnStartBtnClick();
  void OncoinValueBtnCoinBuyWithCostClick();
  void OnfilpBoostBtnCoinBuyWithCostClick();
  void OnCoinValueADClick();
  void OnFilpBoostADClick();
  // Leaves for `target` as the navigation buttons do (the HUD and this panel close first).
  void GoTo(const std::string& target);

  const RoutineHandle& coinPulse() const { return coinPulse_; }
  const RoutineHandle& filpPulse() const { return filpPulse_; }

  static void Reflect(Fields<MainPanel>& f);

 private:
  void Wire();
  // Closes the race HUD and this panel (keeping its back-key entry), then opens `target`.
  // Closes the race HUD and this panel when `target` exists; false (and nothing done) otherwise.
  bool LeaveFor(const std::string& target);
  void GoToMissions();
  void UpdatePulse(int status, GameObject* block, RoutineHandle& handle, bool afterRace);
  Routine Pulse(Transform* block);
  Routine FingerLoop();
  Routine HintBlink();
  Routine LevelUpBurst(GameObject* effect);
  void PlayLevelUpEffect(GameObject* effect, RoutineHandle& handle);

  bool wired_ = false;
  RoutineHandle coinPulse_, filpPulse_, fingerLoop_, hintBlink_, coinBurst_, filpBurst_;
};

}  // namespace tr
