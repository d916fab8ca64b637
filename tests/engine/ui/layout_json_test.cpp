/*
 * Layout JSON is written to a temporary assets folder, built into live objects with
 * Templates::Instantiate, and then checked through the scene: component fields, screen placement,
 * taps and click bindings. Malformed layouts must throw a DataError that gives file, JSON pointer
 * and line, and must leave the scene's object count as it was. Tests that write their own files
 * call UseTempAssets before Instantiate, while the toolkit sample is loaded from the normal assets
 * and checked by its rasterized pixels. The template cache and the assets path live outside the
 * fixture, so they are reset around each test.
 */
#include "engine/core/paths.h"
#include "soft_raster.h"
#include "tests/support/temp_dir.h"
#include "ui_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tr::ui::test {
namespace {

class LayoutFiles : public UiFixture {
 public:
  // The cache is emptied before the test body runs, so a layout cached under the same name by an
  // earlier test cannot stand in for the file this test writes.
  void SetUp() override {
    UiFixture::SetUp();
    Templates::ClearCache();
  }
  // Templates read from this test's folder are dropped and the assets path is moved off it,
  // because both outlive the fixture object that owns the folder.
  void TearDown() override {
    Templates::ClearCache();
    paths::SetAssets("");
  }
  void UseTempAssets() { paths::SetAssets(dir.path()); }
  // Creates the missing parent folders first, since an ofstream does not make them. The stream is
  // a temporary, so the text is flushed and the file closed by the end of the statement, before a
  // test goes on to load it.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::path p = dir.path() + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  tr::test::TempDir dir;
};

// One layout covers nested children and both ways to write an enum: by name ("Sliced") and by
// number (3 for Filled). The file is written under "ui/" but asked for as "UI/", so the loader has
// to map the template name to the folder.
TEST_F(LayoutFiles, PanelLoadsUnderTheCanvasWithItsFieldsAndNames) {
  UseTempAssets();
  Write("ui/Panels/Shop.json", R"({
    "name": "OffersPanel",
    "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
    "children": [
      {"name": "content", "components": [{"type": "RectTransform", "sizeDelta": [800, 1000]},
                                         {"type": "Image", "sprite": "panel", "imageType": "Sliced"}],
       "children": [
         {"name": "close", "components": [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
             "anchoredPosition": [-10, -10], "sizeDelta": [100, 100]},
            {"type": "Image", "sprite": "close"},
            {"type": "Button", "transition": "SpriteSwap", "pressedSprite": "cross"}]},
         {"name": "Timer", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 200]},
            {"type": "Image", "sprite": "ring", "imageType": 3, "fillMethod": "Radial360", "fillOrigin": 2,
             "fillAmount": 0.25, "fillClockwise": false}]},
         {"name": "Title", "components": [
            {"type": "RectTransform", "sizeDelta": [600, 100]},
            {"type": "Text", "text": "SHOP", "fontSize": 64, "alignment": "UpperLeft", "color": "#ffcc00"}]}]}]})");
  GameObject* panel = Templates::Instantiate(scene, "UI/Panels/Shop", canvas->transform());
  ASSERT_NE(panel, nullptr);
  // The path starts below the panel: the root's own name is not part of it.
  Transform* close = panel->transform()->Find("content/close");
  ASSERT_NE(close, nullptr);
  auto* button = close->gameObject()->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->transition, Transition::SpriteSwap);
  // The layout gives no target graphic, so the button must have picked the Image on its own
  // object.
  EXPECT_EQ(button->targetGraphic, close->gameObject()->GetComponent<Graphic>());
  auto* timer = panel->transform()->Find("content/Timer")->gameObject()->GetComponent<Image>();
  EXPECT_EQ(timer->type, ImageType::Filled);
  EXPECT_EQ(timer->fillMethod, FillMethod::Radial360);
  EXPECT_FALSE(timer->fillClockwise);
  auto* title = panel->transform()->Find("content/Title")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(title->alignment, TextAnchor::UpperLeft);
  // cc is 204, and 204 / 255 = 0.8. Six hex digits carry no alpha, which must then come out as 1.
  EXPECT_EQ(title->color, Color(1, 0.8f, 0, 1));
  // Placed by its anchors once under the canvas: the close button in the content's corner.
  Rect r = close->gameObject()->GetComponent<RectTransform>()->ScreenBounds();
  // The 800 x 1000 content is centred at 540, 960, so its right edge is at 940 and its top at 460.
  // The button's pivot is its own top-right corner, 10 units in from both, which gives 930 and
  // 470.
  EXPECT_NEAR(r.x + r.width, 540 + 400 - 10, 0.01f);
  EXPECT_NEAR(r.y, 960 - 500 + 10, 0.01f);
  // And a tap on it reaches the button.
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto& events = EventSystem::Get(scene);
  // A click takes two steps, a press and then a release of the same pointer over the button. The
  // button spans 830..930 by 470..570, so both land at 880, 520.
  events.Process({{{0, r.center(), true}}});
  events.Process({{{0, r.center(), false}}});
  EXPECT_EQ(clicks, 1);
}

// Counts its calls, so the test can tell a binding that ran once from one that was lost or ran
// twice.
struct StartPanel : Component {
  int starts = 0;
  void OnStartBtnClick() { ++starts; }
};

