/*
 * Opens an SDL window with a GL context and reads its pixels back for PNG files. Construction goes
 * from video subsystem to window and context, then GL function loading; the first queries and
 * drawing depend on that order. A constructor that throws gets no destructor call, so each failure
 * path releases what was made before it.
 */
#include "engine/render/window.h"

#include "engine/core/log.h"
#include "engine/render/gl.h"

#include <SDL2/SDL.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>

namespace tr {

namespace {

// Tries one kind of context; leaves window and context null when it cannot be had.
bool TryContext(const WindowOptions& o, bool es, SDL_Window*& window, SDL_GLContext& context) {
  // Attributes persist in SDL between attempts and shape the window itself, so they are reset and
  // set again before SDL_CreateWindow.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (!context) {
    // The window was created for this kind of context, so the next attempt needs a new one.
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

}  // namespace

Window::Window(const WindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw WindowError(std::string("cannot open a display: ") + SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string drv = driver ? driver : "";
  // SDL can initialise successfully on a driver that shows nothing, so success alone does not
  // prove there is a display.
  if (!o.allowOffscreen && (drv == "offscreen" || drv == "dummy" || drv == "evdev")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* d = std::getenv("DISPLAY");
    throw WindowError("cannot open a display (DISPLAY=" + std::string(d ? d : "unset") +
                      "); use --headless to run without one");
  }
  // TR_GL=core skips the ES attempt (to check the desktop path on machines that have both).
  const char* want = std::getenv("TR_GL");
  bool tryEs = !(want && std::strcmp(want, "core") == 0);
  SDL_GLContext ctx = nullptr;
  // Kept apart because the second attempt may overwrite SDL's error text; if both fail, the
  // message carries both reasons.
  std::string esError;
  if (tryEs) {
    if (TryContext(o, true, window_, ctx)) es_ = true;
    else esError = SDL_GetError();
  }
  if (!window_ && !TryContext(o, false, window_, ctx)) {
    std::string err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowError("no OpenGL ES 3.0 or GL 3.3 context: " + (esError.empty() ? err : esError + "; " + err));
  }
  context_ = ctx;
  // Function lookup needs a current context, which SDL_GL_CreateContext has already provided.
  std::string missing = gl::Load(&SDL_GL_GetProcAddress);
  if (!missing.empty()) {
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowError("the GL context lacks " + missing);
  }
  gl::SetEs(es_);
  // A refused swap interval is only logged; the window works without vsync.
  if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) log::Debug("vsync not available: {}", SDL_GetError());
  const GLubyte* v = gl::GetString(GL_VERSION);
  version_ = v ? reinterpret_cast<const char*>(v) : "unknown";
  log::Info("window {}x{}, {}", width(), height(), version_);
}

Window::~Window() {
  // Released in reverse order of creation: the context before its window, the window before the
  // video subsystem.
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0, h = 0;
  // The drawable can be larger than the requested window on high-density screens: 540x960 may give
  // 1080x1920 pixels.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

Image Window::ReadPixels() const {
  // An off-screen framebuffer may still be bound, and the read would then come from that. The
  // default framebuffer stays bound afterwards.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return ReadFramebuffer(width(), height());
}

Image ReadFramebuffer(int width, int height) {
  Image img;
  img.width = width;
  img.height = height;
  img.pixels.resize(size_t(width) * size_t(height) * 4);
  if (width <= 0 || height <= 0) return img;
  // A larger alignment left by other code could pad the rows, while the code below expects exactly
  // width * 4 bytes per row.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  // GL rows run bottom to top; images here run top to bottom.
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps row y with its mirror; with height 5, rows 0 and 4 then 1 and 3 change places, and row 2
  // stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = img.pixels.data() + size_t(y) * row;
    uint8_t* b = img.pixels.data() + size_t(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  img.version = 1;
  return img;
}

bool WritePng(const Image& image, const std::string& file) {
  // The PNG writer trusts the dimensions and cannot see the vector's length, so a 2x2 image must
  // hold exactly 16 bytes or it would read beyond the data.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * image.height * 4) {
    log::Error("screenshot {}: the image is empty or its size does not match its pixels", file);
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    log::Error("screenshot {}: cannot write the file", file);
    return false;
  }
  return true;
}

bool SaveScreenshot(Window& window, const std::string& file) { return WritePng(window.ReadPixels(), file); }

}  // namespace tr
