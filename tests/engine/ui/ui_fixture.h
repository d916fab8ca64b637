// A scene with one canvas on a portrait screen, and one-line builders for UI nodes.
#pragma once
#include "engine/ui/actions.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

namespace tr::ui::test {

struct NodeSpec {
  Vec2 pos{0, 0};
  Vec2 size{100, 100};
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
};

class UiFixture : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterUiComponents();
    ui = &UiSystem::Get(scene);
    ui->SetScreenSize(1080, 1920);
    GameObject* go = scene.CreateObject("Canvas");
    go->AddComponent<RectTransform>();
    canvas = go->AddComponent<Canvas>();
  }

  GameObject* Node(const std::string& name, GameObject* parent = nullptr, NodeSpec s = {}) {
    GameObject* go = scene.CreateObject(name, (parent ? parent : canvas->gameObject())->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = s.anchorMin;
    rt->anchorMax = s.anchorMax;
    rt->pivot = s.pivot;
    rt->sizeDelta = s.size;
    rt->SetAnchoredPosition(s.pos);
    return go;
  }
  // A node with a plain-colour image (a raycast target).
  Image* ImageNode(const std::string& name, GameObject* parent = nullptr, NodeSpec s = {}) {
    return Node(name, parent, s)->AddComponent<Image>();
  }
  // Screen pixels of a canvas point.
  Vec2 Screen(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
  std::string HitName(Vec2 screen) {
    Graphic* g = ui->Raycast(screen);
    return g ? g->gameObject()->name : "";
  }
  std::vector<UiVertex> Draw() {
    UiDrawList list;
    ui->BuildDrawList(list);
    std::vector<UiVertex> all;
    for (auto& b : list.batches()) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
    return all;
  }

  Scene scene{1, "ui"};
  UiSystem* ui = nullptr;
  Canvas* canvas = nullptr;
};

// Area covered by a triangle list (each triangle counted once, whatever its winding).
inline float TriangleArea(const std::vector<UiVertex>& v) {
  float a = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    Vec2 e1 = v[i + 1].pos - v[i].pos, e2 = v[i + 2].pos - v[i].pos;
    a += std::fabs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
  }
  return a;
}

}  // namespace tr::ui::test
