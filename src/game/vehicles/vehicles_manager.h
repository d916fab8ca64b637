// VehiclesManager: creates and removes every vehicle of a race and owns the player's vehicle
// choice. Places the player and the starting opponents on the grid, fills the field beyond the
// goal with finished opponents, revives the player after a crash, and carries out the garage
// operations (select, buy, watch videos towards a vehicle, try one for a race).
#pragma once
#include "engine/core/math.h"
#include "engine/render/ui_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/sdk/ibridge.h"
#include "game/vehicles/vehicles_data.h"
#include "game/events/race_events.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tr {

class Vehicles;

class VehiclesManager : public Component, public Singleton<VehiclesManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr float kOpponentDrawDistance = 150;

  Weak<GameObject> carParent;
  RoutineHandle creatingFinishCar;
  RoutineHandle creatingStartCars;
  bool isTryingCar = false;
  int tryingId = -1;
  int canTryCarId = -1;
  // Skill icons (bounce, magnet, lucky) and vehicle pictures by id, drawn when the manager is made.
  std::array<std::shared_ptr<const Image>, 3> skillIconImg;
  std::map<int, std::shared_ptr<const Image>> tryCarImg;
  // Told about every player's vehicle as it is made (the built-in driver hooks in here).
  std::function<void(Vehicles*)> onPlayerCreated;
  // Off, opponents get no driver (tests that place and move them by hand).
  bool driveOpponents = true;

  // The vehicle the player's car is built from: the one on trial, else the selected one.
  int usingCar() const;

  void Awake() override;
  void Start() override;

  // --- race phases ----------------------------------------------------------------------------
  void CreateVehlesBeforeGameStart();
  void OnGameStart() { SetRadomCarToTry(); }
  void OnGameEnd();
  void OnGameOver();
  void CreateAllCarInGoal(int count);

  // --- revive ---------------------------------------------------------------------------------
  void ADtoRebornPlayer(Action show, Action after, Action close);
  void RebornPlayer();

  // --- garage ---------------------------------------------------------------------------------
  void OnSelectCar(int carId);
  void OnBuyCar(int carId, bool fromCarbage);
  void WatchADToBuy(int id, Action show, Action after);
  void OnTryCar(const std::string& trigger, int id, Action show, Action after);
  bool HasCarBuy(int id) const { return VehiclesData::IsOwned(id); }
  bool CanBuyCar(int id) const;
  bool CanTryCar(int id) const;
  bool HasNewCarCanBuy() const;
  VehiclesData::Ptr GetTryCarMsg() const;
  std::shared_ptr<const Image> GetSkillImg(const VehiclesData& record) const;
  int GetNeedADCount(int id) const { return VehiclesData::NeedWatchCount(id); }
  bool IsJustAD(int id) const;
  void SetRadomCarToTry();

  // --- spawning -------------------------------------------------------------------------------
  struct StartPoints {
    bool found = false;
    Vec3 player{0};
    std::vector<Vec3> opponents;
  };
  // Start markers of the start zone, frontmost first: the rearmost is the player's (at x 0), the
  // frontmost startAICont others are the opponents'.
  StartPoints GetStartPoint() const;
  Vehicles* _CreateVehicles(int id, const Vec3& position, bool isPlayer);
  // Copies the catalogue's handling of vehicle `id` into its controller and adds its skills, as
  // every vehicle of a race gets them (the sandboxes' too).
  static void SetUpFromCatalogue(Vehicles& v, int id, bool isPlayer = true);
  Vehicles* CreateVehiclesAsPlayer(const Vec3& position);
  Vehicles* CreateVehiclesAsRobot(const Vec3& position);
  // The largest side of a vehicle's probe box.
  static float GetInterval(const Vehicles& v);
  // Every vehicle of the race but the player's.
  std::vector<Vehicles*> Opponents() const;

  // The vehicle's picture drawn by the renderer
  // (build/tools/content/bake_content --vehicle-pictures assets/ui/Vehicles).
  static std::string PicturePath(int id);
  // A flat side view of a vehicle template, when its picture is missing.
  static std::shared_ptr<const Image> DrawVehiclePicture(int id, int width = 256, int height = 128);

 private:
  Routine CreateStartOpponents(std::vector<Vec3> points);
  Routine CreateFinishCars(int count);
  Transform* CarParent();
  void ReplacePlayerAtStart();
};

}  // namespace tr
