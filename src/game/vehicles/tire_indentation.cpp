/*
 * Lays a ribbon under a wheel and later leaves it on the track. A mark starts as a child of its
 * wheel and is held in one of the car's slots; drawing moves it to the ground point, and breaking
 * moves it under the field and empties the slot. A null `wheel` is what marks it as broken, and
 * from then on only Update acts on it, until it is destroyed.
 */
#include "game/vehicles/tire_indentation.h"

#include "engine/physics/physics.h"
#include "engine/scene/prefab.h"
#include "game/shared/global_value.h"
#include "game/shared/optional_manager.h"
#include "game/track/field_manager.h"
#include "game/vehicles/vehicles.h"

#include <cmath>

namespace tr {

namespace {
// Just above the road, so the ribbon does not flicker into it.
constexpr float kLift = 0.02f;
}  // namespace

std::string TireIndentation::TemplatePath(int backgroundType) {
  std::string own = std::string(kFolder) + "_" + std::to_string(backgroundType);
  return Templates::Exists(own) ? own : std::string(kFolder);
}

TireIndentation* TireIndentation::CreateIndentation(int index, WheelCollider* wheel, Vehicles* car) {
  if (!wheel || !car) return nullptr;
  GameObject* go = Templates::Instantiate(*wheel->scene(), TemplatePath(FieldManager::backgroundType()),
                                          wheel->transform()->position(), quat::Identity(), wheel->transform());
  auto* mark = go->GetComponent<TireIndentation>();
  if (!mark) mark = go->AddComponent<TireIndentation>();
  mark->car = Weak<Vehicles>(car);
  mark->wheel = wheel;
  mark->index = index;
  mark->render = go->GetComponentInChildren<TrailRenderer>(true);
  // An index outside the car's slots still yields a working mark, but the car then holds no
  // pointer to it.
  if (index >= 0 && size_t(index) < car->indentationComp.size()) car->indentationComp[size_t(index)] = mark;
  return mark;
}

void TireIndentation::OnDrawIndentation() {
  if (!wheel) return;
  RaycastHit hit;
  // From the wheel's centre as the suspension holds it now.
  Vec3 from;
  Quat q;
  wheel->GetWorldPose(from, q);
  // The ray reaches 0.1 past the tyre, so a wheel of radius 0.35 still marks ground up to 0.45
  // below its centre.
  if (Physics::Raycast(from, vec3::down, wheel->radius + 0.1f, GlobalValue::GroundLayer, hit))
    transform()->SetPosition(hit.point + Vec3(0, kLift, 0));
  else
    OnBreakIndentation();
}

void TireIndentation::OnBreakIndentation() {
  if (!wheel) return;
  wheel = nullptr;
  // The slot is emptied only if it still holds this mark, so a newer mark in the same slot is not
  // lost. The car is held weakly and may already be gone.
  if (Vehicles* v = car.get())
    if (index >= 0 && size_t(index) < v->indentationComp.size() && v->indentationComp[size_t(index)] == this)
      v->indentationComp[size_t(index)] = nullptr;
  const FieldManager* field = IfPresent<FieldManager>(MayLack::InSandbox);
  GameObject* root = field ? field->parentOfField.get() : nullptr;
  transform()->SetParent(root ? root->transform() : nullptr, true);
  if (render) render->emitting = false;
}

void TireIndentation::Update() {
  Vehicles* v = car.get();
  // Breaking comes before destroying, so a car that can still be reached keeps no pointer to the
  // dead mark.
  if (!v || v->gameObject()->destroyed()) {
    OnBreakIndentation();
    scene()->Destroy(gameObject());
    return;
  }
  // The distance counts in both directions along z, and a mark still attached is broken off first.
  if (std::fabs(transform()->position().z - v->posistion().z) > kKeepDistance) {
    if (!broken()) OnBreakIndentation();
    scene()->Destroy(gameObject());
  }
}

}  // namespace tr
