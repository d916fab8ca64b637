// Arbitrary bytes as the cross-promotion library's card file, as its answer of video cards and as
// the remote layout of the card page: every outcome must be cards, no cards, or a DataError.
#include "engine/core/data_error.h"
#include "fuzz_support.h"
#include "game/promo/video_cards.h"
#include "game/promo/video_manager.h"
#include "platform/recommend/sqcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tr;
  namespace cv5 = org::quillsystem::recommend::cloudv5;
  std::string text = fuzz::Text(data, size);
  fuzz::WriteScratch(cv5::SqcardCloudV5::kDataFile, text);
  cv5::SqcardCloudV5::getSqcardEnable();
  cv5::SqcardCloudV5::getPlayerIntervalTimes();
  cv5::SqcardCloudV5::GetSqCardLabel();
  std::string answer = cv5::SqcardCloudV5::getSqcardInfo(nullptr, "", "");
  for (const std::string& t : {text, answer}) {
    try {
      VideoManager::ParseCards(t);
    } catch (const DataError&) {
    }
  }
  try {
    VideoCanvasController::ParseLayout(text);
  } catch (const DataError&) {
  }
  return 0;
}
