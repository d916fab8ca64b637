// The race result panel: the place (or a crash exclamation), a tip, the race's coins counting up
// by the ranking reward, then the payout: a plain collect and at most one extra offer drawn at
// random (coins multiplied or coins plus diamonds for a video, a vehicle trial for a video, or
// that vehicle for diamonds when no video is ready). Collecting ends the race's life cycle.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"

#include <string>
#include <vector>

namespace tr::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace tr::ui

namespace tr {

class NativeVideoController;
class VehiclesData;

class SettlementPanel : public UIPanelBase {
 public:
  // Extra offer types.
  static constexpr int kNoOffer = -1, kAdCoin = 0, kAdDiamon = 1, kAdTryCar = 2, kBuyCar = 4;
  // The page number of the native promotion video (remote value "wUzTN9" picks the page).
  static constexpr int kNativeVideoPage = 1;

  ui::Image* title = nullptr;
  ui::CanvasGroup* rewardGroup = nullptr;
  ui::Text* reward = nullptr;
  ui::Text* rankingWithIcon = nullptr;
  ui::Text* rankingWithOutIcon = nullptr;
  GameObject* caidDai = nullptr;
  ui::Text* endTip = nullptr;
  GameObject* starEffect = nullptr;
  ui::Button* collectBtn = nullptr;
  GameObject* extraRewardBtn = nullptr;
  ui::Button* adToCoin = nullptr;
  ui::Button* adToDiamon = nullptr;
  ui::Button* adToTryCar = nullptr;
  ui::Button* buyDiamonCar = nullptr;
  // The currency picture beside the offered vehicle's price, and the sprites it takes.
  ui::Image* buyCarCostIcon = nullptr;
  std::string coinIcon = "coin", diamonIcon = "diamond";
  std::vector<int> exteraRewardWeight{1, 1, 1};
  // The native promotion video shown under the result, when remote configuration asks for it.
  NativeVideoController* nativeVideo = nullptr;

  int extraRewardType = kNoOffer;
  bool hasCollect = false;

  // The coin amount as shown: below 1000 the number, else thousands with two decimals and "k".
  static std::string RewardText(int coins);
  // The tip under the place: for a finish by place, for a crash by whether the car left the band.
  static std::string EndTipFor(bool clear, int place, float playerX);
  // A vehicle whose only price is in coins (its buy offer shows and takes coins).
  static bool IsCoinPriced(const VehiclesData& car);

  void SetEndTip(const std::string& str);

  void Awake() override;
  void OpenPanel() override;
  void ClosePanel() override;
  void OnBackPress() override {}

  void OnCollectBtnClick();
  void OnADCoinClick();
  void OnADDiamonClick();
  void OnADTryCarClick();
  void OnBuyCarClick();

  // The reveal has brought the collect button in (the built-in driver waits for it).
  bool collectShown() const;
  // The extra offer's button now showing, or null.
  ui::Button* offerButton() const;

  static void Reflect(Fields<SettlementPanel>& f);

 private:
  void SetupExtraButtons();
  void ShowBuyPrice(const VehiclesData& car);
  bool VideoAvailable() const;
  // Pays the purse and the ranking reward, then closes.
  void PayAndClose();
  void StartClosing();
  Routine Reveal();
  Routine PlaceAndTip(bool firstPlace);
  Routine RankingReward(ui::Text* place);
  Routine CollectFadeIn();
  Routine Closing();
  int purse_ = 0;
  RoutineHandle collectFade_;
  bool buttonsWired_ = false;
  bool videoPlaying_ = false;
};

}  // namespace tr
