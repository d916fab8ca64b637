// tumblerally: the game's program. A portrait window by default; --headless runs without one.
#include "app/options.h"
#include "app/program.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  tr::app::Options options;
  if (int code = tr::app::ParseOptions(argc, argv, options); code >= 0) return code;
  try {
    return tr::app::Program(options).Run();
  } catch (const std::exception& e) {
    // Data errors and start-up failures end here with one clear line, never a crash.
    fprintf(stderr, "tumblerally: %s\n", e.what());
    return 1;
  }
}
