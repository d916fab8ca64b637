// Draws small scenes with the real GL renderer and checks the pixels. Needs a display: skipped
// when $DISPLAY is unset (CI runs the suite under Xvfb).
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/window.h"
#include "engine/scene/scene.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>

namespace tr {
namespace {

struct Rgb {
  int r, g, b;
};

// Reads a pixel from rows of four bytes each, with y counted down from the top. There is no bounds
// check: callers must keep x and y inside the image.
Rgb At(const Image& img, int x, int y) {
  const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Scales the 0 to 1 colour to bytes with rounding, so 0.2 becomes 51, and allows tol on each
// channel separately. Alpha is ignored.
bool Near(Rgb a, Color c, int tol = 3) {
  return std::abs(a.r - int(c.r * 255 + 0.5f)) <= tol && std::abs(a.g - int(c.g * 255 + 0.5f)) <= tol &&
         std::abs(a.b - int(c.b * 255 + 0.5f)) <= tol;
}

// One GL window and renderer serve the whole suite, while each test gets its own scene and render
// target. A test normally calls BuildBoxScene, changes what it needs, draws, and compares pixels
// at places found with ScreenOf. Renderer counters are read after the draw they belong to.
class RenderGl : public ::testing::Test {
 protected:
  static constexpr int W = 160, H = 240;
  static inline test::SharedGl gl;

  static void SetUpTestSuite() {
    gl.Open(W, H);
  }
  static void TearDownTestSuite() {
    gl.Close();
  }
  void SetUp() override {
    // Skipping here leaves target null and the test body unrun.
    if (!gl.window) GTEST_SKIP() << gl.skipReason;
    // These settings are static, so bend or fog set by one test would carry over into the next
    // without a reset.
    RenderSettings::Reset();
    target = std::make_unique<RenderTarget>(W, H);
  }
  void TearDown() override {
    // gtest calls TearDown even after a skipped SetUp, so nothing here may rely on target or the
    // window.
    scene.Clear();
    RenderSettings::Reset();
  }

  // A lit red box on a grey plane, seen from behind and above, under a blue clear colour.
  void BuildBoxScene() {
    // The member pointers set below belong to the scene. They are null until this has run, so
    // ScreenOf and the tests need it first.
    GameObject* ground = scene.CreateObject("ground");
    ground->transform()->SetLocalScale({20, 1, 20});
    plane = ground->AddComponent<MeshRenderer>();
    plane->mesh = "plane";
    plane->color = {0.5f, 0.5f, 0.5f, 1};
    GameObject* b = scene.CreateObject("box");
    // Half a unit up puts the unit box on the ground, with its front face at z = -0.5.
    b->transform()->SetPosition({0, 0.5f, 0});
    box = b->AddComponent<MeshRenderer>();
    box->color = {1, 0, 0, 1};
    GameObject* cam = scene.CreateObject("camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 3, -6});
    cam->transform()->LookAt({0, 0.5f, 0});
    camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->backgroundColor = sky;
    GameObject* sun = scene.CreateObject("sun");
    sun->transform()->SetEulerAngles({50, 20, 0});  // down and forward, onto the faces we see
    light = sun->AddComponent<Light>();
  }

  // Renders into the off-screen target and reads it back while it is still bound, then returns to
  // the screen. Tests with UI repeat these steps themselves, because the UI must be drawn before
  // the read.
  Image Draw() {
    target->Bind();
    gl.renderer->Render(scene, W, H);
    Image img = target->ReadPixels();
    RenderTarget::BindScreen();
    return img;
  }
  Vec2 ScreenOf(Vec3 world) {
    // The screen size is static too and must match the target for the result to be usable as pixel
    // coordinates in At.
    Camera::SetScreenSize(W, H);
    return Vec2(camera->WorldToScreenPoint(world));
  }

  Scene scene{1, "render"};
  std::unique_ptr<RenderTarget> target;
  MeshRenderer *plane = nullptr, *box = nullptr;
  Camera* camera = nullptr;
  Light* light = nullptr;
  const Color sky{0.2f, 0.4f, 0.8f, 1};
};

TEST_F(RenderGl, LitBoxOnPlaneShowsShadedBoxColourSkyAndFewDrawCalls) {
  BuildBoxScene();
  Image img = Draw();
  EXPECT_TRUE(Near(At(img, 2, 2), sky)) << "the sky corner shows the clear colour";
  Vec2 front = ScreenOf({0, 0.5f, -0.5f});  // middle of the face towards the camera
  Rgb lit = At(img, int(front.x), int(front.y));
  EXPECT_GT(lit.r, 140);
  EXPECT_LT(lit.g, 20);
  EXPECT_LT(lit.b, 20);
  // Well to the side of the box, so the sample hits bare ground.
  Vec2 ground = ScreenOf({3, 0, -2});
  Rgb g = At(img, int(ground.x), int(ground.y));
  EXPECT_NEAR(g.r, g.g, 3);  // grey
  EXPECT_GT(g.r, 40);
  EXPECT_EQ(gl.renderer->stats().drawCalls, 2);  // one per mesh
  EXPECT_EQ(gl.renderer->stats().instances, 2);

  light->SetEnabled(false);  // ambient alone is darker
  Image dark = Draw();
  EXPECT_LT(At(dark, int(front.x), int(front.y)).r, lit.r - 30);
}

TEST_F(RenderGl, HundredsOfObjectsStayAtAFewDrawCallsAndHiddenOnesAreNotDrawn) {
  BuildBoxScene();
  for (int i = 0; i < 400; ++i) {
    GameObject* go = scene.CreateObject("b" + std::to_string(i));
    // Fills 20 columns and 20 rows: x runs from -10 to 9 and z from 5 to 43, in front of the
    // camera.
    go->transform()->SetPosition({float(i % 20) - 10, 0.25f, float(i / 20) * 2 + 5});
    go->transform()->SetLocalScale(Vec3(0.5f));
    auto* r = go->AddComponent<MeshRenderer>();
    // With the plane this makes three meshes. Drawing must group by mesh, since the varied colours
    // would otherwise cost hundreds of calls.
    r->mesh = i % 3 == 0 ? "cylinder" : "box";
    r->color = {float(i % 7) / 7, 0.5f, 0.2f, 1};
  }
  Draw();
  EXPECT_LE(gl.renderer->stats().drawCalls, 4);
  // Those wholly outside the view are left out, not drawn.
  EXPECT_EQ(gl.renderer->stats().instances + gl.renderer->stats().culled, 402);
  // Guards the sum above, which would also hold if nearly everything were culled.
  EXPECT_GT(gl.renderer->stats().instances, 300);

  // A disabled renderer counts as neither drawn nor culled, so the sum falls from 402 to 401.
  box->rendererEnabled = false;
  Vec2 front = ScreenOf({0, 0.5f, -0.5f});
  Image img = Draw();
  EXPECT_GT(At(img, int(front.x), int(front.y)).g, 100);  // the grey ground shows through
  EXPECT_EQ(gl.renderer->stats().instances + gl.renderer->stats().culled, 401);
}

// A mesh wholly outside the view is left out; one that reaches into it, by its size or by the
// curved horizon lowering it into view, is drawn.
TEST_F(RenderGl, MeshesOutOfViewAreLeftOutAndThoseReachingIntoItAreDrawn) {
  BuildBoxScene();
  // Leaves the box as the one mesh, so the counters below are either 1 or 0.
  plane->rendererEnabled = false;
  const Transform* eye = camera->transform();
  // On the view's centre line 40 ahead, and how far the bend below lowers a point there.
  const Vec3 ahead = eye->position() + eye->forward() * 40.0f;
  const float bendAmount = 0.02f;
  // The bend grows with the square of the z distance. Here that is about 36.9, so the drop is
  // about 27.3, and a box raised by this much is bent back onto the centre line.
  const float drop = bendAmount * (ahead.z - eye->position().z) * (ahead.z - eye->position().z);
  // One unit below the box's centre is lower than its bottom face, half a unit down, so the whole
  // unbent box is above the view.
  ASSERT_LT(ScreenOf(ahead + Vec3(0, drop - 1, 0)).y, 0) << "the unbent place is above the view";
  struct Case {
    const char* what;
    Vec3 at, scale;
    bool bend;
    bool drawn;
  };
  // Position, size and bend each decide a case. The wide box is centred at x = 16 but is 34 long,
  // so it reaches from -1 to 33 and crosses the view.
  for (const Case& c : {
           Case{"in front", {0, 0.5f, 0}, Vec3(1), false, true},
           Case{"behind the camera", eye->position() - eye->forward() * 3.0f, Vec3(1), false, false},
           Case{"far to the side", {60, 0.5f, 0}, Vec3(1), false, false},
           Case{"beyond the far plane", eye->position() + eye->forward() * 1010.0f, Vec3(1), false, false},
           Case{"centre outside, reaching in", {16, 0.5f, 0}, Vec3(34, 1, 1), false, true},
           Case{"above the view, lowered into it", ahead + Vec3(0, drop, 0), Vec3(1), true, true},
           Case{"above the view, no bend", ahead + Vec3(0, drop, 0), Vec3(1), false, false},
       }) {
    SCOPED_TRACE(c.what);
    RenderSettings::bend = c.bend;
    RenderSettings::bendAmount = bendAmount;
    RenderSettings::bendFollowsCamera = true;
    box->transform()->SetPosition(c.at);
    box->transform()->SetLocalScale(c.scale);
    Image img = Draw();
    int red = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Rgb p = At(img, x, y);
        // Adds 1 for a mostly red pixel. Neither the sky nor the background passes this test.
        red += p.r > 100 && p.g < 30 && p.b < 30;
      }
    EXPECT_EQ(red > 0, c.drawn) << red << " red pixels";
    // Pixels alone would not show whether an unseen box was culled or drawn for nothing, so the
    // counters are checked as well.
    EXPECT_EQ(gl.renderer->stats().instances, c.drawn ? 1 : 0);
    EXPECT_EQ(gl.renderer->stats().culled, c.drawn ? 0 : 1);
  }
}

TEST_F(RenderGl, UiQuadsDrawOnTopWhereTheyArePlacedWithTheirImage) {
  BuildBoxScene();
  auto checker = std::make_shared<Image>();
  checker->width = checker->height = 2;
  // Row by row from the top: red, green, then blue, white.
  checker->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  checker->version = 1;
  UiDrawList ui;
  // Corners are in pixels with y down, clockwise from the top left, and the uv list follows the
  // same order.
  const Vec2 p[4] = {{20, 30}, {60, 30}, {60, 50}, {20, 50}};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ui.AddQuad(nullptr, p, uv, Color(0, 1, 0, 1));
  const Vec2 q[4] = {{80, 100}, {120, 100}, {120, 140}, {80, 140}};
  ui.AddQuad(checker, q, uv, Color(1));
  const Vec2 half[4] = {{100, 5}, {140, 5}, {140, 25}, {100, 25}};
  ui.AddQuad(nullptr, half, uv, Color(1, 1, 1, 0.5f));
  target->Bind();
  gl.renderer->Render(scene, W, H);
  int before = gl.renderer->stats().drawCalls;
  gl.renderer->DrawUi(ui, W, H);
  // Three calls for three quads: the image quad sits between the two plain ones in the list.
  EXPECT_EQ(gl.renderer->stats().drawCalls, before + 3);
  Image img = target->ReadPixels();
  RenderTarget::BindScreen();
  EXPECT_TRUE(Near(At(img, 40, 40), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(At(img, 15, 40), sky)) << "left of the quad is untouched";
  EXPECT_TRUE(Near(At(img, 40, 55), sky)) << "below the quad is untouched";
  // The image's first row is at the top of the quad.
  EXPECT_TRUE(Near(At(img, 85, 105), {1, 0, 0, 1}, 10));
  // Samples sit near the quad's corners, away from the middle where neighbouring texels could
  // blend.
  EXPECT_TRUE(Near(At(img, 115, 105), {0, 1, 0, 1}, 10));
  EXPECT_TRUE(Near(At(img, 85, 135), {0, 0, 1, 1}, 10));
  // Half-transparent white over the sky.
  Color mixed = glm::mix(sky, Color(1), 0.5f);
  EXPECT_TRUE(Near(At(img, 120, 15), mixed, 4));

  // A changed image is uploaded again.
  checker->pixels[0] = 0;
  checker->pixels[2] = 255;
  // The list still holds the same image object, so the raised version goes with the edit that
  // turned the first texel from red to blue.
  ++checker->version;
  target->Bind();
  // Rendering the scene again replaces the old frame, so the half-transparent quad does not blend
  // over its earlier result.
  gl.renderer->Render(scene, W, H);
  gl.renderer->DrawUi(ui, W, H);
  img = target->ReadPixels();
  RenderTarget::BindScreen();
  EXPECT_TRUE(Near(At(img, 85, 105), {0, 0, 1, 1}, 10));
}

TEST_F(RenderGl, LabelsShadowsAndSkyGradientDraw) {
  BuildBoxScene();
  camera->clearFlags = CameraClearFlags::Sky;
  camera->skyTopColor = {0, 0, 1, 1};
  camera->skyBottomColor = {1, 1, 0, 1};
  GameObject* label = scene.CreateObject("label");
  label->transform()->SetPosition({0, 2.2f, 0});
  auto* text = label->AddComponent<TextMesh3D>();
  text->text = "2ND";
  text->size = 0.8f;
  text->color = {1, 1, 1, 1};
  auto* shadow = box->gameObject()->AddComponent<BlobShadow>();
  shadow->size = 3;
  Image img = Draw();
  Rgb top = At(img, 2, 2);
  EXPECT_GT(top.b, 200);
  EXPECT_LT(top.r, 60);
  // White pixels of the label around its place.
  Vec2 at = ScreenOf({0, 2.2f, 0});
  int white = 0;
  // The window is 60 by 30 pixels around the label and is not clamped. The label must project far
  // enough from the image edges for At to stay in range.
  for (int y = int(at.y) - 15; y < int(at.y) + 15; ++y)
    for (int x = int(at.x) - 30; x < int(at.x) + 30; ++x) {
      Rgb c = At(img, x, y);
      if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
    }
  EXPECT_GT(white, 20);
  // Sky + two mesh groups + shadows + labels.
  EXPECT_EQ(gl.renderer->stats().drawCalls, 5);
  // The shadow darkens the ground in front of the box.
  Vec2 beside = ScreenOf({0, 0, -0.8f});
  shadow->rendererEnabled = false;
  Image noShadow = Draw();
  EXPECT_LT(At(img, int(beside.x), int(beside.y)).r, At(noShadow, int(beside.x), int(beside.y)).r - 10);
}

// The sky fills what the opaque meshes leave, and see-through meshes still blend over it: a see-
// through box in front of nothing but sky shows both, the opaque box shows only itself, and the
// sky without any mesh at all is still drawn.
TEST_F(RenderGl, SkyFillsWhatOpaqueMeshesLeaveAndSeeThroughMeshesBlendOverIt) {
  BuildBoxScene();
  plane->rendererEnabled = false;
  camera->clearFlags = CameraClearFlags::Sky;
  // Equal ends make the gradient flat, so one expected colour holds wherever the sky is sampled.
  camera->skyTopColor = camera->skyBottomColor = sky;
  light->SetEnabled(false);
  RenderSettings::ambientLight = Color(1);
  GameObject* glass = scene.CreateObject("glass");
  // The glass spans x from -2.2 to -1, clear of the red box's -0.5 to 0.5, and with the plane off
  // there is just sky behind it.
  glass->transform()->SetPosition({-1.6f, 2.2f, 0});
  glass->transform()->SetLocalScale(Vec3(1.2f));
  auto* see = glass->AddComponent<MeshRenderer>();
  see->color = {1, 1, 1, 0.5f};
  // Unlit materials let the expected colours be computed directly from the material and the sky.
  see->lit = false;
  box->lit = false;
  Image img = Draw();
  EXPECT_TRUE(Near(At(img, 2, 2), sky));
  Vec2 g = ScreenOf({-1.6f, 2.2f, -0.6f});
  EXPECT_TRUE(Near(At(img, int(g.x), int(g.y)), glm::mix(sky, Color(1), 0.5f), 4));
  Vec2 b = ScreenOf({0, 0.5f, -0.5f});
  EXPECT_TRUE(Near(At(img, int(b.x), int(b.y)), {1, 0, 0, 1}, 4));

  box->rendererEnabled = false;
  see->rendererEnabled = false;
  Image empty = Draw();
  EXPECT_TRUE(Near(At(empty, int(b.x), int(b.y)), sky));
  // Close to the bottom edge, where the ground would normally be, so the sky is shown to fill the
  // lower part too.
  EXPECT_TRUE(Near(At(empty, W / 2, H - 3), sky));
}

TEST_F(RenderGl, CurvedHorizonLowersFarGeometryOnScreen) {
  BuildBoxScene();
  box->transform()->SetPosition({0, 2, 40});
  box->transform()->SetLocalScale(Vec3(3));
  // Gives the mean row of the red pixels, or -1 when there are none. Rows count downwards, so a
  // larger mean is lower on screen.
  auto redRows = [&](const Image& img) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Rgb c = At(img, x, y);
        if (c.r > 100 && c.g < 30 && c.b < 30) {
          sum += y;
          ++n;
        }
      }
    return n ? sum / n : -1.0;
  };
  double flat = redRows(Draw());
  // Catches the -1 result, against which the later comparison would mean nothing.
  ASSERT_GT(flat, 0);
  RenderSettings::bend = true;
  // The box is 46 ahead of the camera in z, so it is lowered by 0.003 * 46 * 46, about 6.3 units.
  RenderSettings::bendAmount = 0.003f;
  RenderSettings::bendFollowsCamera = true;
  double bent = redRows(Draw());
  EXPECT_GT(bent, flat + 5);
}

// The shaders bend and fog the world as RenderSettings says they do: at sample points a small
// unlit box is drawn where RenderSettings::Bend puts its centre, in the colour that
// RenderSettings::FogAmount mixes for its distance.
TEST_F(RenderGl, ShadersBendAndFogAsRenderSettingsSays) {
  BuildBoxScene();
  plane->rendererEnabled = false;
  // Unlit, so the box starts as pure red and fog is the one thing that changes its colour.
  box->lit = false;
  box->transform()->SetLocalScale(Vec3(0.4f));
  RenderSettings::bend = true;
  RenderSettings::bendAmount = 0.003f;
  RenderSettings::bendSideways = 0.02f;
  RenderSettings::bendFollowsCamera = true;
  RenderSettings::fog = true;
  RenderSettings::fogColor = {1, 1, 1, 1};
  RenderSettings::fogStartDistance = 8;
  RenderSettings::fogEndDistance = 40;
  const Vec3 eye = camera->transform()->position();
  struct Sample {
    Vec3 at;
    float minDrop;  // pixels the bend moves it at least, so the place check means something
  };
  // The distances run from about 10, just past the start of the fog, to about 56, beyond its end.
  for (Sample s : {Sample{{0, 1, 4}, 0}, Sample{{2, 1.5f, 12}, 5}, Sample{{-3, 2, 20}, 10}, Sample{{3, 2.5f, 30}, 15},
                   Sample{{0, 3, 50}, 15}}) {
    SCOPED_TRACE(::testing::Message() << "box at " << s.at.x << ", " << s.at.y << ", " << s.at.z);
    box->transform()->SetPosition(s.at);
    Image img = Draw();
    double sx = 0, sy = 0, r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Rgb c = At(img, x, y);
        // White fog leaves the red channel of a red box at full, however thick it is, while the
        // sky's red is about 51. The threshold therefore finds the box in all samples.
        if (c.r < 150) continue;  // the sky
        // Half a pixel is added to use pixel centres, matching the continuous coordinates from
        // ScreenOf.
        sx += x + 0.5;
        sy += y + 0.5;
        r += c.r, g += c.g, b += c.b;
        ++n;
      }
    // Must stop the test here, as the averages below divide by n.
    ASSERT_GT(n, 0);
    const Vec3 bent = RenderSettings::Bend(s.at);
    const Vec2 want = ScreenOf(bent);
    // Without this a shader that ignored the bend could pass wherever the bend hardly moves the
    // box.
    EXPECT_GT(glm::length(want - ScreenOf(s.at)), s.minDrop);
    EXPECT_NEAR(sx / n, want.x, 1.5);
    EXPECT_NEAR(sy / n, want.y, 1.5);
    // Fog is measured to the bent position, not to where the transform puts the box.
    const float f = RenderSettings::FogAmount(glm::length(bent - eye));
    const Color mixed = glm::mix(Color(1, 0, 0, 1), RenderSettings::fogColor, f);
    EXPECT_TRUE(Near({int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)}, mixed, 4))
        << "fog " << f << ": " << r / n << ", " << g / n << ", " << b / n;
  }
}

