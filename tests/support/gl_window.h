// A hidden window with a GL context for the drawing tests, or the reason there is none (no
// display, no context), so a test skips with that reason instead of failing. Header only: the
// test programs that draw link the renderer, the others need not.
#pragma once
#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace tr::test {

struct TestWindow {
  std::unique_ptr<Window> window;
  std::string skipReason;  // set when there is no window
};

// Opens a hidden window without vsync; a size of 0 keeps the default.
inline TestWindow OpenTestWindow(int width = 0, int height = 0) {
  TestWindow t;
  if (!std::getenv("DISPLAY")) {
    t.skipReason = "no display ($DISPLAY unset)";
    return t;
  }
  WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  if (width > 0) o.width = width;
  if (height > 0) o.height = height;
  try {
    t.window = std::make_unique<Window>(o);
  } catch (const std::exception& e) {
    t.skipReason = e.what();
  }
  return t;
}

// A window and a renderer shared by the tests of a suite: opened in SetUpTestSuite, closed in
// TearDownTestSuite; without a window each test skips with the reason.
struct SharedGl {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string skipReason;
  void Open(int width, int height) {
    TestWindow t = OpenTestWindow(width, height);
    window = std::move(t.window);
    skipReason = t.skipReason;
    if (window) renderer = std::make_unique<Renderer>();
  }
  void Close() {
    renderer.reset();
    window.reset();
  }
};

}  // namespace tr::test
