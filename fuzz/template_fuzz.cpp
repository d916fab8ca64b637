// Builds arbitrary bytes as a template (a prefab, a scene or a panel layout) with every component
// type of the game registered and the committed templates to include: every outcome must be an
// instance or a DataError, with nothing half-built left in the scene.
#include "engine/audio/register.h"
#include "engine/core/data_error.h"
#include "engine/core/paths.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/ui/register.h"
#include "fuzz_support.h"
#include "game/flow/game_scene.h"
#include "game/register.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tr;
  static const bool registered = [] {
    paths::SetAssets(TR_SOURCE_ASSETS);
    RegisterRenderComponents();
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
    RegisterGameComponents();
    RegisterRaceComponents();
    return true;
  }();
  (void)registered;
  auto file = std::make_shared<TemplateFile>();
  file->resourcePath = "Prefabs/Fuzz";
  file->file = "fuzz.json";
  file->text = fuzz::Text(data, size);
  Scene scene(1, "fuzz");
  try {
    file->root = ParseJson(file->text, file->file);
    if (!file->root.is_object()) return 0;
    Templates::Build(scene, file, file->root, "", nullptr);
  } catch (const DataError&) {
    if (scene.ObjectCount() != 0) std::abort();  // a failed build must leave nothing behind
  }
  return 0;
}
