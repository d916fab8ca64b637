// The daily missions panel: three rows with description, reward, progress bar and count, a done
// mark and, on the first unfinished row, a finish-for-a-video button; the time to the next
// refresh and, once all three are done, new missions for a video. Opened from the home panel it
// shows the state at once; at the end of a race it animates the rows that moved, pays what was
// completed, then hands over to the lucky box award panel.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/ui/ui_panel_base.h"

#include <string>
#include <vector>

namespace tr::ui {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace tr::ui

namespace tr {

class MissionData;

// One row of the mission panel.
class MissionContant : public Component {
 public:
  std::string clearBg = "panel";  // sprites of the row background
  std::string undoneBg = "panel";
  std::string diamonIcon = "diamond";  // sprites of the reward
  std::string coinIcon = "coin";
  ui::Image* bg = nullptr;
  ui::Image* currencyIcon = nullptr;
  ui::Image* processBar = nullptr;
  ui::Text* processText = nullptr;
  ui::Text* info = nullptr;
  ui::Text* currency = nullptr;
  GameObject* reward = nullptr;
  GameObject* clearIcon = nullptr;
  GameObject* completeEffect = nullptr;
  ui::Button* adToFinish = nullptr;
  GameObject* cannotAD = nullptr;
  ui::RectTransform* posWithAD = nullptr;  // where the reward group sits beside the video button
  ui::RectTransform* posWithoutAD = nullptr;

  int index = 1;  // slot 1..3
  int processCount = 0;
  float tPorcess = 0;
  RoutineHandle settingProcess;
  bool hasInit = false;

  void SetMissionInfo(const MissionData& data);
  // `index` 0..2. At once: the stored progress, with the video button state; else the 0.5 s
  // count-up, then the button state and the reward.
  void SetMissionProcess(int index, bool immediately);
  void SetMissionProcessImmediately(float fill, int now, int total, bool showBtn);
  void SetADBtnActive(bool on);
  // A row that offers its video follows the video's readiness as it changes (one is used up, the
  // next one loads), so it never keeps "NO VIDEO" beside a video that is ready.
  void FollowVideo();
  void StopProcess();
  // Cuts a running count-up short: the row shows its state and a reward still due is paid, so
  // closing the panel early never loses a completed mission's reward.
  void FinishProcess(int index);
  // The row's mission moved in the race: its reward (if it was completed) is paid once, by the
  // count-up or by FinishProcess.
  void MarkRewardDue() { rewardPending_ = true; }

  static void Reflect(Fields<MissionContant>& f);

 private:
  Routine Process(int index, float fill, int now, int total);
  void PlaceReward(ui::RectTransform* at);
  void PayReward(int index);
  bool rewardPending_ = false;
  bool adBtnOn_ = false;      // the last SetADBtnActive asked for the video button
  bool shownReady_ = false;   // the readiness the button state was drawn for
};

class MissionPanel : public UIPanelBase {
 public:
  std::vector<MissionContant*> contant;  // slot order
  ui::Button* okBtn = nullptr;
  ui::Button* closeBtn = nullptr;
  ui::Button* ADToRefresh = nullptr;
  ui::Text* countTime = nullptr;
  ui::RectTransform* contantParent = nullptr;
  ui::RectTransform* posWithoutAD = nullptr;
  ui::RectTransform* posWithAD = nullptr;

  bool isOpenAtGameEnd = false;
  bool isShowRefresh = false;
  bool hasInitBtn = false;

  void OpenAtTitle();
  void OpenAtGameEnd();
  void ClosePanel() override;
  void OnClosBtnClick() override;

  void SetMission(int index, const MissionData& data);
  void SetProcess();
  // The end-of-race presentation is under way.
  bool presenting() const { return presentation_.IsRunning(); }

  void Awake() override;
  void Update() override;
  static void Reflect(Fields<MissionPanel>& f);

 private:
  void InitBtn();
  void ShowCloseButtons(bool on);
  void SendShowEvent();
  Routine Presentation();
  RoutineHandle presentation_;
};

}  // namespace tr
