// A headless game scene with one portrait canvas, a UI manager and panels made in code; frames
// of 0.02 s with the back key pressed or not.
#pragma once
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/ui/panel_ani.h"
#include "game/ui/ui_manager.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tr::test {

// A panel that counts the back key and close clicks it answers.
class CountingPanel : public UIPanelBase {
 public:
  int backs = 0, closeClicks = 0;
  void OnBackPress() override {
    ++backs;
    UIPanelBase::OnBackPress();
  }
  void OnClosBtnClick() override {
    ++closeClicks;
    UIPanelBase::OnClosBtnClick();
  }
};

class PanelWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::SetPersistentData(dir.path());
    Prefs::Use(nullptr);
    Input::Reset();
    Time::SetTimeScale(1);
    RegisterUiComponents();
    SceneManager::Register(0, {"ui", nullptr, [this](Scene& s) {
                                 ui::UiSystem::Get(s).SetScreenSize(1080, 1920);
                                 GameObject* go = s.CreateObject("Canvas");
                                 go->AddComponent<ui::RectTransform>();
                                 canvas = go->AddComponent<ui::Canvas>();
                               }});
    SceneManager::LoadScene(0);
    Frame();  // a first frame, so the frame time is the 0.02 s step from here on
  }
  void TearDown() override {
    SceneManager::Unload();
    SceneManager::ClearRegistry();
    Input::Reset();
    Time::SetTimeScale(1);
    Prefs::Use(nullptr);
    paths::SetPersistentData("");
  }
  Scene& scene() { return *SceneManager::current(); }

  void Frame(bool backKey = false) {
    InputSample s;
    if (backKey) s.Hold(KeyCode::Escape);
    Input::SetSimulated(s);
    Input::BeginFrame(0.02f);
    SceneManager::RunFrame(0.02f);
    Input::EndFrame();
  }
  // The back key pressed for one frame and released in the next.
  void Back() {
    Frame(true);
    Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  GameObject* Node(const std::string& name, GameObject* parent, Vec2 size = {100, 100}) {
    GameObject* go = scene().CreateObject(name, (parent ? parent : canvas->gameObject())->transform());
    go->AddComponent<ui::RectTransform>()->sizeDelta = size;
    return go;
  }

  // A hidden panel with content and a close button, like a scene's panel object.
  template <class T = CountingPanel>
  T* Panel(const std::string& name, ShowOutType type = ShowOutType::None, bool backStack = true) {
    GameObject* go = Node(name, nullptr, {1080, 1920});
    GameObject* content = Node("content", go);
    GameObject* close = Node("close", content);
    close->AddComponent<ui::Image>();
    close->AddComponent<ui::Button>();
    go->SetActive(false);
    T* p = go->AddComponent<T>();
    p->show_type = p->out_type = type;
    p->hasBackPressEvent = backStack;
    return p;
  }
  // The manager with its panel list set before it wakes, as a scene file sets it.
  UIManager* Manager(std::vector<UIPanelBase*> panels) {
    GameObject* go = scene().CreateObject("UIManager");
    go->SetConstructing(true);
    auto* m = go->AddComponent<UIManager>();
    m->panels = std::move(panels);
    go->SetConstructing(false);
    return m;
  }

  TempDir dir;
  ui::Canvas* canvas = nullptr;
};

}  // namespace tr::test
