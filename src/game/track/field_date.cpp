/*
 * Reads the track table into the shared FieldList and draws the sequence of pieces for a track.
 * LoadFromText checks each record through Reader, whose errors carry the JSON path of the bad
 * value, and turns the weights into running totals that GetFieldNumber later searches. The file
 * name and text are kept after loading so that CheckTemplates can point to a place in the table as
 * well; it has records to check only once a load has succeeded.
 */
#include "game/track/field_date.h"

#include "engine/core/data_error.h"
#include "engine/core/random.h"
#include "game/shared/global_value.h"
#include "game/data/json_table.h"

namespace tr {

std::vector<FieldDate> FieldDate::FieldList;

namespace {

// Reads the values of one record. It refers to the table without owning it, so it must not outlive
// it. `base` is the path of the record: with "/3" a bad length is reported at "/3/length".
struct Reader {
  const JsonTable& table;
  std::string base;
  // Does not return, which is what lets the checks below carry on without an else branch.
  [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
    ThrowDataError(table.file(), table.text(), base + path, message);
  }
  const Json& Need(const Json& o, const std::string& key) const {
    // A record that is not an object has no keys to find, so it too fails here as missing the key.
    auto it = o.find(key);
    if (it == o.end()) Fail("", "required key '" + key + "' is missing");
    return *it;
  }
  int Int(const Json& v, const std::string& path) const {
    // The unsigned test comes first because a value above the signed 64-bit range would wrap when
    // read as int64_t and could pass the limits. 3000000000 is refused, and so is 4.0, which is
    // not stored as an integer.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX)) ||
        v.get<int64_t>() > INT32_MAX || v.get<int64_t>() < INT32_MIN)
      Fail(path, "expected an integer, found " + JsonBrief(v));
    return v.get<int>();
  }
  const Json& Array(const Json& v, const std::string& path) const {
    if (!v.is_array()) Fail(path, "expected an array, found " + JsonBrief(v));
    return v;
  }
  std::vector<std::string> Names(const Json& v, const std::string& path) const {
    std::vector<std::string> out;
    // Array runs in the loop condition, before the first element is touched, so a value of another
    // kind fails with a clear message.
    for (size_t i = 0; i < Array(v, path).size(); ++i) {
      if (!v[i].is_string()) Fail(path + "/" + std::to_string(i), "expected a piece name, found " + JsonBrief(v[i]));
      out.push_back(v[i].get<std::string>());
    }
    return out;
  }
  std::vector<int> Ints(const Json& v, const std::string& path) const {
    std::vector<int> out;
    for (size_t i = 0; i < Array(v, path).size(); ++i) out.push_back(Int(v[i], path + "/" + std::to_string(i)));
    return out;
  }
};

}  // namespace

void FieldDate::LoadFieldDate() {
  if (loaded_) return;
  JsonTable table = JsonTable::Load(GlobalValue::FieldDataFileName);
  LoadFromText(table.file(), table.text());
}

