// Arbitrary bytes as a downloaded picture: an image or an error text, never a crash or an
// allocation the header alone asks for.
#include "fuzz_support.h"
#include "game/promo/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = tr::fuzz::WriteScratch("picture", tr::fuzz::Text(data, size));
  std::string error;
  tr::LoadPictureFile("file://" + path, &error);
  return 0;
}
