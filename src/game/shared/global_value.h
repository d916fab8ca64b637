// Constants shared by the whole game: track geometry, handling angles, tags, physics layer masks,
// and the names of data files and resource folders.
#pragma once
#include "engine/core/math.h"
#include "game/shared/physics_layers.h"

namespace tr {

struct GlobalValue {
  // Drivable band: a vehicle with abs(x) above BorderAbs is off the track.
  static constexpr float BorderAbs = 10;
  static constexpr float RightBorder = 10;
  static constexpr float LeftBorder = -10;
  // The start zone sits at z = -StartZoneLength, the goal zone this far past the last piece.
  static constexpr float StartZoneLength = 25;
  // Largest steering yaw target and largest heading that still earns drive and landing boosts.
  static constexpr float turnSideMaxAngle = 45;
  // Spin rate factor at take-off (degrees per second, up to twice this).
  static constexpr float stuntJumpAngle = 270;
  // Largest tilt from vertical at which the drive assist still helps.
  static constexpr float jumpDownAccelAngle = 40;
  // A contact within this angle of the roof direction means lying turned over.
  static constexpr float turnOverAngleMax = 60;
  // In the air: sideways velocity step per unit of steering change (capped at five times this).
  static constexpr float sideAddForce = 5;
  static constexpr float sideMoveSpeedMax = 10;
  static constexpr float accelEffectTime = 1;
  static constexpr int dailyMissionCount = 3;
  // Index of the track piece whose end is the revive line.
  static constexpr int rebornDistance = 2;

  // Offset from a track piece to its end when the piece has no end marker.
  static inline const Vec3 RacePartDefaultEndPoint{0, 0, 10};
  // Sideways drag, in reference pixels: dead zone and full steering.
  static inline const float turningMinDistance = 10;
  static inline const float turningMaxDistance = 400;
  // Fastest yaw change on the ground, degrees per second of game time (3.75 a frame at 60
  // frames a second): a per-frame step turned half as fast at 30 frames.
  static inline const float turningSpeed = 225.0f;
  // Seconds after a landing boost in which releasing the finger does not slow the vehicle.
  static inline const float jumpDownAccelTime = 0.3f;
  // Seconds a vehicle must lie turned over before it counts as turned over.
  static inline const float turnOverCheckTime = 0.1f;

  // Tags set on scene objects.
  static constexpr const char* CoinTag = "Gold";
  static constexpr const char* DiamonTag = "Diamon";
  static constexpr const char* GoalTag = "Goal";
  static constexpr const char* AccelBorderTag = "AccelBorder";
  static constexpr const char* LuckyBoxTag = "LuckyBox";
  static constexpr const char* WallTag = "Wall";

  // Physics layer masks (game/shared/physics_layers.json): road and jump ramps; the track adds the
  // catch floors; the walls.
  static constexpr int GroundLayer = physics_layers::kGroundMask;
  static constexpr int TrackLayer = physics_layers::kTrackMask;
  static constexpr int JumpBorderLayer = physics_layers::kJumpBorderMask;
  static constexpr int WallLayer = physics_layers::kWallMask;
  // The layer (a number, not a mask) of every vehicle's solid parts. Vehicles pass through each
  // other: the opponents bunch up ahead of the player by design, and being thrown over by one
  // from behind after a boost is no part of the game.
  static constexpr int VehicleLayerNumber = physics_layers::kVehicle;
  // The layer of every vehicle's air and roof probe (a trigger box). The probe is asked about the
  // track by queries; as a trigger it only has to meet the pickups, so the game scene keeps it
  // from meeting the track, the walls and the vehicles, which is most of a race's trigger work.
  static constexpr int ProbeLayerNumber = physics_layers::kProbe;

  // Packaged tables and the persistent ownership file.
  static constexpr const char* VehiclesDataFileName = "VehiclesData.json";
  static constexpr const char* VehiclesCurrencyFileName = "VehiclesSave";
  static constexpr const char* FieldDataFileName = "FieldData.json";
  static constexpr const char* AIDataFileName = "AIData.json";
  static constexpr const char* MissionDataFileName = "MissionData.json";
  static constexpr const char* MissionLibraryFileName = "MissionLibrary.json";
  static constexpr const char* LuckyBoxDataFileName = "LuckyBoxData.json";
  static constexpr const char* DevelopDataFileName = "DevelopData.json";
  // Vehicle n's template is this folder followed by n.
  static constexpr const char* VehiclesPrefabFolder = "Prefabs/Vehicles/";
};

static_assert(GlobalValue::GroundLayer == 2560 && GlobalValue::TrackLayer == 35328 &&
              GlobalValue::JumpBorderLayer == 2048 && GlobalValue::WallLayer == 8192);

}  // namespace tr
