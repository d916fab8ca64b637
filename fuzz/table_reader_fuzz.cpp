// Feeds arbitrary bytes to the table reader and to every table's own loader: every outcome must be
// a loaded table or a DataError.
#include "engine/core/data_error.h"
#include "fuzz_support.h"
#include "game/ai/ai_data.h"
#include "game/data/json_table.h"
#include "game/progression/develop_manager.h"
#include "game/progression/lucky_box.h"
#include "game/progression/mission.h"
#include "game/track/field_date.h"
#include "game/vehicles/vehicles_data.h"

namespace {

using namespace tr;

// Reads every key through every accessor, as a careless record type might.
void ReadAll(const JsonTable& table) {
  table.ForEach([](const TableRecord& r) {
    for (const auto& item : r.json().items()) {
      const std::string& key = item.key();
      r.Int(key);
      r.Bool(key, false);
      r.Double(key, 0.0);
      r.Text(key);
      try {
        r.DecimalText(key);
      } catch (const DataError&) {
      }
      try {
        r.IntText(key, 0);
      } catch (const DataError&) {
      }
    }
    try {
      r.Int("id");  // a required key that is often missing
    } catch (const DataError&) {
    }
  });
}

template <class F>
void Quietly(F&& load) {
  try {
    load();
  } catch (const DataError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::Text(data, size);
  try {
    JsonTable table = JsonTable::Parse("fuzz.json", text);
    ReadAll(table);
    // The same text as each of the game's tables.
    Quietly([&] { AIData::LoadAIData(table); });
    Quietly([&] { LuckyBoxData::Load(table); });
    Quietly([&] { MissionData::Load(table); });
    Quietly([&] { MissionLibrary::Load(table); });
    Quietly([&] { DevelopManager::LoadTables(table); });
  } catch (const DataError&) {
  }
  Quietly([&] {
    FieldDate::Unload();
    FieldDate::LoadFromText("FieldData.json", text);
  });
  // The catalogue reads its packaged file itself.
  static const bool assets = [] {
    std::filesystem::create_directories(fuzz::ScratchFolder() + "/assets/data");
    paths::SetAssets(fuzz::ScratchFolder() + "/assets");
    return true;
  }();
  (void)assets;
  fuzz::WriteScratch("assets/data/VehiclesData.json", text);
  Quietly([&] {
    VehiclesData::ReLoadVehiclesStatus();
    VehiclesData::LoadVehiclesData();
  });
  return 0;
}
