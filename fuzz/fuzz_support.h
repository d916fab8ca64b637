// Helpers shared by the fuzz targets: a scratch folder that stands for the persistent data folder,
// and whole-file writes into it for the loaders that read their input from a file.
#pragma once
#include "engine/core/paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tr::fuzz {

// The input as text, as a loader would read it from its file.
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// One folder per process (libFuzzer's parallel jobs each have their own), made the persistent
// data folder; removed at exit (the name is never freed: the exit handler runs after statics go).
inline const std::string& ScratchFolder() {
  static const std::string* dir = [] {
    auto* d = new std::string(
        (std::filesystem::temp_directory_path() / ("tr_fuzz_" + std::to_string(getpid()))).string());
    std::filesystem::create_directories(*d);
    paths::SetPersistentData(*d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return d;
  }();
  return *dir;
}

inline std::string WriteScratch(const std::string& name, const std::string& bytes) {
  std::string path = ScratchFolder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

}  // namespace tr::fuzz

// The loaders log every refusal; a million lines a run would only slow the search.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  return 0;
}
