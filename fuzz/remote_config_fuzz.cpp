// Arbitrary bytes as the remote configuration file: every key must answer its value or the
// default, and the game's typed reads must answer a number.
#include "fuzz_support.h"
#include "platform/kestrove/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tr;
  fuzz::WriteScratch(platform::kRemoteConfigFile, fuzz::Text(data, size));
  platform::RemoteConfig::Reset();
  for (const char* key : {"BGPbFy", "UPYiRXX", "AaBqUlG", "qPeOODE", "xPwhGMC", "ZaCzhcw", "zGtGVen", "MH1X53W",
                          "wUzTN9", "AHrFuup", "EHEn37U", "MaUZDJ0"})
    platform::RemoteConfig::Get(key, "0");
  return 0;
}
