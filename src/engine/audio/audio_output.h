// Where the mix goes: the SDL audio device, or a silent output when the program is headless or
// there is no device. The silent output follows the game's real-time clock, so sounds start,
// loop and end exactly as they would with a device (and the same in every headless run).
#pragma once
#include "engine/audio/mixer.h"

namespace tr {

class AudioOutput {
 public:
  // Opens the device (or the silent output when `headless` or none can be opened, with one
  // log line saying why). Answers whether a real device is playing.
  static bool Open(bool headless);
  static void Close();
  static bool silent();
  // The game's mixer. With the silent output, voices are first moved on to the clock's time.
  static Mixer& mixer();
};

}  // namespace tr
