// The one interface manager: panels by name, opening and closing them, the stack of panels that
// answer the back key, and the visible set at each race phase.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/singleton.h"
#include "game/ui/ui_panel_base.h"
#include "game/events/race_events.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tr {

using OnBackPressDelegate = std::function<void()>;

class UIManager : public Component, public Singleton<UIManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  std::vector<UIPanelBase*> panels;
  std::map<std::string, UIPanelBase*> ui_panels;
  OnBackPressDelegate OnBackPress;
  std::vector<UIPanelBase*> stack;  // back is the top

  // Null for a name that is not registered.
  static UIPanelBase* GetPanel(const std::string& name);
  // The panel, or null when it was already on top of the back-key stack (or is unknown).
  static UIPanelBase* OpenPanel(const std::string& name);
  static void ClosePanel(const std::string& name);
  static void SetBackPress(OnBackPressDelegate function);
  // True while a panel that covers the race is open (false without a manager).
  static bool RaceCovered();

  void OnGamePrepare();
  void OnGameStart();
  void OnGameEnd(bool isClear);

  void Awake() override;
  void Update() override;
  static void Reflect(Fields<UIManager>& f) { f("panels", &UIManager::panels); }

 private:
  static UIPanelBase* Lookup(const std::string& name);
  // Phase hooks open only the panels this scene has, so a build without one still runs.
  void OpenIfPresent(const std::string& name);
  void CloseIfPresent(const std::string& name);
  void PointBackAtTop();
  void ShowGarageModels(bool active);
};

}  // namespace tr
