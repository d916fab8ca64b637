#include "app/program.h"

#include "app/ad_overlay.h"
#include "app/frame_stats.h"

#include "engine/audio/audio_output.h"
#include "engine/audio/register.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "game/shared/global_util.h"
#include "game/flow/game_scene.h"
#include "game/harness/harness_scene.h"
#include "game/flow/loading_manager.h"
#include "game/harness/race_runner.h"
#include "game/media/audio_clips.h"
#include "game/harness/driver_profile.h"
#include "game/sdk/kestrove_sdk.h"
#include "game/promo/promo_reset.h"
#include "game/promo/splash_manager.h"
#include "game/rating/text_field.h"
#include "game/register.h"
#include "game/vehicles/playground.h"
#include "game/sdk/game_ad_manager.h"
#include "game/sdk/register.h"
#include "game/tutorial/rookie_guide_manager.h"
#include "platform/host.h"
#include "platform/vorel/simulated_ads.h"

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace tr::app {

namespace {
// Shared by RegisterScenes and Run; it must differ from the index of any other registered scene,
// such as 1, the game scene whose frames are timed.
constexpr int kSandboxScene = 10;
}

Program::Program(Options o) : o_(std::move(o)) {}
Program::~Program() = default;

void Program::Setup() {
  if (!o_.dataDir.empty()) paths::SetPersistentData(o_.dataDir);
  log::Init(paths::PersistentData(), o_.dev ? spdlog::level::debug : spdlog::level::info);
  if (o_.seedSet) Random::Seed(o_.seed);
  GlobalUtil::SetDevRun(o_.dev);
  RookieGuideManager::isAcitve = o_.tutorial;

  // Writes killed between their write and their rename leave temporaries that nothing else removes.
  if (int n = RemoveLeftoverTemporaries(paths::PersistentData()))
    log::Info("removed {} temporary file(s) left by an interrupted write in {}", n, paths::PersistentData());
  store_ = KeyValueStore::OpenInPersistentData();
  Prefs::Use(store_.get());

  platform::HostOptions host;
  host.headless = o_.headless;
  host.launchBrowser = !o_.headless;
  host.adFillMode = platform::ParseAdFillMode(o_.adMode);
  if (o_.consentRegion) host.isEurope = true;
  platform::Host::Start(host);

  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  RegisterGameComponents();
  InstallPhysics();
  SceneManager::AddSystemInstaller([](Scene& s) { ui::UiSystem::Install(s); });
  SceneManager::AddStaticsReset([] { ResetPromoStatics(); });
}

void Program::RegisterScenes() {
  RegisterLoadingScene();
  RegisterSplashScene();
  // The shipped game scene, with the harness only when the built-in driver is asked for.
  if (o_.autopilot) {
    HarnessOptions harness;
    harness.autopilot = true;
    harness.driverProfile = o_.driverProfile;
    harness.driverSeed = o_.seed;
    RegisterHarnessedGameScene(harness);
  } else {
    RegisterGameScene();
  }
  if (!o_.sandbox.empty()) {
    PlaygroundOptions po;
    po.vehicleId = o_.vehicle;
    if (o_.autopilot) UseBuiltInDriver(po);
    std::string name = o_.sandbox;
    SceneManager::Register(kSandboxScene, {"Sandbox " + name, nullptr,
                                           [name, po](Scene& s) { BuildPlayground(s, name, po); }});
  }
}

// Input gets plain pointers while the members own the files. ParseOptions refuses both options
// together, so at most one of the two branches runs. It comes before the first scene is loaded.
void Program::OpenInputFiles() {
  if (!o_.replay.empty()) {
    replayer_ = std::make_unique<InputReplayer>(o_.replay);
    Input::AttachReplayer(replayer_.get());
  }
  if (!o_.record.empty()) {
    recorder_ = std::make_unique<InputRecorder>(o_.record);
    Input::AttachRecorder(recorder_.get());
  }
}

// The scene steps by the time Input reports after BeginFrame, not by the argument itself, so Input
// has the last word on the step. Both loops come through here, which keeps that rule in one place.
void Program::GameFrame(float seconds) {
  Input::BeginFrame(seconds);
  SceneManager::RunFrame(Input::frameSeconds());
  Input::EndFrame();
}

namespace {
// The UI takes the first finger (or the mouse standing in for it) each frame.
ui::UiInput UiInputOfThisFrame() {
  // Each touch is passed on with its finger id, and one that ended or was cancelled counts as not
  // pressed, so the UI can see the release.
  ui::UiInput in;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    bool pressed = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    in.pointers.push_back({t.fingerId, t.position, pressed});
  }
  return in;
}
// The UI lays its canvases out for the screen, then takes this frame's pointers.
void FeedUi(int width, int height) {
  // There may be no current scene, in which case the pointers of this frame are dropped.
  if (Scene* s = SceneManager::current()) {
    ui::UiSystem::Get(*s).SetScreenSize(width, height);
    ui::EventSystem::Get(*s).Process(UiInputOfThisFrame());
  }
}
}  // namespace

