// Arbitrary bytes as the feedback service's answer: a result or a DataError.
#include "engine/core/data_error.h"
#include "fuzz_support.h"
#include "game/rating/feedback_upload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    tr::FeedbackUpload::ParseAnswer(tr::fuzz::Text(data, size));
  } catch (const tr::DataError&) {
  }
  return 0;
}
