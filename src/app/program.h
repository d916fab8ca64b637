// The program: opens the folders and the settings store, starts the host stand-in, registers
// every component type and scene, then runs the frame loop in a window or headless.
#pragma once
#include "app/options.h"

#include <memory>

namespace tr {
class KeyValueStore;
class InputRecorder;
class InputReplayer;
}  // namespace tr

namespace tr::app {

class Program {
 public:
  explicit Program(Options o);
  ~Program();
  int Run();

 private:
  void Setup();
  void RegisterScenes();
  void OpenInputFiles();
  // One game frame: input, then the scene's frame.
  void GameFrame(float seconds);
  int RunHeadless();
  int RunWindow();
  Options o_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<InputReplayer> replayer_;
};

}  // namespace tr::app
