// Draws the game's vehicle pictures (assets/ui/Vehicles) with the renderer.
#include "vehicle_pictures.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/scene.h"
#include "game/ui/carage_panel.h"
#include "game/vehicles/vehicles_data.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace tr::content {

namespace {

// A 256 x 160 picture is rendered at 768 x 480, which gives 9 samples for each final pixel.
constexpr int kSuper = 3;  // drawn at three times the size and averaged down, for smooth edges

// Averages each kSuper x kSuper block (colour weighted by alpha, so edges do not darken).
Image Downsample(const Image& big, int w, int h) {
  Image out;
  out.width = w;
  out.height = h;
  out.pixels.assign(size_t(w * h * 4), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sums over one block, with a counting the opaque share. With 3 opaque samples of red 200
      // and 6 clear ones, r is 600 and a is 3, so red stays 600 / 3 = 200 while alpha becomes 255
      // * 3 / 9 = 85.
      double r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < kSuper; ++dy)
        for (int dx = 0; dx < kSuper; ++dx) {
          // Rows step by big.width, four bytes to a pixel; big must cover at least w * kSuper by h
          // * kSuper pixels or this reads past its end.
          const uint8_t* p = &big.pixels[size_t(((y * kSuper + dy) * big.width + x * kSuper + dx) * 4)];
          const double pa = p[3] / 255.0;
          r += p[0] * pa, g += p[1] * pa, b += p[2] * pa, a += pa;
        }
      uint8_t* o = &out.pixels[size_t((y * w + x) * 4)];
      // A fully clear block would divide by zero; its colour keeps the zeros from assign.
      if (a > 0) {
        o[0] = uint8_t(std::lround(r / a));
        o[1] = uint8_t(std::lround(g / a));
        o[2] = uint8_t(std::lround(b / a));
      }
      o[3] = uint8_t(std::lround(255 * a / (kSuper * kSuper)));
    }
  return out;
}

}  // namespace

int WriteVehiclePictures(const std::string& folder) {
  WindowOptions wo;
  wo.width = 64;
  wo.height = 64;
  wo.hidden = true;
  wo.allowOffscreen = true;
  wo.title = "Tumble Rally pictures";
  std::unique_ptr<Window> window;
  try {
    window = std::make_unique<Window>(wo);
  } catch (const std::exception& e) {
    std::cerr << "bake_content: cannot draw the vehicle pictures: " << e.what() << "\n";
    return 1;
  }
  // Created after the window, whose GL context it draws with, and destroyed before it because
  // locals go in reverse order.
  Renderer renderer;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  VehiclesData::LoadVehiclesData();
  const int w = kVehiclePictureWidth, h = kVehiclePictureHeight;
  RenderTarget target(w * kSuper, h * kSuper);
  int written = 0;
  for (const auto& [id, record] : VehiclesData::tableRecords) {
    Scene scene(-1, "picture");
    GameObject* model = Model3DObj::BuildDisplayModel(scene, id, nullptr, 0);
    // Three quarters from the front left, a little above, the whole car in view.
    model->transform()->SetLocalEulerAngles(Vec3(0, 215, 0));
    // Starts inside out, so the first child replaces both corners.
    Vec3 lo(1e9f), hi(-1e9f);
    // Takes each direct child as an axis-aligned box of its world scale around its position;
    // deeper descendants are not visited. The abs keeps a mirrored, negative scale from swapping
    // the corners.
    for (Transform* t : model->transform()->children()) {
      const Vec3 half = glm::abs(t->lossyScale()) * 0.5f, p = t->position();
      lo = glm::min(lo, p - half);
      hi = glm::max(hi, p + half);
    }
    // Still inside out means there were no children: the box collapses to the origin and size
    // falls back to its minimum of 1.
    if (lo.x > hi.x) lo = hi = Vec3(0);
    const Vec3 mid = (lo + hi) * 0.5f;
    // The largest extent sets the camera distance, with height counted 1.9 times. A box 2 wide, 2
    // high and 3 deep gives 3.8, so the camera sits 1.14 above the middle and 6.65 back along z.
    const float size = std::max({hi.x - lo.x, hi.z - lo.z, 1.9f * (hi.y - lo.y), 1.0f});
    GameObject* cam = scene.CreateObject("Camera");
    cam->transform()->SetPosition(mid + Vec3(0, 0.3f * size, -1.75f * size));
    cam->transform()->LookAt(mid);
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 30;
    c->clearFlags = CameraClearFlags::SolidColor;
    // Zero alpha makes the empty background weigh nothing in Downsample, so no black bleeds into
    // the car's edges.
    c->backgroundColor = Color(0, 0, 0, 0);
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform()->SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>()->intensity = 0.8f;
    // The target has to stay bound from the drawing until its pixels are read; the screen is bound
    // again only after that.
    target.Bind();
    renderer.Render(scene, w * kSuper, h * kSuper);
    Image big = target.ReadPixels();
    RenderTarget::BindScreen();
    const std::string file = folder + "/" + std::to_string(id) + ".png";
    if (!WritePng(Downsample(big, w, h), file)) {
      std::cerr << "bake_content: cannot write " << file << "\n";
      return 1;
    }
    log::Info("vehicle {} drawn to {}", id, file);
    ++written;
    scene.Clear();
  }
  std::cout << written << " vehicle pictures written to " << folder << "\n";
  return 0;
}

}  // namespace tr::content
