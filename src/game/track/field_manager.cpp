/*
 * Builds and removes the track in step with the race events. Awake loads the record table and
 * checks its names against the builder's templates, so a name without one shows up there and not
 * while a track is being built. On Prepared the start gives zStart, the pieces give an end point,
 * and the goal zone made from that point gives zGoal. Progress is measured between those two
 * values until Over destroys the field root and voids them. The track id lives in Prefs, and the
 * static accessors look up their record through it.
 */
#include "game/track/field_manager.h"

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/storage/prefs.h"
#include "game/track/field_date.h"
#include "game/flow/game_manager.h"
#include "game/ui/gaming_panel.h"
#include "game/track/start_point.h"
#include "game/tutorial/skidlark_guide_manager.h"

#include <algorithm>
#include <limits>
#include <set>

namespace tr {

// --- the persisted track id --------------------------------------------------------------------

int FieldManager::racingTrackId() {
  if (!Prefs::HasKey(kTrackKey)) Prefs::SetInt(kTrackKey, 0);
  return Prefs::GetInt(kTrackKey);
}

// With 20 records, 19 is stored as it is and 20 becomes 15. A table shorter than five makes n - 5
// negative; the final max turns that, or a negative argument, into 0.
void FieldManager::SetRacingTrackId(int value) {
  const int n = int(FieldDate::FieldList.size());
  if (value >= n) value = n - 5;
  Prefs::SetInt(kTrackKey, std::max(0, value));
}

// The pointer leads straight into FieldList, so it holds only while that vector is left unchanged.
const FieldDate* FieldManager::currentRecord() {
  if (FieldDate::FieldList.empty()) return nullptr;
  int id = racingTrackId();
  if (id < 0 || id >= int(FieldDate::FieldList.size())) {
    // A stored id from a longer table (or a damaged one): bring it back in range.
    SetRacingTrackId(id);
    id = racingTrackId();
  }
  return &FieldDate::FieldList[size_t(id)];
}

int FieldManager::backgroundType() {
  const FieldDate* d = FieldDate::loaded() ? currentRecord() : nullptr;
  return d ? d->backgroundType : 1;
}

// Without a record the answer is 1, not the 4 that a FieldDate starts with.
int FieldManager::startAICont() {
  const FieldDate* d = FieldDate::loaded() ? currentRecord() : nullptr;
  return d ? d->startAICont : 1;
}

// --- life --------------------------------------------------------------------------------------

void FieldManager::Awake() {
  FieldDate::LoadFieldDate();
  if (!builder) builder = std::make_unique<FieldBuilder>(this);
  std::set<std::string> pieces;
  for (auto& [name, path] : builder->racePartDic) pieces.insert(name);
  std::set<int> backgrounds;
  // Only names made wholly of digits count as types: "3" gives 3, "3b" is passed over. An empty
  // name has no non-digit either, hence the separate test before stoi, which throws on it.
  for (auto& [name, path] : builder->backgroundDic)
    if (name.find_first_not_of("0123456789") == std::string::npos && !name.empty()) backgrounds.insert(std::stoi(name));
  FieldDate::CheckTemplates(pieces, backgrounds);
}

void FieldManager::OnGamePrepare() {
  if (!parentOfField) {
    GameObject* root = scene()->CreateObject("FieldParent", transform());
    root->transform()->SetPosition(Vec3(0));
    root->transform()->SetRotation(quat::Identity());
    parentOfField = root;
  }
  Transform* root = parentOfField->transform();
  Vec3 end(0);
  if (RookieGuideManager::isClear()) {
    zStart = builder->CreateStartingZone(root);
    end = builder->CreateRacingTrackZone(root, PartList, zReborn);
  } else {
    PartList.clear();
    end = Require<SkidlarkGuideManager>().OnGudieCreateField(root, PartList);
    // The tutorial field has its own start slot: progress counts from there.
    if (GameObject* f = PartList.empty() ? nullptr : PartList.back().get()) {
      zStart = f->transform()->position().z;
      // Start markers hide their own objects on waking, so the search has to include inactive
      // ones. Without a player marker the last part's own z stays in zStart.
      for (StartPoint* p : f->GetComponentsInChildren<StartPoint>(true))
        if (p->isPlayer) {
          zStart = p->position().z;
          break;
        }
    }
  }
  zGoal = builder->CreateGoalZone(end, root);
  if (backgroundList.empty()) backgroundList = builder->CreateBackground(root, end);
  if (applySceneryLook) ApplySceneryLook(backgroundType());
  if (auto* hud = GamingPanel::Get()) hud->SetLevel(GameManager::level());
}

void FieldManager::OnGameOver() {
  if (GameObject* root = parentOfField.get()) DestroyAtOnce(*scene(), root);
  parentOfField = Weak<GameObject>();
  backgroundList.clear();
  zStart = -std::numeric_limits<float>::infinity();
  zGoal = -std::numeric_limits<float>::infinity();
}

float FieldManager::GetCarProcess(const Vec3& carPos) const {
  const float span = zGoal - zStart;
  // After OnGameOver both ends are minus infinity and the span is NaN; the negated test catches
  // that as well as zero and negative spans. With start 10 and goal 210, a car at 60 gives 50 /
  // 200 = 0.25.
  if (!(span > 0)) return 0;
  return std::clamp((carPos.z - zStart) / span, 0.0f, 1.0f);
}

// --- scenery look ------------------------------------------------------------------------------

void FieldManager::ApplySceneryLook(int type) {
  struct Look {
    Color skyTop, skyBottom, fog, ambient;
    float fogStart, fogEnd;
  };
  static const Look looks[] = {
      // 1 meadow, 2 desert, 3 snow, 4 city, 5 autumn, 6 seaside, 7 dusk canyon
      {{0.33f, 0.58f, 0.95f, 1}, {0.80f, 0.90f, 1.00f, 1}, {0.80f, 0.90f, 1.00f, 1}, {0.44f, 0.46f, 0.52f, 1}, 120, 420},
      {{0.40f, 0.62f, 0.90f, 1}, {0.98f, 0.88f, 0.70f, 1}, {0.96f, 0.86f, 0.68f, 1}, {0.52f, 0.46f, 0.40f, 1}, 110, 400},
      {{0.55f, 0.70f, 0.90f, 1}, {0.92f, 0.95f, 1.00f, 1}, {0.90f, 0.94f, 1.00f, 1}, {0.55f, 0.58f, 0.66f, 1}, 90, 360},
      {{0.30f, 0.45f, 0.75f, 1}, {0.78f, 0.80f, 0.88f, 1}, {0.75f, 0.78f, 0.86f, 1}, {0.45f, 0.45f, 0.50f, 1}, 110, 400},
      {{0.45f, 0.55f, 0.85f, 1}, {0.98f, 0.82f, 0.62f, 1}, {0.95f, 0.80f, 0.62f, 1}, {0.50f, 0.44f, 0.40f, 1}, 110, 400},
      {{0.20f, 0.55f, 0.95f, 1}, {0.75f, 0.92f, 1.00f, 1}, {0.75f, 0.90f, 1.00f, 1}, {0.46f, 0.50f, 0.55f, 1}, 130, 450},
      {{0.25f, 0.18f, 0.45f, 1}, {0.98f, 0.55f, 0.35f, 1}, {0.90f, 0.52f, 0.38f, 1}, {0.46f, 0.36f, 0.40f, 1}, 100, 380},
  };
  // Types outside the table take the nearest row: 0 uses the first, 9 the seventh.
  const Look& l = looks[std::clamp(type, 1, 7) - 1];
  RenderSettings::fog = true;
  RenderSettings::fogColor = l.fog;
  RenderSettings::fogStartDistance = l.fogStart;
  RenderSettings::fogEndDistance = l.fogEnd;
  RenderSettings::ambientLight = l.ambient;
  for (Camera* c : Camera::allCameras()) {
    if (!c->gameObject()->CompareTag("MainCamera")) continue;
    c->clearFlags = CameraClearFlags::Sky;
    c->skyTopColor = l.skyTop;
    c->skyBottomColor = l.skyBottom;
  }
}

void FieldManager::ListenToRace(RaceEvents& ev) {
  // A manager that is not the singleton's instance stays out of the events, so one race does not
  // build two tracks.
  if (Instance != this) return;
  ev.On<race::Prepared>(Listener::Field, this, [this](const race::Prepared&) { OnGamePrepare(); });
  ev.On<race::Started>(Listener::Field, this, [this](const race::Started&) { OnGameStart(); });
  ev.On<race::Over>(Listener::Field, this, [this](const race::Over&) { OnGameOver(); });
}

}  // namespace tr
