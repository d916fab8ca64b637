// The real renderer draws the toolkit sample as the CPU reference does: same places, same
// orientation of sprites and glyphs. Needs a display (run under Xvfb); skipped without one.
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "soft_raster.h"
#include "tests/support/gl_window.h"
#include "ui_fixture.h"

#include <cstdlib>

namespace tr::ui::test {
namespace {

class GlDraw : public UiFixture {};

TEST_F(GlDraw, RendererMatchesTheCpuReference) {
  tr::test::TestWindow t = tr::test::OpenTestWindow();
  if (!t.window) GTEST_SKIP() << t.skipReason;
  std::unique_ptr<Window> window = std::move(t.window);
  Renderer renderer;
  int w = window->width(), h = window->height();
  scene.DestroyImmediate(canvas->gameObject());
  ASSERT_NE(Templates::Instantiate(scene, "UI/Samples/ToolkitSample"), nullptr);
  ui->SetScreenSize(w, h);
  UiDrawList list;
  ui->BuildDrawList(list);
  renderer.Render(scene, w, h);  // no camera: clears the screen
  renderer.DrawUi(list, w, h);
  tr::Image gl = window->ReadPixels();
  tr::Image cpu = Rasterize(list, w, h);
  ASSERT_EQ(gl.width, cpu.width);
  ASSERT_EQ(gl.height, cpu.height);
  // Compare in 8x8 blocks, which forgives the filtering differences at edges.
  int bad = 0, blocks = 0;
  for (int by = 0; by + 8 <= h; by += 8)
    for (int bx = 0; bx + 8 <= w; bx += 8) {
      float diff = 0;
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x)
          for (int k = 0; k < 3; ++k) {
            size_t i = (size_t(y) * w + x) * 4 + k;
            diff += std::abs(int(gl.pixels[i]) - int(cpu.pixels[i]));
          }
      ++blocks;
      bad += diff / (64 * 3) > 24;
    }
  if (const char* dir = std::getenv("TR_UI_DUMP")) {
    SavePng(gl, std::string(dir) + "/toolkit_gl.png");
    SavePng(cpu, std::string(dir) + "/toolkit_cpu.png");
  }
  EXPECT_LT(bad, blocks / 100) << bad << " of " << blocks << " blocks differ";
}

}  // namespace
}  // namespace tr::ui::test
