// AIData: one entry of the opponents' tuning table "AIData.json" (how fast opponents may drive,
// how often they aim at error nodes), keyed by the tuning type a track names.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace tr {

class JsonTable;

class AIData {
 public:
  static constexpr const char* kFileName = "AIData.json";

  float speedLimit = 1;
  float errorNodeCoefficient = 1;
  int id = 0;

  // Tuning type -> entry; empty until loaded, once per process.
  static inline std::optional<std::map<int, AIData>> aiList;

  // Reads the packaged table unless it is loaded already. A malformed table (a value that is not a
  // number held as text, a repeated id) stops with a DataError naming the file and the JSON path,
  // and leaves the list unloaded.
  static void LoadAIData();
  // The same over a table in hand (tests).
  static void LoadAIData(const JsonTable& table);
  // The entry of a tuning type; null when the table is not loaded or lacks it.
  static const AIData* Get(int id);
  static void Unload() { aiList.reset(); }
};

}  // namespace tr
