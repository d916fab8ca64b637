/*
 * Loads the vehicle table and the player's buying progress into static maps, answers what is owned
 * or still to pay, and writes the progress back. LoadVehiclesData has to run before
 * LoadVehiclesStatus, which compares saved records with the table and caps them by it. Records are
 * shared pointers, so changing one held in VehiclesStatus changes what the next SaveCurrencyData
 * writes. A fault in the table throws a data error; a fault in the save file is logged and leaves
 * an empty set of records.
 */
#include "game/vehicles/vehicles_data.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/prefab.h"
#include "game/data/android_file_helper.h"
#include "game/shared/global_value.h"
#include "game/data/json_table.h"

#include <filesystem>
#include <set>
#include <stdexcept>

namespace tr {

namespace {

// A file that exists but could not be read must never be written over by an empty save.
bool g_saveBlocked = false;
// What the last save wrote: a save that would write the same again costs no flush to the disk.
std::string g_lastSaved;
// Until the first write after a load, g_lastSaved says nothing about the file on disk, so
// SaveCurrencyData does not compare with it while this is false.
bool g_hasSaved = false;

// Prices and video counts: well above any the shop asks, and a sum of two never overflows.
constexpr int kMaxPrice = 100'000'000;

// Checked access to one table entry. Paths are relative to the entry and Fail puts base in front,
// so "/param/mass" in entry 3 is reported as "/3/param/mass". Find answers null for an absent key;
// the other readers return a usable value or throw.
struct Reader {
  const JsonTable& table;
  std::string base;  // "/3"

  [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
    ThrowDataError(table.file(), table.text(), base + path, message);
  }
  const Json* Find(const Json& obj, const std::string& key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  const Json& Need(const Json& obj, const std::string& path, const std::string& key) const {
    const Json* v = Find(obj, key);
    if (!v) Fail(path, "required key '" + key + "' is missing");
    return *v;
  }
  int Int(const Json& v, const std::string& path) const {
    if (!v.is_number_integer()) Fail(path, "expected an integer, found " + JsonBrief(v));
    // The unsigned branch compares as uint64_t because 18446744073709551615 read as int64_t would
    // turn into -1 and pass the range test.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT32_MAX)
                               : (v.get<int64_t>() > INT32_MAX || v.get<int64_t>() < INT32_MIN))
      Fail(path, "integer out of range: " + JsonBrief(v));
    return v.get<int>();
  }
  // A number the game would misbehave on (a negative price makes a car free) is a data error.
  int IntIn(const Json& v, const std::string& path, int lo, int hi) const {
    int i = Int(v, path);
    if (i < lo || i > hi)
      Fail(path, std::to_string(i) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return i;
  }
  bool Bool(const Json& v, const std::string& path) const {
    if (!v.is_boolean()) Fail(path, "expected true or false, found " + JsonBrief(v));
    return v.get<bool>();
  }
  std::string Text(const Json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "expected a string, found " + JsonBrief(v));
    return v.get<std::string>();
  }
  const Json& Object(const Json& v, const std::string& path) const {
    if (!v.is_object()) Fail(path, "expected an object, found " + JsonBrief(v));
    return v;
  }
  // Handling values are numbers written as text ("32.5").
  double DecimalText(const Json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "expected a number written as text (as \"2.5\"), found " + JsonBrief(v));
    auto d = ParseDecimalText(v.get<std::string>());
    if (!d) Fail(path, "'" + v.get<std::string>() + "' is not a number");
    return *d;
  }
  int IntText(const Json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "expected an integer written as text (as \"3\"), found " + JsonBrief(v));
    auto i = ParseIntText(v.get<std::string>());
    if (!i) Fail(path, "'" + v.get<std::string>() + "' is not an integer");
    return *i;
  }
};

