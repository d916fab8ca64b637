// The economy scene with a portrait canvas and the small panels from their layouts (missions,
// lucky box award, settings, data wipe, consent, quit) under one UI manager, beside the real
// currency bar and stand-ins for the home and result panels that only count their openings.
// Frames run as the program runs them: host pump, then the game frame, the back key held or not.
#pragma once
#include "engine/input/input.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/shared/global_util.h"
#include "game/ui/currency_panel.h"
#include "game/ui/lucky_award_panel.h"
#include "game/ui/mission_panel.h"
#include "game/progression/register.h"
#include "game/ui/register.h"
#include "game/ui/setting_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/progression/economy_world.h"

#include <string>

namespace tr::test {

// A home or result panel stand-in: counts how often it was opened.
class CountedPanel : public UIPanelBase {
 public:
  int opened = 0;
  void OpenPanel() override {
    ++opened;
    UIPanelBase::OpenPanel();
  }
};

class SmallPanelsWorld : public EconomyWorld {
 protected:
  void SetUp() override {
    EconomyWorld::SetUp();
    GlobalUtil::SetDevRun(false);
    RegisterUiComponents();
    RegisterUiPanelComponents();
    RegisterProgressionComponents();
    Scene& s = *SceneManager::current();
    ui::UiSystem::Get(s).SetScreenSize(1080, 1920);
    GameObject* c = s.CreateObject("Canvas");
    c->AddComponent<ui::RectTransform>();
    canvas = c->AddComponent<ui::Canvas>();
    bar = Load<CurrencyPanel>("CurrencyPanel");
    missionPanel = Load<MissionPanel>("MissionPanel");
    award = Load<LuckyAwardPanel>("LuckyAwardPanel");
    settings = Load<SettingPanel>("SettingPanel");
    cleanData = Load<CleanDataPanel>("CleanDataPanel");
    gdpr = Load<GDPRPanel>("GDPRPanel");
    exitPanel = Load<ExitPanel>("ExitPanel");
    legal = Load<LegalPanel>("LegalPanel");
    home = Stub("MainPanel");
    result = Stub("SettlementPanel");
    GameObject* m = s.CreateObject("UIManager");
    m->SetConstructing(true);
    manager = m->AddComponent<UIManager>();
    manager->panels = {bar, missionPanel, award, settings, cleanData, gdpr, exitPanel, legal, home, result};
    m->SetConstructing(false);
    Frame();
  }
  void TearDown() override {
    SceneManager::SetInputHook(nullptr);
    Input::Reset();
    EconomyWorld::TearDown();
  }

  template <class T>
  T* Load(const std::string& name) {
    GameObject* go = Templates::Instantiate(*SceneManager::current(), "UI/" + name, canvas->transform());
    EXPECT_NE(go, nullptr) << name;
    if (!go) return nullptr;
    go->SetActive(false);
    T* p = go->GetComponent<T>();
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  CountedPanel* Stub(const std::string& name) {
    GameObject* go = SceneManager::current()->CreateObject(name, canvas->transform());
    go->AddComponent<ui::RectTransform>();
    go->SetActive(false);
    auto* p = go->AddComponent<CountedPanel>();
    p->show_type = p->out_type = ShowOutType::None;
    return p;
  }

  void Frame(bool backKey = false) {
    InputSample in;
    if (backKey) in.Hold(KeyCode::Escape);
    Input::SetSimulated(in);
    Input::BeginFrame(1.0f / 60.0f);
    EconomyWorld::Frame();
    Input::EndFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Back() {
    Frame(true);
    Frame();
  }
  // A finger pressed on the button for one frame and lifted the next, fed to the interface inside
  // the frame as the program feeds it.
  void Tap(ui::Button* b) {
    Vec2 at = b->gameObject()->GetComponent<ui::RectTransform>()->ScreenBounds().center();
    for (bool pressed : {true, false}) {
      SceneManager::SetInputHook([at, pressed] {
        ui::UiInput in;
        in.pointers.push_back({1, at, pressed});
        ui::EventSystem::Get(*SceneManager::current()).Process(in);
      });
      Frame();
    }
    SceneManager::SetInputHook(nullptr);
  }
  // Frames until `done` holds, at most `limit` (so a stuck panel fails instead of hanging).
  template <class F>
  bool RunUntil(F done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // The object at `path` under a panel.
  static GameObject* At(UIPanelBase* p, const std::string& path) {
    Transform* t = p->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject() : nullptr;
  }
  static bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }
  template <class C>
  static bool Shown(C* c) {
    return c && c->gameObject()->activeInHierarchy();
  }

  ui::Canvas* canvas = nullptr;
  UIManager* manager = nullptr;
  CurrencyPanel* bar = nullptr;
  MissionPanel* missionPanel = nullptr;
  LuckyAwardPanel* award = nullptr;
  SettingPanel* settings = nullptr;
  CleanDataPanel* cleanData = nullptr;
  GDPRPanel* gdpr = nullptr;
  ExitPanel* exitPanel = nullptr;
  LegalPanel* legal = nullptr;
  CountedPanel* home = nullptr;
  CountedPanel* result = nullptr;
};

}  // namespace tr::test