int Program::RunHeadless() {
  Drawable::drawing = false;  // nothing is drawn: the picture's work is skipped
  Input::SetScreenSize(o_.width, o_.height);
  SceneManager::SetInputHook([this] { FeedUi(o_.width, o_.height); });
  if (o_.races > 0) {
    RaceRunOptions r;
    r.races = o_.races;
    r.seed = o_.seed;
    r.seedSet = o_.seedSet;
    r.report = o_.report.empty() ? "-" : o_.report;
    r.adMode = o_.adMode;
    r.autopilot = o_.autopilot;
    r.driverProfile = o_.driverProfile;
    r.startTrack = o_.startTrack;
    r.freshProgress = !o_.keepProgress;
    r.frame = [this](float seconds) {
      platform::Host::Pump(seconds);
      if (!platform::Host::GameFramesPaused()) GameFrame(seconds);
    };
    return RunHeadlessRaces(r);
  }
  int frames = o_.frames > 0 ? o_.frames : 600;
  int run = 0;
  for (; run < frames && !platform::Host::finishing(); ++run) {
    platform::Host::Pump(FrameClock::kHeadlessFrameTime);
    if (!platform::Host::GameFramesPaused()) GameFrame(FrameClock::kHeadlessFrameTime);
  }
  log::Info("headless run done: {} frames", run);
  return 0;
}