// Does not look at loaded_, so calling it again replaces the records, unlike LoadFieldDate, which
// returns early once they are loaded.
void FieldDate::LoadFromText(const std::string& file, const std::string& text) {
  JsonTable table = JsonTable::Parse(file, text);
  // Filled aside and moved into FieldList at the end, so an error in a later record leaves the
  // earlier list untouched.
  std::vector<FieldDate> list;
  for (size_t i = 0; i < table.size(); ++i) {
    const Json& o = table.root()[i];
    Reader rd{table, "/" + std::to_string(i)};
    FieldDate d;
    d.length = rd.Int(rd.Need(o, "length"), "/length");
    if (d.length < 0) rd.Fail("/length", "a track cannot have a negative number of pieces");
    d.prefabNameArray = rd.Names(rd.Need(o, "prefabNameArray"), "/prefabNameArray");
    std::vector<int> weights = rd.Ints(rd.Need(o, "prefabWeightArray"), "/prefabWeightArray");
    int sum = 0;
    for (size_t k = 0; k < d.prefabNameArray.size(); ++k) {
      // A name without a weight gets 0 and is never drawn, though partOrder may still place it.
      // Weights beyond the last name are ignored.
      int w = k < weights.size() ? weights[k] : 0;
      if (w < 0) rd.Fail("/prefabWeightArray/" + std::to_string(k), "a weight cannot be negative");
      // Stores the total so far, not the weight: {3, 0, 2} becomes {3, 3, 5} with a weightTotal of
      // 5.
      sum += w;
      d.prefabWeightArray.push_back(sum);
    }
    d.weightTotal = sum;
    d.rankReward = rd.Ints(rd.Need(o, "rankReward"), "/rankReward");
    d.partOrder = rd.Names(rd.Need(o, "partOrder"), "/partOrder");
    d.aiType = rd.Int(rd.Need(o, "ai"), "/ai");
    d.aiCount = rd.Int(rd.Need(o, "aiCount"), "/aiCount");
    d.backgroundType = rd.Int(rd.Need(o, "background"), "/background");
    if (d.backgroundType < 1 || d.backgroundType > 7) rd.Fail("/background", "background type must be 1 to 7");
    auto it = o.find("startAICont");
    // This key is optional, unlike the ones above; 4 is used when it is missing.
    d.startAICont = it == o.end() ? 4 : rd.Int(*it, "/startAICont");
    list.push_back(std::move(d));
  }
  FieldList = std::move(list);
  file_ = table.file();
  text_ = table.text();
  loaded_ = true;
}

void FieldDate::Unload() {
  FieldList.clear();
  // Clearing the flag makes the next LoadFieldDate read the table again.
  loaded_ = false;
}

void FieldDate::CheckTemplates(const std::set<std::string>& pieces, const std::set<int>& backgrounds) {
  for (size_t i = 0; i < FieldList.size(); ++i) {
    const FieldDate& d = FieldList[i];
    const std::string base = "/" + std::to_string(i);
    auto check = [&](const std::vector<std::string>& names, const std::string& key) {
      for (size_t k = 0; k < names.size(); ++k) {
        // "-1" marks a slot to be drawn, so it is accepted in partOrder alone; among the drawable
        // names it would be looked up like any other.
        if (key == "/partOrder" && names[k] == "-1") continue;
        if (!pieces.count(names[k]))
          ThrowDataError(file_, text_, base + key + "/" + std::to_string(k),
                         "no race piece named '" + names[k] + "' under Prefabs/Field/RacePart/");
      }
    };
    check(d.prefabNameArray, "/prefabNameArray");
    check(d.partOrder, "/partOrder");
    if (!backgrounds.count(d.backgroundType))
      ThrowDataError(file_, text_, base + "/background",
                     "no background template 'Prefabs/Field/BackGround/" + std::to_string(d.backgroundType) + "'");
  }
}

std::vector<std::string> FieldDate::GetFieldNumber() const {
  std::vector<std::string> names;
  // A total of 0 gives an empty list even if partOrder names pieces, because a free slot would
  // have nothing to draw and the loop could not finish. Otherwise each pass adds one name, so `i`
  // is also the position on the track.
  for (size_t i = 0; names.size() < size_t(length) && weightTotal > 0; ++i) {
    // Positions past the end of partOrder are drawn as well, so it may be shorter than the track.
    if (i < partOrder.size() && partOrder[i] != "-1") {
      names.push_back(partOrder[i]);
      continue;
    }
    int r = Random::Range(0, weightTotal);
    // The first total above the draw wins. With {3, 3, 5}, draws 0 to 2 take piece 0 and draws 3
    // and 4 take piece 2; piece 1 repeats the total before it and so is never reached.
    for (size_t k = 0; k < prefabWeightArray.size(); ++k)
      if (prefabWeightArray[k] > r) {
        names.push_back(prefabNameArray[k]);
        break;
      }
  }
  return names;
}

}  // namespace tr