TEST_F(LayoutFiles, ClickBindingsInTheLayoutCallTheNamedMethodAndSurviveRemoveAll) {
  // The component type and the method must both be registered before Instantiate, as the layout
  // refers to each by its name.
  ComponentRegistry::Register<StartPanel>("StartPanel");
  UiActions::Register<StartPanel>("OnStartBtnClick", &StartPanel::OnStartBtnClick);
  UseTempAssets();
  Write("ui/Home.json", R"({"name": "MainPanel", "components": [{"type": "RectTransform"}, {"type": "StartPanel"}],
    "children": [{"name": "startBtn", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "", "method": "OnStartBtnClick"}]}]}]})");
  GameObject* home = Templates::Instantiate(scene, "UI/Home", canvas->transform());
  auto* button = home->transform()->Find("startBtn")->gameObject()->GetComponent<Button>();
  // Only listeners added by code may go here. The binding from the layout has to stay, or the
  // click below would leave starts at 0.
  button->onClick.RemoveAllListeners();  // what a panel does before adding its own
  button->Click();
  EXPECT_EQ(home->GetComponent<StartPanel>()->starts, 1);

  // A misspelt method must fail while the layout loads, not at the first click, and the error must
  // quote the name as it was written.
  Write("ui/BadBinding.json", R"({"name": "P", "components": [
    {"type": "Button", "onClick": [{"target": "", "method": "OnStartBtnClik"}]}]})");
  try {
    Templates::Instantiate(scene, "UI/BadBinding", canvas->transform());
    ADD_FAILURE() << "loaded";
  } catch (const DataError& e) {
    EXPECT_EQ(e.path, "/components/0/onClick/0/method");
    EXPECT_NE(std::string(e.what()).find("OnStartBtnClik"), std::string::npos);
  }
}

struct BadLayout {
  const char* what;
  const char* json;
  const char* path;   // JSON pointer the error must name
  const char* words;  // and a phrase of its message
};

// Each case breaks one thing in an otherwise small layout. Indices in the expected pointers count
// from 0, so "/components/1/imageType" is in the second component.
TEST_F(LayoutFiles, MalformedLayoutNamesFileAndPath) {
  UseTempAssets();
  const BadLayout cases[] = {
      {"unknown image type name",
       R"({"name": "P", "components": [{"type": "RectTransform"},
          {"type": "Image", "imageType": "Tiled"}]})",
       "/components/1/imageType", "Tiled"},
      {"enum number out of range",
       R"({"name": "P", "children": [{"name": "c", "components": [{"type": "Text", "alignment": 12}]}]})",
       "/children/0/components/0/alignment", "out of range"},
      {"anchor of the wrong shape",
       R"({"name": "P", "components": [{"type": "RectTransform", "anchorMin": [0]}]})",
       "/components/0/anchorMin", "2 numbers"},
      {"unknown field", R"({"name": "P", "components": [{"type": "Button", "onclick": "x"}]})",
       "/components/0/onclick", "no field"},
      {"reference to a missing child",
       R"({"name": "P", "components": [{"type": "Scrollbar", "handleRect": "Handle"}]})",
       "/components/0/handleRect", "Handle"},
      {"text that is not a text", R"({"name": "P", "components": [{"type": "Text", "text": 5}]})",
       "/components/0/text", "expected a text"},
  };
  int i = 0;
  for (const BadLayout& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a file and template name of its own, starting at 1.json, so no case can be
    // answered from another's cached template.
    std::string rel = "ui/Bad/" + std::to_string(++i) + ".json";
    Write(rel, c.json);
    // Counted anew for each case, just before the load, so the check at the end covers this load
    // alone.
    size_t before = scene.ObjectCount();
    try {
      Templates::Instantiate(scene, "UI/Bad/" + std::to_string(i), canvas->transform());
      // Reached only if Instantiate did not throw. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_NE(e.file.find(rel), std::string::npos) << e.file;
      EXPECT_EQ(e.path, c.path);
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      // Lines count from 1, so 0 would mean the error carries no position.
      EXPECT_GT(e.line, 0);
    }
    EXPECT_EQ(scene.ObjectCount(), before);  // nothing half-built is left behind
  }
}

// Leaves the assets path alone so that the sample shipped with the program is what gets loaded. It
// is built without a parent because it brings its own canvas.
TEST_F(LayoutFiles, TheToolkitSampleLoadsAndDraws) {
  GameObject* sample = Templates::Instantiate(scene, "UI/Samples/ToolkitSample");
  ASSERT_NE(sample, nullptr);
  auto* bar = sample->transform()->Find("content/Scrollbar")->gameObject()->GetComponent<Scrollbar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->handleRect->anchorMin.x, 0.4f);
  ASSERT_NE(sample->transform()->Find("content/close"), nullptr);
  // The fixture's canvas goes first, which leaves the sample's as the one that is laid out and
  // drawn.
  scene.DestroyImmediate(canvas->gameObject());  // the sample is a canvas of its own
  ui->SetScreenSize(540, 960);
  UiDrawList list;
  ui->BuildDrawList(list);
  // The size must match the 540 used as row length in px below. The default background is opaque
  // black, so a strong blue in the corner can only come from the sample.
  tr::Image shot = Rasterize(list, 540, 960);
  // The blue background covers the corners; the dark panel the middle.
  auto px = [&](int x, int y) { return &shot.pixels[(size_t(y) * 540 + x) * 4]; };
  // Channels are in RGBA order: index 2 is blue, index 0 is red.
  EXPECT_GT(px(2, 2)[2], 200);
  EXPECT_LT(px(270, 700)[0], 80);
  if (const char* dir = std::getenv("TR_UI_DUMP")) SavePng(shot, std::string(dir) + "/toolkit_sample.png");
}

}  // namespace
}  // namespace tr::ui::test
