// FieldBuilder: holds the track templates (race pieces, start and goal zones, background tiles)
// and lays them out along z for FieldManager.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

#include <map>
#include <string>
#include <vector>

namespace tr {

class FieldManager;

// Removes a tree at once: deleted now when no component walk is under way, else (a phase called
// from a component's Update) switched off now, so physics and lookups no longer see it, and
// deleted at the end of the frame.
void DestroyAtOnce(Scene& scene, GameObject* go);

class FieldBuilder {
 public:
  static constexpr const char* kRacePartFolder = "Prefabs/Field/RacePart";
  static constexpr const char* kBackgroundFolder = "Prefabs/Field/BackGround";
  static constexpr const char* kStartZone = "Prefabs/Field/StartZone";
  static constexpr const char* kGoalZone = "Prefabs/Field/GoalZone";
  static constexpr float RaceBackgroundLength = 180;

  // Loads every template; a damaged one stops with a DataError.
  explicit FieldBuilder(FieldManager* mgr);

  FieldManager* fieldMgr;
  // Template name -> resource path.
  std::map<std::string, std::string> backgroundDic;
  std::map<std::string, std::string> racePartDic;
  std::string startZone = kStartZone;
  std::string goalZone = kGoalZone;

  // Places the start zone; answers z of the player's slot (the zone's z when it has none).
  float CreateStartingZone(Transform* parent);
  // Lays the drawn pieces of the current track; answers the end of the last one.
  Vec3 CreateRacingTrackZone(Transform* parent, std::vector<Weak<GameObject>>& partList, float& rebornStart);
  // One piece at `position`; answers where the next one begins.
  Vec3 CreateNextRacingZone(const std::string& name, const Vec3& position, Transform* parent,
                            std::vector<Weak<GameObject>>& partList);
  // The goal zone 25 beyond `endPosition`; answers z of its goal line.
  float CreateGoalZone(const Vec3& endPosition, Transform* parent);
  // Background tiles from z 0 to beyond `endPosition`.
  std::vector<Weak<GameObject>> CreateBackground(Transform* parent, const Vec3& endPosition);

  // Spacing of the tiles of a background type (1..7).
  static float TileLength(int backgroundType);

 private:
  Scene& scene() const;
};

}  // namespace tr
