#include "game/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/flow/game_manager.h"
#include "game/sdk/game_log_manager.h"
#include "game/ui/carage_panel.h"
#include "game/ui/mission_panel.h"
#include "game/ui/settlement_panel.h"
#include "game/vehicles/player.h"

#include <algorithm>

namespace tr {

namespace {
UIManager* Manager() {
  if (!UIManager::Instance) log::Warn("UIManager Hasn't Init");
  return UIManager::Instance;
}
}  // namespace

void UIManager::Awake() {
  for (UIPanelBase* p : panels)
    if (p) ui_panels.try_emplace(p->gameObject()->name, p);
}

void UIManager::Update() {
  if (Input::GetKeyDown(KeyCode::Escape) && OnBackPress) {
    auto handler = OnBackPress;  // the handler may replace itself
    handler();
  }
}

UIPanelBase* UIManager::GetPanel(const std::string& name) {
  UIManager* m = Manager();
  if (!m) return nullptr;
  auto it = m->ui_panels.find(name);
  return it == m->ui_panels.end() ? nullptr : it->second;
}

UIPanelBase* UIManager::Lookup(const std::string& name) {
  UIPanelBase* p = GetPanel(name);
  if (!p && Instance) log::Error("UIManager: no panel named '{}' in this scene", name);
  return p;
}

void UIManager::PointBackAtTop() {
  if (stack.empty()) {
    OnBackPress = nullptr;
    return;
  }
  UIPanelBase* top = stack.back();
  OnBackPress = [top] { top->OnBackPress(); };
}

UIPanelBase* UIManager::OpenPanel(const std::string& name) {
  UIManager* m = Manager();
  if (!m) return nullptr;
  UIPanelBase* p = Lookup(name);
  if (!p) return nullptr;
  if (p->is_active) return p;
  p->OpenPanel();
  // A panel that passed on to another instead of opening (nothing to show) stays off the stack.
  if (!p->is_active) return p;
  if (!m->stack.empty() && m->stack.back() == p) return nullptr;
  if (p->hasBackPressEvent) {
    m->stack.push_back(p);
    m->PointBackAtTop();
  }
  return p;
}

void UIManager::ClosePanel(const std::string& name) {
  UIManager* m = Manager();
  if (!m) return;
  UIPanelBase* p = Lookup(name);
  if (!p || !p->is_active) return;
  // Pops the top whichever panel it is: panels close in the order they opened. The top is taken
  // before the close, since closing one panel of a chain opens the next, which must stay.
  UIPanelBase* top = m->stack.empty() ? nullptr : m->stack.back();
  p->ClosePanel();
  if (top) {
    auto it = std::find(m->stack.rbegin(), m->stack.rend(), top);
    if (it != m->stack.rend()) m->stack.erase(std::next(it).base());
  }
  m->PointBackAtTop();
}

void UIManager::SetBackPress(OnBackPressDelegate function) {
  UIManager* m = Manager();
  if (!m) return;
  m->OnBackPress = std::move(function);
}

bool UIManager::RaceCovered() {
  if (!Instance) return false;
  for (UIPanelBase* p : Instance->panels)
    if (p && p->coversRace && p->is_active) return true;
  return false;
}

void UIManager::OpenIfPresent(const std::string& name) {
  if (ui_panels.count(name)) OpenPanel(name);
}
void UIManager::CloseIfPresent(const std::string& name) {
  if (ui_panels.count(name)) ClosePanel(name);
}

void UIManager::ShowGarageModels(bool active) {
  auto it = ui_panels.find("CaragePanel");
  if (it == ui_panels.end()) return;
  if (auto* garage = dynamic_cast<CaragePanel*>(it->second)) garage->Set3DObjsActice(active);
}

void UIManager::OnGamePrepare() {
  // A scene without the consent panel cannot ask; it goes on to the home screen rather than
  // leave the player before an empty one.
  if (GameLogManager::NeedToShowGDPR() && ui_panels.count("GDPRPanel")) {
    OpenPanel("GDPRPanel");
    return;
  }
  OpenIfPresent("MainPanel");
  OpenIfPresent("CurrencyPanel");
  OpenIfPresent("GamingPanel");
  ShowGarageModels(true);
}

void UIManager::OnGameStart() {
  CloseIfPresent("CurrencyPanel");
  CloseIfPresent("MainPanel");
  OpenIfPresent("GamingPanel");
  ShowGarageModels(false);
}

void UIManager::OnGameEnd(bool isClear) {
  OpenIfPresent("CurrencyPanel");
  // The result's tip is set before the chain can reach the result panel, which it may do at once.
  if (auto* result = dynamic_cast<SettlementPanel*>(GetPanel("SettlementPanel"))) {
    Vec3 p(0);
    Player::CarPosition(p);
    result->SetEndTip(SettlementPanel::EndTipFor(isClear, GameManager::PlayerRanking(), p.x));
  }
  // The end-of-race chain: missions, then the lucky box, then the result; each panel hands on to
  // the next, and one this scene lacks is passed over.
  if (auto* missions = dynamic_cast<MissionPanel*>(GetPanel("MissionPanel")))
    missions->OpenAtGameEnd();
  else if (GetPanel("LuckyAwardPanel"))
    OpenPanel("LuckyAwardPanel");
  else
    OpenIfPresent("SettlementPanel");
  ShowGarageModels(true);
}

void UIManager::ListenToRace(RaceEvents& ev) {
  if (Instance != this) return;
  ev.On<race::Prepared>(Listener::UI, this, [this](const race::Prepared&) { OnGamePrepare(); });
  ev.On<race::Started>(Listener::UI, this, [this](const race::Started&) { OnGameStart(); });
  // The revive panel revives the player or declines, and the race then ends as a crash.
  ev.On<race::ReviveOffered>(Listener::UI, this, [](const race::ReviveOffered&) {
    if (GetPanel("RebornPanel")) OpenPanel("RebornPanel");
  });
  ev.On<race::Ended>(Listener::UI, this, [this](const race::Ended& e) { OnGameEnd(e.clear); });
}

}  // namespace tr
