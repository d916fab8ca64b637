/*
 * Instantiates the scenery of one track from templates that the constructor has already loaded and
 * indexed by the last part of their path. Pieces are chained: the end of each is the position of
 * the next, and the end of the last is the kind of position that CreateGoalZone and
 * CreateBackground take. Race pieces and background tiles are also registered with
 * RenderHideManager, which must therefore be present; the start and goal zones are not.
 */
#include "game/track/field_builder.h"

#include "engine/scene/prefab.h"
#include "game/shared/global_value.h"
#include "game/track/field_date.h"
#include "game/track/field_manager.h"
#include "game/track/render_hide_manager.h"
#include "game/track/start_point.h"

#include <cmath>

namespace tr {

namespace {
std::string LastSegment(const std::string& path) { return path.substr(path.rfind('/') + 1); }
}  // namespace

void DestroyAtOnce(Scene& scene, GameObject* go) {
  if (!go || go->destroyed()) return;
  // Deleting during a walk would take objects away from under the loop that is visiting them.
  if (!scene.walking()) {
    scene.DestroyImmediate(go);
    return;
  }
  go->SetActive(false);
  scene.Destroy(go);
}

FieldBuilder::FieldBuilder(FieldManager* mgr) : fieldMgr(mgr) {
  for (const std::string& p : Templates::ListFolder(kRacePartFolder)) {
    // The result is dropped on purpose: loading here makes a damaged template fail now and not
    // halfway through laying a track.
    Templates::Get(p);
    racePartDic[LastSegment(p)] = p;
  }
  for (const std::string& p : Templates::ListFolder(kBackgroundFolder)) {
    Templates::Get(p);
    backgroundDic[LastSegment(p)] = p;
  }
  Templates::Get(startZone);
  Templates::Get(goalZone);
}

Scene& FieldBuilder::scene() const { return *fieldMgr->scene(); }

float FieldBuilder::TileLength(int backgroundType) {
  // Indexed by type - 1; a type outside 1 to 7 falls back to the default length.
  static const float lengths[] = {180, 180, 180, 180, 180, 278.3f, 278.3f};
  if (backgroundType < 1 || backgroundType > 7) return RaceBackgroundLength;
  return lengths[backgroundType - 1];
}

float FieldBuilder::CreateStartingZone(Transform* parent) {
  const Vec3 at(0, 0, -GlobalValue::StartZoneLength);
  GameObject* zone = Templates::Instantiate(scene(), startZone, at, quat::Identity(), parent);
  for (StartPoint* p : zone->GetComponentsInChildren<StartPoint>(true))
    if (p->isPlayer) return p->position().z;
  return at.z;
}

// Clears the list but does not destroy the objects it referred to. Without a current record an
// empty parent is still created and the end stays at the origin.
Vec3 FieldBuilder::CreateRacingTrackZone(Transform* parent, std::vector<Weak<GameObject>>& partList,
                                         float& rebornStart) {
  partList.clear();
  GameObject* root = scene().CreateObject("RacingTrackParent", parent);
  rebornStart = 0;
  Vec3 end(0);
  const FieldDate* record = fieldMgr->currentRecord();
  if (!record) return end;
  std::vector<std::string> names = record->GetFieldNumber();
  for (size_t k = 0; k < names.size(); ++k) {
    end = CreateNextRacingZone(names[k], end, root->transform(), partList);
    // The index counts from 0, so this is the end of the third piece: with pieces 10 long, z 30. A
    // track of fewer pieces leaves rebornStart at 0.
    if (k == size_t(GlobalValue::rebornDistance)) rebornStart = end.z;
  }
  return end;
}

Vec3 FieldBuilder::CreateNextRacingZone(const std::string& name, const Vec3& position, Transform* parent,
                                        std::vector<Weak<GameObject>>& partList) {
  auto it = racePartDic.find(name);
  // Names come from the track table, so an unknown one is reported as an error in that data file.
  if (it == racePartDic.end())
    throw DataError(GlobalValue::FieldDataFileName, "", 0, 0, "no race piece named '" + name + "'");
  GameObject* piece = Templates::Instantiate(scene(), it->second, position, quat::Identity(), parent);
  Require<RenderHideManager>().AddRenderHideCompTo(piece);
  partList.emplace_back(piece);
  // The marker lets a piece set its own length and shift the next piece sideways or in height;
  // without one the next piece starts at the default offset.
  if (Transform* e = piece->transform()->Find("EndPoint")) return e->position();
  return piece->transform()->position() + GlobalValue::RacePartDefaultEndPoint;
}

float FieldBuilder::CreateGoalZone(const Vec3& endPosition, Transform* parent) {
  // A track ending at z 100 puts the zone at 125, which is also the answer when the template has
  // no "GoalLine".
  const Vec3 at = endPosition + Vec3(0, 0, GlobalValue::StartZoneLength);
  GameObject* zone = Templates::Instantiate(scene(), goalZone, at, quat::Identity(), parent);
  if (Transform* line = zone->transform()->Find("GoalLine")) return line->position().z;
  return at.z;
}

std::vector<Weak<GameObject>> FieldBuilder::CreateBackground(Transform* parent, const Vec3& endPosition) {
  std::vector<Weak<GameObject>> tiles;
  const int type = fieldMgr->backgroundType();
  auto it = backgroundDic.find(std::to_string(type));
  // A type without a template yields no tiles, and no parent object is created for it.
  if (it == backgroundDic.end()) return tiles;
  GameObject* root = scene().CreateObject("BackGroundParent", parent);
  const float L = TileLength(type);
  // The loop includes n, so n + 1 tiles are laid. With length 180 and an end at 500, the quotient
  // rounds up to 3 and n is 4: five tiles, the last starting at 720, so scenery continues past the
  // goal.
  const int n = int(std::ceil(endPosition.z / L)) + 1;
  for (int i = 0; i <= n; ++i) {
    GameObject* tile = Templates::Instantiate(scene(), it->second, Vec3(0, 0, L * float(i)), quat::Identity(),
                                              root->transform());
    Require<RenderHideManager>().AddRenderHideCompTo(tile);
    tiles.emplace_back(tile);
  }
  return tiles;
}

}  // namespace tr
