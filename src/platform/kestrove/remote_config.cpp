/*
 * Answers configuration lookups from a cached copy of a JSON file. Find takes the lock and calls
 * Refresh, which creates a missing file and compares path, time and size with the cached ones; a
 * difference makes Load read the file again, so an edit is picked up while the program runs.
 * Refresh and Load take no lock themselves and rely on Find holding it.
 */
#include "platform/kestrove/remote_config.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/storage/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace tr::platform {

namespace {

struct Cache {
  std::string path;
  fs::file_time_type time{};
  uintmax_t size = 0;
  // Tells a file that was tried and gave no values from one not tried yet, so an unreadable file
  // is not loaded again on each lookup.
  bool loaded = false;
  std::map<std::string, std::string> values;
};
std::mutex g_m;
Cache g_cache;

// Splash and video-card switches with the defaults the game assumes; keys without a default are
// left out so that they stay absent.
constexpr const char* kDefaults = R"({
  "BGPbFy": "0",
  "UPYiRXX": "0",
  "AaBqUlG": "8",
  "qPeOODE": "180",
  "xPwhGMC": "2",
  "ZaCzhcw": "180",
  "zGtGVen": "0",
  "MH1X53W": "0",
  "wUzTN9": "-1"
}
)";

// Written whole or not at all: a kill during a plain write left an empty file behind.
void WriteDefaults(const std::string& path) {
  std::string error;
  if (!WriteFileAtomically(path, kDefaults, &error)) log::Warn("remote config: cannot create {}: {}", path, error);
}

void Load(Cache& c) {
  c.values.clear();
  std::ifstream in(c.path, std::ios::binary);
  if (!in) {
    log::Warn("remote config: cannot read {}; defaults answer", c.path);
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  try {
    nlohmann::json j = ParseJson(text, c.path);
    if (!j.is_object()) ThrowDataError(c.path, text, "", "expected an object of key to text");
    for (auto& [k, v] : j.items()) {
      if (v.is_null()) continue;
      // Text is taken as it stands, the rest as JSON: 8 becomes "8" and true becomes "true".
      c.values[k] = v.is_string() ? v.get<std::string>() : v.dump();
    }
  } catch (const DataError& e) {
    // Kept aside for whoever edited it, and replaced by the defaults so the next start is clean.
    c.values.clear();
    std::string aside, error;
    if (SetFileAside(c.path, &aside, &error)) {
      WriteDefaults(c.path);
      const nlohmann::json defaults = nlohmann::json::parse(kDefaults);
      // The built-in defaults hold only text, so this conversion cannot fail. The cached time and
      // size still belong to the damaged file, so the next lookup normally loads the replacement.
      for (auto& [k, v] : defaults.items()) c.values[k] = v.get<std::string>();
      log::Error("remote config: {}; kept as {} and replaced by the defaults", e.what(), aside);
    } else {
      log::Error("remote config: {}; defaults answer ({})", e.what(), error);
    }
  }
}

void Refresh(Cache& c) {
  std::string path = RemoteConfig::Path();
  std::error_code ec;
  if (!fs::exists(path, ec)) WriteDefaults(path);
  auto time = fs::last_write_time(path, ec);
  // When the time cannot be read the size counts as 0, so a file that appears later differs from
  // the cached values and is loaded.
  uintmax_t size = ec ? 0 : fs::file_size(path, ec);
  if (c.loaded && c.path == path && c.time == time && c.size == size) return;
  c.path = path;
  c.time = time;
  c.size = size;
  c.loaded = true;
  Load(c);
}

}  // namespace

std::string RemoteConfig::Path() { return paths::PersistentData() + "/" + kRemoteConfigFile; }

const char* RemoteConfig::DefaultText() { return kDefaults; }

std::optional<std::string> RemoteConfig::Find(const std::string& key) {
  std::lock_guard lock(g_m);
  Refresh(g_cache);
  auto it = g_cache.values.find(key);
  if (it == g_cache.values.end()) return std::nullopt;
  return it->second;
}

std::string RemoteConfig::Get(const std::string& key, const std::string& defaultValue) {
  return Find(key).value_or(defaultValue);
}

void RemoteConfig::Reset() {
  std::lock_guard lock(g_m);
  g_cache = Cache{};
}

}  // namespace tr::platform
