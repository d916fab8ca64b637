// FieldManager: builds the track of each race from the current record of the track table,
// keeps the z values other parts rely on (start, goal, revive line) and the race pieces, turns a
// car's z into race progress, and tears the track down when the race is over.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/track/field_builder.h"
#include "game/events/race_events.h"

#include <limits>
#include <memory>
#include <vector>

namespace tr {

class FieldDate;

class FieldManager : public Component, public Singleton<FieldManager>, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  static constexpr const char* kTrackKey = "racingTrackId";

  std::unique_ptr<FieldBuilder> builder;
  Weak<GameObject> parentOfField;
  std::vector<Weak<GameObject>> backgroundList;
  std::vector<Weak<GameObject>> PartList;
  float zStart = 0;
  float zGoal = 0;
  float zReborn = 0;
  // The scenery follows the background type: sky, fog and light colours.
  bool applySceneryLook = true;

  // The persisted track id, with its write rule: past the last record it goes back to the
  // fifth from last, so the last five tracks repeat.
  static int racingTrackId();
  static void SetRacingTrackId(int value);
  static int backgroundType();
  static int startAICont();
  // The record of racingTrackId (an id beyond the table is put back in range first); null while
  // the table is empty.
  static const FieldDate* currentRecord();

  void Awake() override;
  void OnGamePrepare();
  void OnGameStart() {}
  void OnGameOver();
  // Progress of a car from the start slot to the goal line, in [0, 1].
  float GetCarProcess(const Vec3& carPos) const;

  static void Reflect(Fields<FieldManager>& f) { f("applySceneryLook", &FieldManager::applySceneryLook); }

 private:
  void ApplySceneryLook(int type);
};

}  // namespace tr
