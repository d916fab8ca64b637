// A fresh temporary folder for one test, removed afterwards.
#pragma once
#include <filesystem>
#include <string>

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

}  // namespace tr::test
