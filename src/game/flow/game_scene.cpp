#include "game/flow/game_scene.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/register.h"
#include "game/flow/game_manager.h"
#include "game/events/race_events.h"
#include "game/media/effect_manager.h"
#include "game/media/effect_register.h"
#include "game/promo/video_manager.h"
#include "game/register.h"
#include "game/track/register.h"
#include "game/vehicles/camera_move.h"
#include "game/vehicles/coin_comp.h"
#include "game/vehicles/lucky_car_comp.h"
#include "game/vehicles/magnet_comp.h"
#include "game/vehicles/register.h"
#include "game/vehicles/tire_indentation.h"
#include "game/vehicles/vehicles_manager.h"

namespace tr {

namespace {
constexpr const char* kSceneTemplate = kGameSceneTemplate;
}  // namespace

void RegisterRaceComponents() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();  // the scene carries the game canvas
  RegisterGameComponents();
  RegisterEffectComponents();
  RegisterVehicleComponents();
  RegisterTrackComponents();
  ComponentRegistry::Register<VehiclesManager>("VehiclesManager");
  ComponentRegistry::Register<CameraMove>("CameraMove");
  ComponentRegistry::Register<TireIndentation>("TireIndentation");
  ComponentRegistry::Register<CoinComp>("CoinComp");
  ComponentRegistry::Register<MagnetComp>("MagnetComp");
  ComponentRegistry::Register<LuckyCarComp>("LuckyCarComp");
  static bool resetInstalled = false;
  if (!resetInstalled) {
    SceneManager::AddStaticsReset([] {
      MagnetComp::Instance = nullptr;
      GameManager::ResetStatics();
    });
    resetInstalled = true;
  }
}

GameObject* BuildGameScene(Scene& scene) {
  if (!PhysicsWorld::Of(scene)) scene.AddSystem(std::make_unique<PhysicsWorld>(scene));
  RaceEvents& events = RaceEvents::Of(scene);
  SetVehicleLayerCollisions();
  GameObject* root = Templates::Instantiate(scene, kSceneTemplate);
  // Every manager the race tells is here, or the scene does not load; so are the ones the race
  // does not tell and the game still reaches (the effects: only the sandboxes race without them).
  events.RequireAll(kSceneTemplate);
  RequireManagers<EffectManager>(kSceneTemplate);
  GameManager::Instance->cameraComp = scene.FindObjectOfType<CameraMove>(true);
  // The shop's video cards play only from the cache, and nothing else asks for the card list:
  // ask now, so the promoted videos are downloaded (and old ones swept) before the shop opens.
  VideoManager::GetVideo();
  return root;
}

void RegisterGameScene() {
  RegisterRaceComponents();
  SceneManager::Register(1, {"Game", [] { Templates::Get(kSceneTemplate); }, [](Scene& s) { BuildGameScene(s); }});
}

}  // namespace tr
