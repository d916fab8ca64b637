// FieldDate: one record of the track table "FieldData.json" (which pieces a track is drawn from,
// fixed pieces by position, rewards, opponents, background), and the static list of all records.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tr {

class FieldDate {
 public:
  // Every record in file order; empty until loaded (once per process). Defined in the source
  // file: a vector of the class cannot be made inside the class, where the class is incomplete.
  static std::vector<FieldDate> FieldList;

  int length = 0;
  int startAICont = 4;
  std::vector<std::string> prefabNameArray;
  std::vector<std::string> partOrder;
  // Running sums of the weights, one per name.
  std::vector<int> prefabWeightArray;
  int weightTotal = 0;
  int aiType = 0;
  int aiCount = 0;
  int backgroundType = 1;
  std::vector<int> rankReward;

  // Loads the table unless it is loaded. A malformed table stops with a DataError naming the
  // file and the JSON path of the fault; the list is then left unloaded.
  static void LoadFieldDate();
  static bool loaded() { return loaded_; }
  // Loads from text in hand (tests); `file` names it in errors.
  static void LoadFromText(const std::string& file, const std::string& text);
  static void Unload();
  // Every piece name and background type must have a template: a DataError naming the first
  // that has none.
  static void CheckTemplates(const std::set<std::string>& pieces, const std::set<int>& backgrounds);

  // The piece names of one race: fixed ones from partOrder, the rest drawn by weight.
  std::vector<std::string> GetFieldNumber() const;

 private:
  static inline bool loaded_ = false;
  static inline std::string file_, text_;
};

}  // namespace tr