// Gives at least one field and keeps empty ones: "7,,0" has three, the middle one empty. There is
// no quoting, so a comma inside a name would shift the fields after it.
std::vector<std::string> SplitCommas(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

// --- the ordered map ---------------------------------------------------------------------------

VehiclesData::Ptr VehiclesData::Map::Get(int id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : order_[it->second];
}

// A known id takes over the old record's slot, so the order stays; a new one goes to the end. The
// record must not be null, and its id must not change later, because index_ is keyed by the value
// read here.
void VehiclesData::Map::Put(Ptr r) {
  auto it = index_.find(r->id);
  if (it != index_.end()) {
    order_[it->second] = std::move(r);
    return;
  }
  index_[r->id] = order_.size();
  order_.push_back(std::move(r));
}

// --- the catalogue -----------------------------------------------------------------------------

void VehiclesData::LoadVehiclesData() {
  // A filled dictionary marks a finished load. Everything below is gathered in locals and moved to
  // the statics after the last check, so a table that throws leaves no half-read catalogue.
  if (VehiclesDictionary) return;
  JsonTable table = JsonTable::Load(GlobalValue::VehiclesDataFileName);
  Map dict;
  std::map<int, int> watch;
  std::vector<int> robots, tryable;
  std::set<int> seen;
  std::map<int, Ptr> all;
  bool hasStarter = false;
  for (size_t i = 0; i < table.size(); ++i) {
    const Json& o = table.root()[i];
    Reader rd{table, "/" + std::to_string(i)};
    auto r = std::make_shared<VehiclesData>();
    r->id = rd.IntIn(rd.Need(o, "", "id"), "/id", 0, INT32_MAX);
    if (!seen.insert(r->id).second) rd.Fail("/id", "vehicle id " + std::to_string(r->id) + " is used twice");
    r->name = rd.Text(rd.Need(o, "", "name"), "/name");
    const bool visible = rd.Bool(rd.Need(o, "", "visiable"), "/visiable");
    const bool robot = rd.Bool(rd.Need(o, "", "robotAble"), "/robotAble");
    const bool tryAble = rd.Bool(rd.Need(o, "", "tryAble"), "/tryAble");
    if (const Json* v = rd.Find(o, "justAD")) r->justAD = rd.Bool(*v, "/justAD");
    // Only vehicles with this key get an entry; NeedWatchCount takes a missing one to mean that
    // videos cannot buy the vehicle.
    if (const Json* v = rd.Find(o, "watchCount")) watch[r->id] = rd.IntIn(*v, "/watchCount", 0, kMaxPrice);

    const Json& param = rd.Object(rd.Need(o, "", "param"), "/param");
    auto decimal = [&](const char* key, float& out) {
      if (const Json* v = rd.Find(param, key)) out = float(rd.DecimalText(*v, std::string("/param/") + key));
    };
    auto integer = [&](const char* key, auto& out) {
      // decltype(out + 0) is the field's plain value type, int for mass and float for
      // stuntJumpAccelMax; decltype(out) would be a reference.
      if (const Json* v = rd.Find(param, key)) out = decltype(out + 0)(rd.IntText(*v, std::string("/param/") + key));
    };
    decimal("motorTorque", r->motorTorque);
    decimal("normalMaxSpeed", r->normalMaxSpeed);
    decimal("stuntJumpRate", r->stuntJumpRate);
    decimal("jumpingRoateSpeelDownRate", r->jumpingRoateSpeelDownRate);
    integer("stuntJumpAccelMax", r->stuntJumpAccelMax);
    integer("mass", r->mass);

    const Json& cur = rd.Object(rd.Need(o, "", "currency"), "/currency");
    if (const Json* v = rd.Find(cur, "diamonCount")) r->diamonCount = rd.IntIn(*v, "/currency/diamonCount", 0, kMaxPrice);
    if (const Json* v = rd.Find(cur, "coinCount")) r->coinCount = rd.IntIn(*v, "/currency/coinCount", 0, kMaxPrice);

    if (const Json* s = rd.Find(o, "skill")) {
      const Json& skill = rd.Object(*s, "/skill");
      if (const Json* v = rd.Find(skill, "isMagnetism")) r->isMagnetism = rd.Bool(*v, "/skill/isMagnetism");
      if (const Json* v = rd.Find(skill, "isBounce")) r->isBounce = rd.Bool(*v, "/skill/isBounce");
      if (const Json* v = rd.Find(skill, "isLucky")) {
        r->isLucky = rd.Bool(*v, "/skill/isLucky");
        // Once isLucky is given, even as false, the probability is a required key.
        r->luckBoxProbability =
            rd.IntIn(rd.Need(skill, "/skill", "luckBoxProbability"), "/skill/luckBoxProbability", 0, 100);
      }
      r->description = rd.Text(rd.Need(skill, "/skill", "description"), "/skill/description");
    }

    // An entry that is not shown, raced or tried may lack a template. For the others the fault
    // shows at load and not when a race tries to spawn the vehicle.
    if (visible || robot || tryAble) {
      const std::string path = GlobalValue::VehiclesPrefabFolder + std::to_string(r->id);
      if (!Templates::Exists(path)) rd.Fail("/id", "vehicle " + std::to_string(r->id) + " has no template '" + path + "'");
    }
    all[r->id] = r;
    if (robot) robots.push_back(r->id);
    if (tryAble) tryable.push_back(r->id);
    if (visible) {
      hasStarter = hasStarter || r->id == 0;
      // Put takes the pointer over, so r must not be used after this. The dictionary and `all`
      // share the one object.
      dict.Put(std::move(r));
    }
  }
  if (!hasStarter) ThrowDataError(table.file(), table.text(), "", "no visible vehicle with id 0 (the starter vehicle)");
  VehiclesDictionary = std::move(dict);
  VehiclesWatchCount = std::move(watch);
  robatVehicles = std::move(robots);
  tryableVehicles = std::move(tryable);
  tableRecords = std::move(all);
}

// --- the ownership file ------------------------------------------------------------------------

void VehiclesData::LoadVehiclesStatus() {
  if (VehiclesStatus) return;
  if (!VehiclesDictionary) {
    log::Error("Vehicles hasn't init");
    return;
  }
  const std::string file = GlobalValue::VehiclesCurrencyFileName;
  std::string text;
  try {
    if (!inMemoryOnly) text = AndroidFileHelper::ReadFileOrCreat(file);
    g_saveBlocked = false;
    g_hasSaved = false;
  } catch (const std::exception& e) {
    // Keep the file as it is: saving over it now would lose the player's vehicles.
    log::Error("{} could not be read ({}); vehicle progress will not be saved this run", file, e.what());
    // The text is still empty, so the load goes on to an empty map, and SaveCurrencyData refuses
    // until a later load succeeds in reading the file.
    g_saveBlocked = true;
  }
  Map status;
  // The file is trusted whole or not at all: a cut or scribbled record could read as a lower
  // price or fewer videos, so one bad line sets the whole file aside.
  std::string damage;
  int badLines = 0;
  auto bad = [&](size_t n, const std::string& why) {
    if (badLines++ == 0) damage = "line " + std::to_string(n + 1) + ": " + why;
  };
  // Every record ends with line feeds: a file that does not was cut off in its last line.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
    // Counting this as a bad line makes bad() keep this wording if more lines fail.
    damage = "the last line is cut off";
    ++badLines;
  }
  const std::vector<std::string> lines = AndroidFileHelper::SplitLines(text);
  std::set<int> seen;
  std::vector<int> aboveToday;  // vehicles stored with more to pay or more videos than the table has now
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line == "\r") continue;
    std::vector<std::string> f = SplitCommas(line);
    // The fields are id, name, diamonds, coins and videos watched; the last may be absent and then
    // counts as 0. "4,Name,0,250,2" is vehicle 4 with 250 coins left to pay and 2 videos watched.
    if (f.size() < 4 || f.size() > 5) {
      bad(n, f.size() < 4 ? "fewer than four fields" : "more than five fields");
      continue;
    }
    auto id = ParseIntText(f[0]);
    auto diamonds = ParseIntText(f[2]);
    auto coins = ParseIntText(f[3]);
    std::optional<int> watched = f.size() >= 5 ? ParseIntText(f[4]) : std::optional<int>(0);
    if (!id || !diamonds || !coins || !watched) {
      bad(n, "a number field is not an integer");
      continue;
    }
    if (!seen.insert(*id).second) {
      bad(n, "vehicle " + std::to_string(*id) + " already has a record");
      continue;
    }
    Ptr r = VehiclesDictionary->Get(*id);
    if (!r) continue;  // no longer in the catalogue: dropped at the next save
    // Still to pay and videos watched are never below 0.
    if (*diamonds < 0 || *coins < 0 || *watched < 0) {
      bad(n, "a negative number for vehicle " + std::to_string(*id));
      continue;
    }
    // Above today's price or videos needed is what a newer table with a lower price leaves: the
    // player pays the new price, and videos already watched count up to those now needed.
    auto need = VehiclesWatchCount.find(*id);
    const int maxWatched = need == VehiclesWatchCount.end() ? 0 : need->second;
    if (*diamonds > r->diamonCount || *coins > r->coinCount || *watched > maxWatched) aboveToday.push_back(*id);
    // A copy, because a later line may still prove the file damaged, and the catalogue must then
    // keep the table's prices. With 300 coins in the table, a stored 500 becomes 300 and a stored
    // 120 stays.
    auto loaded = std::make_shared<VehiclesData>(*r);
    loaded->diamonCount = std::min(*diamonds, r->diamonCount);
    loaded->coinCount = std::min(*coins, r->coinCount);
    loaded->watchCount = std::min(*watched, maxWatched);
    status.Put(std::move(loaded));
  }
  if (badLines > 0) {
    std::string aside;
    // With the damaged file moved away, saving stays allowed and the next save writes a new one.
    // If it cannot be moved, saving is blocked so that it is not overwritten.
    if (AndroidFileHelper::SetAside(file, &aside)) {
      log::Warn("{} was damaged ({}{}); kept as {} and replaced by first-run defaults", file, damage,
                badLines > 1 ? ", " + std::to_string(badLines) + " bad lines in all" : "", aside);
    } else {
      log::Error("{} was damaged ({}) and cannot be moved aside; vehicle progress will not be saved this run", file,
                 damage);
      g_saveBlocked = true;
    }
    // An empty map, not an empty optional: the load counts as done and is not repeated.
    VehiclesStatus.emplace();
    return;
  }
  if (!aboveToday.empty()) {
    std::string ids;
    for (int id : aboveToday) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    log::Warn("{}: vehicles {} are stored above today's prices or videos; today's are used", file, ids);
  }
  // Sound: the catalogue records themselves show the remaining prices.
  for (const Ptr& l : status.InOrder()) {
    Ptr r = VehiclesDictionary->Get(l->id);
    r->diamonCount = l->diamonCount;
    r->coinCount = l->coinCount;
    r->watchCount = l->watchCount;
    // The id is already present, so Put swaps the pointer in place and the vector being walked
    // does not grow. It comes last because l refers to the slot being replaced. From here on the
    // status and the catalogue share one object.
    status.Put(r);
  }
  VehiclesStatus = std::move(status);
}

