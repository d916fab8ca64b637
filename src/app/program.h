// The program: sets up the folders, the engine's systems and the scenes, then runs the frame
// loop in a window or headless.
#pragma once
#include "app/options.h"

namespace tr::app {

class Program {
 public:
  explicit Program(Options o) : o_(std::move(o)) {}
  int Run();

 private:
  void Setup();
  void RegisterScenes();
  int RunHeadless();
  int RunWindow();
  Options o_;
};

}  // namespace tr::app
