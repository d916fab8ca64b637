// tumblerally: the game's program. A window by default; --headless runs without one.
#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"Tumble Rally: a one-finger stunt racing game"};
  bool headless = false;
  std::string dataDir;
  app.add_flag("--headless", headless, "run without a window, GL or audio device");
  app.add_option("--data-dir", dataDir, "folder for saved progress and logs");
  CLI11_PARSE(app, argc, argv);
  if (!dataDir.empty()) tr::paths::SetPersistentData(dataDir);
  tr::log::Init(tr::paths::PersistentData());
  tr::log::Info("tumblerally starting ({})", headless ? "headless" : "window");
  return 0;
}