// Both maps have to go together: LoadVehiclesStatus writes remaining prices into the catalogue
// records, so a save read again over them would be capped by those and not by the table's prices.
void VehiclesData::ReLoadVehiclesStatus() {
  g_hasSaved = false;
  VehiclesDictionary.reset();
  VehiclesStatus.reset();
  VehiclesWatchCount.clear();
  robatVehicles.clear();
  tryableVehicles.clear();
  tableRecords.clear();
}

// LoadVehiclesStatus reads these fields back by position, so the order must change in both places
// or in neither.
std::string VehiclesData::SaveLine(const VehiclesData& r) {
  // The name is never read back; commas or line breaks in it would shift the fields after it.
  std::string name = r.name;
  for (char& c : name)
    if (c == ',' || c == '\n' || c == '\r') c = ' ';
  return std::to_string(r.id) + "," + name + "," + std::to_string(r.diamonCount) + "," +
         std::to_string(r.coinCount) + "," + std::to_string(r.watchCount);
}

// Answers false when nothing was loaded, saving is blocked or the write fails, and true also when
// no write was needed.
bool VehiclesData::SaveCurrencyData() {
  if (!VehiclesStatus) return false;
  if (g_saveBlocked) {
    log::Error("{} was not saved: it could not be read at start", GlobalValue::VehiclesCurrencyFileName);
    return false;
  }
  if (inMemoryOnly) return true;
  std::string text;
  for (const Ptr& r : VehiclesStatus->InOrder()) text += SaveLine(*r) + "\n\n";
  const std::string path = AndroidFileHelper::PersistentPath(GlobalValue::VehiclesCurrencyFileName);
  // The existence test has a file deleted during the run written again although the records are
  // unchanged.
  if (g_hasSaved && text == g_lastSaved && std::filesystem::exists(path)) return true;
  if (!AndroidFileHelper::WriteFile(GlobalValue::VehiclesCurrencyFileName, text)) return false;
  g_lastSaved = std::move(text);
  g_hasSaved = true;
  return true;
}

