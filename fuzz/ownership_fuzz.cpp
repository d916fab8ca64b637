// Arbitrary bytes as the ownership file "VehiclesSave" over the committed catalogue: every load
// must end with the starter vehicle owned, whatever the file held.
#include "engine/core/paths.h"
#include "fuzz_support.h"
#include "game/shared/global_value.h"
#include "game/vehicles/vehicles_data.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tr;
  static const bool assets = [] {
    paths::SetAssets(TR_SOURCE_ASSETS);
    fuzz::ScratchFolder();
    return true;
  }();
  (void)assets;
  fuzz::WriteScratch(GlobalValue::VehiclesCurrencyFileName, fuzz::Text(data, size));
  VehiclesData::ReLoadVehiclesStatus();
  VehiclesData::LoadVehiclesData();
  VehiclesData::LoadVehiclesStatus();
  for (int id = -1; id < 20; ++id) VehiclesData::IsOwned(id);
  if (!VehiclesData::IsOwned(0)) std::abort();
  return 0;
}
