// VehiclesData: one vehicle of the catalogue, and the static store of them all. The catalogue
// comes from the packaged table "VehiclesData.json" (handling, prices, skills, who may drive it);
// the player's buying progress (price still to pay, videos watched) is kept in the line file
// "VehiclesSave" in the persistent data folder.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tr {

class VehiclesData {
 public:
  int id = 0;
  std::string name;
  float motorTorque = 0;
  float normalMaxSpeed = 0;
  float stuntJumpRate = 0;
  float stuntJumpAccelMax = 0;
  int mass = 0;
  float jumpingRoateSpeelDownRate = 0;
  int luckBoxProbability = 0;
  bool justAD = false;
  // In the catalogue the price; in an ownership record what is still to pay.
  int diamonCount = 0;
  int coinCount = 0;
  std::string description;
  bool isMagnetism = false;
  bool isBounce = false;
  bool isLucky = false;
  int watchCount = 0;  // ownership records: videos watched for this vehicle

  using Ptr = std::shared_ptr<VehiclesData>;
  // Id -> record, remembering the order records were added in.
  class Map {
   public:
    bool Contains(int id) const { return index_.count(id) > 0; }
    Ptr Get(int id) const;
    void Put(Ptr r);
    const std::vector<Ptr>& InOrder() const { return order_; }
    size_t size() const { return order_.size(); }
    void Clear() { order_.clear(); index_.clear(); }

   private:
    std::vector<Ptr> order_;
    std::map<int, size_t> index_;
  };

  // The catalogue (visible entries, table order) and the ownership records; empty optionals
  // until loaded.
  static inline std::optional<Map> VehiclesDictionary;
  static inline std::optional<Map> VehiclesStatus;
  static inline std::map<int, int> VehiclesWatchCount;
  static inline std::vector<int> robatVehicles;
  static inline std::vector<int> tryableVehicles;
  // Every table entry, shown in the shop or not (opponent-only vehicles take their handling here).
  static inline std::map<int, Ptr> tableRecords;

  // Ownership kept in memory only, starting empty, with "VehiclesSave" left untouched (runs that
  // play from a fresh progress without touching the player's).
  static inline bool inMemoryOnly = false;

  // Loads the table once. A malformed table is a DataError naming the file and the fault
  // (missing or mistyped key, repeated id, a vehicle that may be spawned but has no template).
  static void LoadVehiclesData();
  // Loads "VehiclesSave" once (creating an empty file when missing); needs the catalogue.
  // A damaged line is skipped with a warning; the rest loads.
  static void LoadVehiclesStatus();
  // Drops both maps so the next loads read the files again.
  static void ReLoadVehiclesStatus();

  static Ptr GetDataById(int id);
  static Ptr GetStatusById(int id);
  // The ownership record, made from the catalogue record when there is none yet.
  static Ptr GetVehiclesBuyData(int id);
  static Ptr SetStatus(const VehiclesData& record);
  static bool SaveCurrencyData();
  static void RemoveBuyCarFromTryList();
  // Videos still needed to own the vehicle; -100 when it cannot be had for videos.
  static int NeedWatchCount(int id);
  // The ownership rule (VehiclesManager::HasCarBuy answers this).
  static bool IsOwned(int id);

  // One line of "VehiclesSave" for a record (without the line feeds).
  static std::string SaveLine(const VehiclesData& r);
};

}  // namespace tr
