#include "app/program.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/frame_clock.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"

#include <stdexcept>

namespace tr::app {

void Program::Setup() {
  if (!o_.dataDir.empty()) paths::SetPersistentData(o_.dataDir);
  log::Init(paths::PersistentData(), o_.dev ? spdlog::level::debug : spdlog::level::info);
  if (o_.seedSet) Random::Seed(o_.seed);
  RegisterRenderComponents();
}

void Program::RegisterScenes() {
  // Until the game's own scenes exist: a placeholder that shows the engine is alive.
  SceneManager::Register(0, {"Placeholder", nullptr, [](Scene& s) {
                               GameObject* ground = s.CreateObject("Ground");
                               ground->transform()->SetLocalScale({20, 1, 60});
                               ground->AddComponent<MeshRenderer>()->color = Color(0.35f, 0.55f, 0.3f, 1);
                               GameObject* box = s.CreateObject("Box");
                               box->transform()->SetPosition({0, 1, 5});
                               box->AddComponent<MeshRenderer>()->color = Color(0.9f, 0.3f, 0.2f, 1);
                             }});
}

int Program::RunHeadless() {
  int frames = o_.frames > 0 ? o_.frames : 600;
  for (int i = 0; i < frames; ++i) SceneManager::RunFrame(FrameClock::kHeadlessFrameTime);
  log::Info("headless run done: {} frames", frames);
  return 0;
}

int Program::RunWindow() {
  throw std::runtime_error("window mode is not available in this build yet");
}

int Program::Run() {
  Setup();
  RegisterScenes();
  SceneManager::LoadScene(0);
  int code = o_.headless ? RunHeadless() : RunWindow();
  SceneManager::Unload();
  return code;
}

}  // namespace tr::app
