// Start-up: the game's first frame (from the program's start to the end of a --frames 1 run) and
// its peak memory, in a window and headless, beside an empty SDL2 + GL ES window that clears and
// swaps once, measured in turn in the same run so a busy machine weighs on both alike. Needs a
// display for the window figures.
//   build/bench/bench_startup [--benchmark_repetitions=N]
// TR_GAME_PROGRAM=path times another build of the program instead (to compare two builds).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The baseline: what any SDL2 + GL program pays before its first picture.
int EmptyWindow() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_OPENGL);
  if (!w) return 2;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) return 2;
  using ClearColor = void (*)(float, float, float, float);
  using Clear = void (*)(unsigned);
  auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  clearColor(0.2f, 0.4f, 0.8f, 1);
  clear(0x4000 | 0x100);  // colour and depth
  SDL_GL_SwapWindow(w);
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

struct Run {
  double seconds = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs `args` as a child process; its wall time and its peak resident memory.
Run Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  Run r;
  pid_t pid = 0;
  auto t0 = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&fa);
  r.peakMb = double(use.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

std::string g_self;

// One iteration: the empty window, then the game's first frame (a fresh data folder each time,
// as on a first start, which is the dearer one).
void Compare(benchmark::State& state, bool headless) {
  if (!headless && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display ($DISPLAY unset)");
    return;
  }
  const std::string data = std::filesystem::temp_directory_path() / ("tr-bench-startup-" + std::to_string(getpid()));
  double game = 0, empty = 0, gameMb = 0, emptyMb = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    Run e = Spawn({g_self, "--empty-window"});
    const char* other = std::getenv("TR_GAME_PROGRAM");
    std::vector<std::string> args{other && *other ? other : TR_GAME_PROGRAM, "--frames", "1", "--data-dir", data};
    if (headless) args.push_back("--headless");
    Run g = Spawn(args);
    if (!e.ok || !g.ok) {
      state.SkipWithError(!e.ok ? "the empty window did not open" : "the game did not run");
      break;
    }
    state.SetIterationTime(g.seconds);
    game += g.seconds;
    empty += e.seconds;
    gameMb = std::max(gameMb, g.peakMb);
    emptyMb = std::max(emptyMb, e.peakMb);
  }
  std::filesystem::remove_all(data);
  const double n = double(state.iterations());
  if (n <= 0 || empty <= 0) return;
  state.counters["first_frame_ms"] = 1000 * game / n;
  state.counters["empty_window_ms"] = 1000 * empty / n;
  state.counters["first_frame_ratio"] = game / empty;
  state.counters["peak_MB"] = gameMb;
  state.counters["empty_peak_MB"] = emptyMb;
  state.counters["peak_ratio"] = gameMb / emptyMb;
}

void BM_FirstFrameWindow(benchmark::State& state) { Compare(state, false); }
void BM_FirstFrameHeadless(benchmark::State& state) { Compare(state, true); }
BENCHMARK(BM_FirstFrameWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameHeadless)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--empty-window") == 0) return EmptyWindow();
  g_self = std::filesystem::canonical("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
