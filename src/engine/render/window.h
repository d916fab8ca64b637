// The game window: an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES
// is missing), vsync, drawable size, and reading the back buffer for screenshots. SDL events
// are the input module's business; this class only owns the window and its context.
#pragma once
#include "engine/render/ui_draw.h"

#include <stdexcept>
#include <string>

struct SDL_Window;

namespace tr {

// No display, or no GL context could be made: the message is one line, fit for the user.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  int width = 540, height = 960;  // portrait
  std::string title = "Tumble Rally";
  bool resizable = true;
  bool hidden = false;  // tests that render off screen need no visible window
  bool vsync = true;
  // SDL falls back to its off-screen driver when there is no display; a game window must not
  // (nobody would see it), pictures and benchmarks may.
  bool allowOffscreen = false;
};

class Window {
 public:
  // Throws WindowError when no display can be opened or no GL context can be had.
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawable area in pixels (what the renderer fills).
  int width() const;
  int height() const;
  void Swap();
  // The back buffer (what was drawn since the last Swap) as an RGBA image, rows top to bottom.
  Image ReadPixels() const;

  bool isGles() const { return es_; }
  const std::string& glVersion() const { return version_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  std::string version_;
};

// Reads `width` x `height` pixels of the bound framebuffer, rows top to bottom. Needs GL.
Image ReadFramebuffer(int width, int height);
// Writes an RGBA image as PNG; false (with a log line naming the file) when it cannot.
bool WritePng(const Image& image, const std::string& file);
// What `--screenshot FILE` calls after the last frame was drawn, before Swap.
bool SaveScreenshot(Window& window, const std::string& file);

}  // namespace tr
