// A fresh temporary folder for one test, removed afterwards, and reading back what landed in it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tr::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The bytes of a file ("" when it cannot be read).
std::string ReadAll(const std::string& path);
// The names of the entries of a folder, sorted.
std::vector<std::string> Listing(const std::string& dir);

}  // namespace tr::test
