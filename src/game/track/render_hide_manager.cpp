/*
 * Start launches a coroutine that runs CheckAll after each wait, over a list of weakly held
 * drawables with their own cut-off distances. AddRenderHideCompTo fills the list and the end of a
 * race empties it, so parts must be added again for the next one.
 */
#include "game/track/render_hide_manager.h"

#include "game/vehicles/player.h"

namespace tr {

void RenderHideManager::Awake() { Instance = this; }

void RenderHideManager::Start() { StartCoroutine(CheckLoop()); }

void RenderHideManager::OnDestroy() {
  // A newer manager may have taken over Instance; destroying the older one must not clear it.
  if (Instance == this) Instance = nullptr;
}

Routine RenderHideManager::CheckLoop() {
  while (true) {
    co_await WaitSeconds(kCheckInterval);
    CheckAll();
  }
}

void RenderHideManager::AddRenderHideCompTo(GameObject* obj, float customDistance) {
  if (!obj) return;
  const float d = customDistance >= 0 ? customDistance : defaultDistance;
  for (Drawable* c : obj->GetComponentsInChildren<Drawable>(false))
    if (c->enabled()) components.push_back({Weak<Drawable>(c), d});
}

void RenderHideManager::CheckAll() {
  if (!Drawable::drawing) return;
  if (Player* p = Player::GetPlayer()) target = Weak<GameObject>(p->gameObject());
  GameObject* t = target.get();
  Vec3 at = t ? t->transform()->position() : Vec3(0);
  auto flatten = [&](Vec3 v) {
    if (ignoreXDefault) v.x = 0;
    if (ignoreYDefault) v.y = 0;
    if (ignoreZDefault) v.z = 0;
    return v;
  };
  at = flatten(at);
  for (_css& r : components) {
    Drawable* c = r.c.get();
    if (!c) continue;
    // Without a target everything is shown. With y ignored, a target at (0, 5, 0) and a part at
    // (3, 50, 4) are 5 apart, not about 45.
    bool show = !t || glm::distance(at, flatten(c->transform()->position())) < r.distanc_fix;
    c->rendererEnabled = show;
  }
}

void RenderHideManager::ListenToRace(RaceEvents& ev) {
  if (ev.Listens(RaceEvent::Prepared, Listener::RenderHide)) return;
  ev.On<race::Prepared>(Listener::RenderHide, this, [this](const race::Prepared&) { OnGamePrepare(); });
  ev.On<race::Started>(Listener::RenderHide, this, [this](const race::Started&) { OnGameStart(); });
  ev.On<race::Over>(Listener::RenderHide, this, [this](const race::Over&) { OnGameOver(); });
}

}  // namespace tr
