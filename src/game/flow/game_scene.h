// The game scene (scene 1): every race manager, the follow camera, light and sky and the
// interface, built from the template "Scenes/Game". The scene holds the game only: the headless
// harness (game/harness) adds its race loop and built-in driver to it when a run asks for them.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace tr {

// The template the game scene is built from.
inline constexpr const char* kGameSceneTemplate = "Scenes/Game";

// Registers the components of the race (track, vehicles' helpers) and scene 1.
void RegisterGameScene();
// The components only (tests build the scene template themselves).
void RegisterRaceComponents();
// Fills `scene` with the game scene's template and ties the managers together.
GameObject* BuildGameScene(Scene& scene);

}  // namespace tr