TEST_F(RenderGl, CameraWithTargetImageFeedsUiImages) {
  BuildBoxScene();
  GameObject* g = scene.CreateObject("picture camera");
  g->transform()->SetPosition({0, 0.5f, -3});
  auto* pc = g->AddComponent<Camera>();
  pc->backgroundColor = {0, 1, 0, 1};
  pc->targetImage = std::make_shared<Image>();
  // Just the size is given; the pixels shown by the quad come from this camera's own rendering.
  pc->targetImage->width = pc->targetImage->height = 32;
  pc->fieldOfView = 30;
  box->transform()->SetPosition({0, 1.2f, 0});  // above the picture camera's centre
  box->transform()->SetLocalScale(Vec3(0.6f));
  UiDrawList ui;
  const Vec2 p[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The quad is queued before the picture exists. That works because DrawUi runs after Render,
  // which draws the picture camera as well.
  ui.AddQuad(pc->targetImage, p, uv, Color(1));
  target->Bind();
  gl.renderer->Render(scene, W, H);
  gl.renderer->DrawUi(ui, W, H);
  Image img = target->ReadPixels();
  RenderTarget::BindScreen();
  EXPECT_EQ(gl.renderer->stats().cameras, 2);
  EXPECT_TRUE(Near(At(img, 6, 20), {0, 1, 0, 1}, 6)) << "the picture's clear colour above its horizon";
  // The picture is 64 pixels tall on screen, so row 6 is near its top. The box stands above the
  // camera's centre and would be near the bottom if the image were flipped.
  Rgb upper = At(img, 32, 6);
  EXPECT_GT(upper.r, 100) << "the box is in the upper half, not flipped";
  EXPECT_LT(upper.g, 40);
}

TEST_F(RenderGl, ScreenshotWritesAPngOfTheBackBuffer) {
  BuildBoxScene();
  RenderTarget::BindScreen();
  // Uses the window's own size, since the screenshot is taken from the window and not from the W
  // by H target.
  gl.renderer->Render(scene, gl.window->width(), gl.window->height());
  test::TempDir dir;
  std::string file = dir.File("shot.png");
  ASSERT_TRUE(SaveScreenshot(*gl.window, file));
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels fixes the layout of data whatever the file holds; n receives the file's
  // own channel count.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, gl.window->width());
  EXPECT_EQ(h, gl.window->height());
  // The first pixel in the file is the top left one. Sky there shows that the rows were written
  // top first, as the bottom of the scene is ground.
  EXPECT_TRUE(Near({data[0], data[1], data[2]}, sky));
  stbi_image_free(data);
  // A path in a folder that does not exist must give false rather than pass unnoticed.
  EXPECT_FALSE(SaveScreenshot(*gl.window, dir.File("no/such/folder/shot.png")));
}

}  // namespace
}  // namespace tr