int Program::RunWindow() {
  // What the first frames need besides the window is made while the window opens: the sprite
  // atlas and the measuring font, which the first frame draws and lays out with, then the sounds.
  // Whatever is asked for sooner is made on the spot by whoever asks first.
  std::jthread maker([](std::stop_token stop) {
    try {
      ui::Sprites::Atlas();
      ui::MeasuringFont();
      MakeGameAudioClipSamples(stop);
    } catch (const std::exception& e) {
      log::Error("start-up: {}", e.what());
    }
  });
  WindowOptions wo;
  wo.width = o_.width;
  wo.height = o_.height;
  Window window(wo);  // throws WindowError with one clear line when there is no display
  Renderer renderer;
  Input::SetScreenSize(window.width(), window.height());
  // "Back to home" comes from the host's UI thread: hand it to the loop, which minimises.
  static const Uint32 kMinimizeEvent = SDL_RegisterEvents(1);
  platform::Host::SetMinimizeHook([] {
    SDL_Event e{};
    e.type = kMinimizeEvent;
    SDL_PushEvent(&e);
  });
  UiDrawList ui;
  AdOverlay adOverlay;
  bool quit = false;
  int frame = 0;
  const int lastFrame = o_.frames > 0 ? o_.frames : -1;
  SceneManager::SetInputHook([this, &window] {
    FeedUi(window.width(), window.height());
    // Development runs: R shows a test rewarded video, to try the ad path by hand.
    if (o_.dev && Input::GetKeyDown(KeyCode::R))
      GameADManager::ShowRewardAdWithListener("DevTest", nullptr, nullptr, nullptr,
                                              [] { log::Info("test video watched to the end: reward paid"); });
  });
  FrameStats stats;
  int drawCalls = 0;
  // The last frame's picture is taken whether the game or a full-screen ad drew it.
  auto shootAndSwap = [&] {
    if (frame + 1 == lastFrame && !o_.screenshot.empty()) {
      // Before the swap: the back buffer is undefined after it.
      if (!SaveScreenshot(window, o_.screenshot)) throw std::runtime_error("could not write " + o_.screenshot);
      log::Info("screenshot written to {}", o_.screenshot);
    }
    window.Swap();
  };
  SceneManager::SetRenderHook([&](Scene& s) {
    int w = window.width(), h = window.height();
    renderer.Render(s, w, h);
    ui.Clear();
    ui::UiSystem::Get(s).BuildDrawList(ui);
    renderer.DrawUi(ui, w, h);
    drawCalls = renderer.stats().drawCalls;
    shootAndSwap();
  });
  auto last = std::chrono::steady_clock::now();
  while (!quit && !platform::Host::finishing() && (lastFrame < 0 || frame < lastFrame)) {
    const auto frameStart = std::chrono::steady_clock::now();
    // The first picture does not wait for the sound device, whose opening can take a tenth of a
    // second: the mixer runs silent through the first frame, which plays nothing yet.
    if (frame == 1) AudioOutput::Open(false);
    drawCalls = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      // Leaving the game (closed, minimised, sent to the background) is when the phone may kill it.
      if (e.type == SDL_QUIT || e.type == SDL_APP_WILLENTERBACKGROUND ||
          (e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)))
        Prefs::Sync();
      if (e.type == kMinimizeEvent) SDL_MinimizeWindow(window.sdlWindow());
      // A focused text field takes typed text and its editing keys.
      if (TextField::Focused()) {
        if (e.type == SDL_TEXTINPUT) TextField::ForwardTextInput(e.text.text);
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) TextField::ForwardKey(TextField::Key::Backspace);
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RETURN) TextField::ForwardKey(TextField::Key::Enter);
      }
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Input::SetScreenSize(window.width(), window.height());
      Input::HandleSdlEvent(e);
    }
    if (bool typing = TextField::Focused() != nullptr; typing != bool(SDL_IsTextInputActive()))
      typing ? SDL_StartTextInput() : SDL_StopTextInput();
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // A screenshot run steps like a headless one, so its picture does not depend on the machine.
    float step = lastFrame > 0 ? FrameClock::kHeadlessFrameTime : dt;
    platform::Host::Pump(step);
    if (platform::Host::GameFramesPaused()) {
      // A full-screen ad covers the game, as an ad activity would on the phone.
      Input::BeginFrame(step);
      adOverlay.Frame(window.width(), window.height());
      ui.Clear();
      adOverlay.Draw(ui);
      renderer.DrawUi(ui, window.width(), window.height());
      shootAndSwap();
      Input::EndFrame();
      Prefs::Commit();  // an ad's reward lands between game frames
    } else {
      GameFrame(step);
    }
    // The game scene's frames only: the loading screen's background load is not a game frame.
    if (!o_.frameStats.empty())
      if (Scene* s = SceneManager::current(); s && s->index() == 1)
        stats.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count(),
                  drawCalls);
    ++frame;
  }
  if (!o_.frameStats.empty()) stats.Write(o_.frameStats);
  SceneManager::SetRenderHook(nullptr);
  platform::Host::SetMinimizeHook(nullptr);
  AudioOutput::Close();
  return 0;
}

int Program::Run() {
  Setup();
  if (o_.autopilot) {
    // A misspelt profile is told now, not when the game scene is first built.
    try {
      DriverProfile::Get(o_.driverProfile);
    } catch (const std::exception& e) {
      fprintf(stderr, "tumblerally: %s\n", e.what());
      platform::Host::Stop();
      return 2;
    }
  }
  RegisterScenes();
  OpenInputFiles();
  if (o_.headless) AudioOutput::Open(true);
  SceneManager::LoadScene(o_.sandbox.empty() ? 0 : kSandboxScene);
  int code = 0;
  try {
    code = o_.headless ? RunHeadless() : RunWindow();
  } catch (...) {
    SceneManager::Unload();
    platform::Host::Stop();
    throw;
  }
  SceneManager::Unload();
  if (recorder_) recorder_->Close();
  platform::Host::Stop();
  ResetSdkStatics();
  Prefs::Sync();
  return code;
}

}  // namespace tr::app
