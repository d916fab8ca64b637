/*
 * Finds the assets and persistent data folders on first request and keeps them in two strings,
 * where empty means not decided yet. The setters replace the kept value, so they take precedence
 * over the environment.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tr::paths {

namespace {
std::string g_assets, g_data;
}

std::string ProgramDir() {
  char buf[4096];
  // readlink writes no terminating zero, so one byte of the buffer is held back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  return fs::path(buf).parent_path().string();
}

// The folder beside the program counts only if it contains a "data" directory.
const std::string& Assets() {
  if (g_assets.empty()) {
    if (const char* e = std::getenv("TR_ASSETS"); e && *e) {
      g_assets = e;
    } else if (fs::is_directory(ProgramDir() + "/assets/data")) {
      g_assets = ProgramDir() + "/assets";
    } else {
#ifdef TR_SOURCE_ASSETS
      g_assets = TR_SOURCE_ASSETS;
#else
      g_assets = "assets";
#endif
    }
  }
  return g_assets;
}

void SetAssets(const std::string& dir) { g_assets = dir; }

const std::string& PersistentData() {
  if (g_data.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty is treated as unset.
    if (xdg && *xdg)
      g_data = std::string(xdg) + "/tumblerally";
    else
      g_data = std::string(home && *home ? home : ".") + "/.local/share/tumblerally";
    // A failure to create the folder is not reported; the path is returned all the same.
    std::error_code ec;
    fs::create_directories(g_data, ec);
  }
  return g_data;
}

void SetPersistentData(const std::string& dir) {
  g_data = dir;
  std::error_code ec;
  fs::create_directories(g_data, ec);
}

}  // namespace tr::paths
