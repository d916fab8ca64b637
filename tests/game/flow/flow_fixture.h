// Private packaged-data and persistent folders for one test, and a fresh in-memory settings store.
#pragma once
#include "engine/core/paths.h"
#include "engine/storage/prefs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tr::test {

// Path settings are process-wide, so they are pointed at this test's folders and cleared again in
// TearDown, while the TempDir members still exist.
class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::SetAssets(assets.path());
    paths::SetPersistentData(data.path());
    // Package needs this folder, because an output stream does not create missing directories.
    std::filesystem::create_directories(assets.File("data"));
    Prefs::Use(nullptr);
  }
  void TearDown() override {
    paths::SetAssets("");
    paths::SetPersistentData("");
    Prefs::Use(nullptr);
  }
  // Binary mode keeps line ends exactly as given, which the line-splitting tests depend on.
  void Package(const std::string& name, const std::string& text) {
    std::ofstream(assets.File("data/" + name), std::ios::binary) << text;
  }
  void Persist(const std::string& name, const std::string& text) {
    std::ofstream(data.File(name), std::ios::binary) << text;
  }
  // A missing file also reads as an empty text; use Exists to tell the two apart.
  std::string Persisted(const std::string& name) const {
    std::ifstream in(data.File(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(data.File(name)); }

  TempDir assets, data;
};

}  // namespace tr::test
