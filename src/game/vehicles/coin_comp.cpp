/*
 * Turns a coin while frames are drawn and, once a magnet is near enough, slides it there in a
 * coroutine that being picked up cuts short.
 */
#include "game/vehicles/coin_comp.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/drawable.h"
#include "game/vehicles/magnet_comp.h"

namespace tr {

void CoinComp::OnGetThis() {
  pull_.Stop();
  pull_.Reset();
  if (auto* c = gameObject()->GetComponent<Collider>()) c->SetEnabled(false);
  hasPick = true;
}

void CoinComp::Update() {
  // The spin is only seen: its sphere is the same sphere at any turn.
  if (Drawable::drawing) transform()->Rotate(vec3::up, kSpinRate * Time::deltaTime(), Space::Self);
  if (hasPick || pull_.IsRunning()) return;
  MagnetComp* m = MagnetComp::Instance;
  // Only z counts, so a coin already behind the magnet gives a negative difference and qualifies
  // too.
  if (m && z() - m->transform()->position().z < kPullReach) pull_ = StartCoroutine(Pull());
}

Routine CoinComp::Pull() {
  const Vec3 from = transform()->position();
  float timer = 0;
  while (timer < kPullTime) {
    MagnetComp* m = MagnetComp::Instance;
    if (!m || hasPick) break;
    timer += Time::deltaTime();
    // The start is fixed but the end is read anew each frame, so the coin homes in on a moving
    // magnet.
    transform()->SetPosition(v3::Lerp(from, m->transform()->position(), timer / kPullTime));
    co_await NextFrame();
  }
  pull_.Reset();
}

}  // namespace tr
