// Draws a scene with GL: every active camera in depth order (sky or clear colour, opaque
// meshes instanced by mesh and material, see-through meshes far to near, then shadows,
// trails, particles and labels), and the UI draw list on top. Needs a current GL context
// (the Window's); headless runs never make one.
//
// Each frame in a window:  renderer.Render(scene, w, h); renderer.DrawUi(list, w, h);
// window.Swap();  (with w, h = window.width(), window.height())
#pragma once
#include "engine/render/render_queue.h"
#include "engine/render/ui_draw.h"
#include "engine/scene/scene.h"

#include <memory>

namespace tr {

class Camera;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int instances = 0;  // mesh instances drawn
  int culled = 0;     // mesh instances left out as wholly outside the view
  int cameras = 0;
};

// An off-screen colour and depth buffer (tests, pictures of the scene).
class RenderTarget {
 public:
  RenderTarget(int width, int height);  // throws std::runtime_error when GL cannot make it
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  void Bind() const;  // draws go here until another target (or 0) is bound
  static void BindScreen();
  Image ReadPixels() const;
  int width() const { return w_; }
  int height() const { return h_; }
  unsigned texture() const { return tex_; }

 private:
  int w_, h_;
  unsigned fbo_ = 0, tex_ = 0, depth_ = 0;
};

class Renderer {
 public:
  Renderer();  // throws std::runtime_error when a shader does not build
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws every active camera of `scene` into the bound framebuffer, `width` x `height`
  // pixels (cameras with a target image draw into their own texture). Starts a frame's stats.
  void Render(Scene& scene, int width, int height);
  // Draws the UI triangles on top, in order, with alpha blending.
  void DrawUi(const UiDrawList& list, int width, int height);

  // Waits until GL has finished every draw so far (benchmarks timing whole frames).
  void Finish();

  // What this frame's Render and DrawUi calls drew.
  const RenderStats& stats() const { return stats_; }
  // The queue built for the last camera drawn (for checks and benchmarks).
  const RenderQueue& lastQueue() const { return queue_; }

  // Builds the queue of one camera without drawing (the CPU half of Render).
  static void BuildQueue(Scene& scene, const Camera& camera, RenderQueue& queue);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderQueue queue_;
  RenderStats stats_;
  void DrawCamera(Scene& scene, Camera& cam, int width, int height);
};

}  // namespace tr
