// Every named effect drawn with the real renderer: it must change a fair part of the picture
// while it plays. Needs a display (skipped when $DISPLAY is unset). With $TR_EFFECT_SHOTS set to
// a folder, a strip of moments of each effect is written there as PNG for looking at.
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/game/media/effect_fixture.h"
#include "tests/support/gl_window.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tr::test {
namespace {

class EffectLookTest : public EffectTest, public ::testing::WithParamInterface<const char*> {
 protected:
  static constexpr int W = 240, H = 200;
  static inline SharedGl gl;

  static void SetUpTestSuite() {
    EffectTest::SetUpTestSuite();
    gl.Open(W, H);
  }
  static void TearDownTestSuite() {
    gl.Close();
  }
  void SetUp() override {
    if (!gl.window) GTEST_SKIP() << gl.skipReason;
    EffectTest::SetUp();
    RenderSettings::Reset();
    target = std::make_unique<RenderTarget>(W, H);
    // A road, a car-sized box and a camera behind it, as in a race.
    GameObject* ground = scene.CreateObject("Ground");
    ground->transform()->SetLocalScale({20, 1, 40});
    auto* plane = ground->AddComponent<MeshRenderer>();
    plane->mesh = "plane";
    plane->color = {0.42f, 0.44f, 0.47f, 1};
    GameObject* car = scene.CreateObject("Car");
    car->transform()->SetPosition({0, 0.5f, 0});
    car->transform()->SetLocalScale({1.8f, 0.8f, 4});
    car->AddComponent<MeshRenderer>()->color = {0.2f, 0.45f, 0.85f, 1};
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 4.5f, -10});
    cam->transform()->LookAt({0, 1.5f, 0});
    cam->AddComponent<Camera>()->fieldOfView = 55;
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform()->SetEulerAngles({50, 20, 0});
    sun->AddComponent<Light>();
    manager = Templates::Instantiate(scene, "Prefabs/Effects/EffectManager")->GetComponent<EffectManager>();
  }
  void TearDown() override {
    if (!gl.window) return;
    EffectTest::TearDown();
    RenderSettings::Reset();
  }
  Image Draw() {
    target->Bind();
    gl.renderer->Render(scene, W, H);
    Image img = target->ReadPixels();
    RenderTarget::BindScreen();
    return img;
  }
  // Share of pixels that differ clearly from `base`.
  static float Changed(const Image& a, const Image& base) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.pixels[i + c]) - int(base.pixels[i + c])));
      if (d > 24) ++n;
    }
    return float(n) / float(W * H);
  }

  std::unique_ptr<RenderTarget> target;
  EffectManager* manager = nullptr;
};

TEST_P(EffectLookTest, ChangesAFairPartOfThePictureWhileItPlays) {
  const std::string name = GetParam();
  Frame();
  Image base = Draw();
  // Where the game puts them: pickups beside the car at coin height, the box burst above it.
  Vec3 at(0, 0.2f, 0);
  if (name == EffectName::GoldEffect) at = {2.5f, 1, -2};
  if (name == EffectName::LuckyBoxEffect) at = {0, 2.5f, 0};
  ASSERT_NE(manager->CreateEffectToPos(name, at), nullptr);
  const int moments[] = {4, 12, 30, 60};  // frames after placing
  std::vector<Image> shots;
  int done = 0;
  float most = 0;
  for (int at : moments) {
    Frames(at - done);
    done = at;
    shots.push_back(Draw());
    most = std::max(most, Changed(shots.back(), base));
  }
  EXPECT_GT(most, 0.02f) << name << " hardly shows";

  if (const char* dir = std::getenv("TR_EFFECT_SHOTS")) {
    Image strip;
    strip.width = W * int(shots.size());
    strip.height = H;
    strip.pixels.assign(size_t(strip.width) * H * 4, 0);
    for (size_t s = 0; s < shots.size(); ++s)
      for (int y = 0; y < H; ++y)
        std::copy_n(&shots[s].pixels[size_t(y) * W * 4], W * 4, &strip.pixels[(size_t(y) * strip.width + s * W) * 4]);
    std::string file = name;
    std::replace(file.begin(), file.end(), ' ', '_');
    WritePng(strip, std::string(dir) + "/" + file + ".png");
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLookTest, ::testing::ValuesIn(EffectName::All), [](const auto& i) {
  std::string n = i.param;
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
});

}  // namespace
}  // namespace tr::test
