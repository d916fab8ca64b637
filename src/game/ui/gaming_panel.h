// The race HUD: progress bar, level, live place with a pulse on overtaking, the floating "+N"
// of the coins just earned, the "FLIP BOOST" announcement and the tap-to-continue prompt after a
// revive. Other parts of the game push values into it; it holds no race logic.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"
#include "game/events/race_events.h"

#include <string>

namespace tr::ui {
class Image;
class Text;
}  // namespace tr::ui

namespace tr {

class GamingPanel : public UIPanelBase, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  ui::Image* processBar = nullptr;
  ui::Text* levelText = nullptr;
  ui::Text* rankingText = nullptr;
  ui::Text* boostText = nullptr;
  ui::Text* coinObject = nullptr;
  ui::Image* rebronStart = nullptr;
  ui::Text* holdTip = nullptr;

  bool isShowReborn = false;
  int showCoinCount = 0;
  RoutineHandle boostRoutine, coinMove, coinFade, rankingScale;

  // The scene's race HUD, or null (no interface in this scene).
  static GamingPanel* Get();
  // "FLIP BOOST x3" for three flips in a row; one flip leaves a blank after the word BOOST.
  static std::string BoostText(int count);

  void OpenPanel() override;
  void OnBackPress() override {}
  void Update() override;
  void LateUpdate() override;

  void SetProcessBar(float t);
  void SetLevel(int level);
  void SetRanking(int rank);
  void ScaleRanking();
  void ShowGetCoin(int count);
  void ShowBoostText(int count);
  void ShowRebornTipText();
  void OnClickRebornStart();
  void HideRebornTipText() { isShowReborn = false; }

  static void Reflect(Fields<GamingPanel>& f);

 private:
  Routine RankingPulse();
  Routine CoinMove();
  Routine CoinFade();
  Routine BoostBlink();
  Routine RebornBlink();
  void RefreshCoinText();
  // Where the label starts: the player's vehicle on the screen, in the label's parent space.
  Vec3 CoinLabelStart() const;

  RoutineHandle rebornRoutine_;
};

}  // namespace tr