// --- lookups -----------------------------------------------------------------------------------

VehiclesData::Ptr VehiclesData::GetDataById(int id) {
  if (!VehiclesDictionary) {
    log::Error("Vehicles hasn't init");
    return nullptr;
  }
  return VehiclesDictionary->Get(id);
}

VehiclesData::Ptr VehiclesData::GetStatusById(int id) {
  if (!VehiclesStatus) {
    log::Error("Vehicles hasn't init");
    return nullptr;
  }
  return VehiclesStatus->Get(id);
}

VehiclesData::Ptr VehiclesData::GetVehiclesBuyData(int id) {
  if (!VehiclesDictionary || !VehiclesStatus) {
    log::Error("Vehicles hasn't init");
    return nullptr;
  }
  if (Ptr s = VehiclesStatus->Get(id)) return s;
  Ptr d = VehiclesDictionary->Get(id);
  if (!d) {
    log::Debug("error id :{}", id);
    return nullptr;
  }
  // A new record is a copy, so paying it off leaves the catalogue's price alone. Being in the map,
  // it is written by the next save even if nothing has been paid.
  auto r = std::make_shared<VehiclesData>(*d);
  r->watchCount = 0;
  VehiclesStatus->Put(r);
  return r;
}

// May create the map, which LoadVehiclesStatus then takes as loaded, so that load has to run first
// for saved progress to count. An existing record is changed in place, and holders of its pointer
// see the new values.
VehiclesData::Ptr VehiclesData::SetStatus(const VehiclesData& record) {
  if (!VehiclesStatus) VehiclesStatus.emplace();
  Ptr s = VehiclesStatus->Get(record.id);
  if (!s) {
    s = std::make_shared<VehiclesData>(record);
    VehiclesStatus->Put(s);
  }
  s->id = record.id;
  s->diamonCount = record.diamonCount;
  s->coinCount = record.coinCount;
  s->watchCount = record.watchCount;
  s->name = record.name;
  return s;
}

