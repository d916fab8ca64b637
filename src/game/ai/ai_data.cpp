/*
 * Reads the opponents' tuning table into a map by id and answers lookups from it.
 */
#include "game/ai/ai_data.h"

#include "game/data/json_table.h"

namespace tr {

void AIData::LoadAIData() {
  if (aiList) return;
  LoadAIData(JsonTable::Load(kFileName));
}

void AIData::LoadAIData(const JsonTable& table) {
  // Filled aside and moved in only when complete, so a record that fails leaves aiList as it was.
  std::map<int, AIData> list;
  table.ForEach([&](const TableRecord& r) {
    AIData d;
    d.id = r.IntText("id");
    d.speedLimit = float(r.DecimalText("speedLimit"));
    d.errorNodeCoefficient = float(r.DecimalText("errorNodeCoefficient"));
    // Zero is refused as well as negative values.
    if (d.speedLimit <= 0) r.Fail("speedLimit", "an opponent's speed factor must be above 0");
    if (!list.emplace(d.id, d).second) r.Fail("id", "tuning type " + std::to_string(d.id) + " is given twice");
  });
  aiList = std::move(list);
}

const AIData* AIData::Get(int id) {
  if (!aiList) return nullptr;
  auto it = aiList->find(id);
  return it == aiList->end() ? nullptr : &it->second;
}

}  // namespace tr
