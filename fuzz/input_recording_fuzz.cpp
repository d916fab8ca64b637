// Arbitrary bytes as an input recording: a replay of it, or a DataError naming the line.
#include "engine/core/data_error.h"
#include "engine/input/input_recording.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tr;
  try {
    InputReplayer r = InputReplayer::FromText(fuzz::Text(data, size), "fuzz.rec");
    InputFrame f;
    // A recording may claim billions of repeated frames: a few thousand show the replay works.
    for (int i = 0; i < 5000 && r.Next(f); ++i) {
    }
  } catch (const DataError&) {
  }
  return 0;
}