bool VehiclesData::IsOwned(int id) {
  // Vehicle 0 needs no record, so an empty or damaged save still leaves one to drive.
  if (id == 0) return true;
  Ptr s = VehiclesStatus ? VehiclesStatus->Get(id) : nullptr;
  if (!s) return false;
  // Owned when both currencies are paid off or all videos are watched. With 300 coins left it
  // takes a NeedWatchCount of 0; the -100 of a vehicle without a video offer does not match.
  return int64_t(s->diamonCount) + s->coinCount <= 0 || NeedWatchCount(id) == 0;
}

void VehiclesData::RemoveBuyCarFromTryList() {
  // Goes backwards, so an erase shifts only entries already tested.
  for (size_t i = tryableVehicles.size(); i-- > 0;)
    if (IsOwned(tryableVehicles[i])) tryableVehicles.erase(tryableVehicles.begin() + long(i));
}

int VehiclesData::NeedWatchCount(int id) {
  auto it = VehiclesWatchCount.find(id);
  if (it == VehiclesWatchCount.end()) return -100;
  Ptr s = VehiclesStatus ? VehiclesStatus->Get(id) : nullptr;
  // With 5 in the table and 2 watched, 3 are left; without a record the full number is.
  return it->second - (s ? s->watchCount : 0);
}

}  // namespace tr
