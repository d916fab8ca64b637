// The content that the game's own code draws or plays: the sprite atlas (assets/ui/Sprites), the
// vehicle pictures (assets/ui/Vehicles) and the sounds (assets/audio). tools/content/check.py runs it beside the Python
// generators and compares what it writes with the committed files.
#include "engine/audio/register.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/prefs.h"
#include "engine/ui/register.h"
#include "engine/ui/sprites.h"
#include "game/flow/game_scene.h"
#include "game/media/audio_clips.h"
#include "game/register.h"
#include "game/ui/sprite_art.h"
#include "vehicle_pictures.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A scratch persistent folder, so loading the vehicle templates never touches a player's progress.
class ScratchData {
 public:
  ScratchData() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array rather than a
    // literal. On failure it returns null and path_ stays empty, which main tests before using the
    // folder.
    char pattern[] = "/tmp/bake_content.XXXXXX";
    if (const char* d = mkdtemp(pattern)) path_ = d;
  }
  ~ScratchData() {
    // The error_code overload keeps a failed removal from throwing out of the destructor. The
    // empty check skips a folder that was never made.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the content made by the game's own code into the given folders."};
  std::string atlas, pictures, sounds;
  app.add_option("--sprite-atlas", atlas, "draw the sprite set into DIR (sprites.png, sprites.json)")
      ->option_text("DIR");
  app.add_option("--sounds", sounds, "make every sound of the game into DIR (<name>.wav)")->option_text("DIR");
  app.add_option("--vehicle-pictures", pictures, "draw every vehicle's garage picture into DIR (needs a display)")
      ->option_text("DIR");
  // The macro returns from main by itself for --help and for arguments that do not parse.
  CLI11_PARSE(app, argc, argv);
  // Exit code 2 means that no output was asked for; 1 means that making one failed.
  if (atlas.empty() && pictures.empty() && sounds.empty()) {
    std::fprintf(stderr, "bake_content: nothing to make: give --sprite-atlas DIR, --sounds DIR and/or "
                         "--vehicle-pictures DIR\n");
    return 2;
  }
  if (!atlas.empty()) {
    std::string error;
    if (!tr::ui::WriteSpriteAtlas(tr::ui::PackSpriteSet(tr::DrawSpriteSet()), atlas, &error)) {
      std::fprintf(stderr, "bake_content: %s\n", error.c_str());
      return 1;
    }
  }
  if (!sounds.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(sounds, ec);
    // Walks pointers to the two name lists, so neither list is copied. The first failed write ends
    // the program and leaves the sounds already written in the folder.
    for (const auto* names : {&tr::GameBgmClipNames(), &tr::GameSoundClipNames()})
      for (const std::string& name : *names) {
        tr::AudioClipRef clip = tr::MakeGameAudioClip(name);
        std::string error;
        if (!tr::WriteWav(tr::BakedSoundFile(sounds, name), clip->data(), clip->channels(), clip->frequency(), &error)) {
          std::fprintf(stderr, "bake_content: %s\n", error.c_str());
          return 1;
        }
      }
  }
  if (!pictures.empty()) {
    // Declared before the store, so it is destroyed after it: the store is gone by the time its
    // folder is deleted.
    ScratchData scratch;
    if (scratch.path().empty()) {
      std::fprintf(stderr, "bake_content: cannot make a scratch folder in /tmp\n");
      return 1;
    }
    // The path must be set before OpenInPersistentData, or the store would not open in the scratch
    // folder. Prefs then gets a raw pointer, while the store stays owned by this block.
    tr::paths::SetPersistentData(scratch.path());
    auto store = tr::KeyValueStore::OpenInPersistentData();
    tr::Prefs::Use(store.get());
    tr::RegisterRenderComponents();
    tr::RegisterPhysicsComponents();
    tr::RegisterUiComponents();
    tr::RegisterAudioComponents();
    tr::RegisterGameComponents();
    tr::RegisterRaceComponents();
    tr::InstallPhysics();
    const int code = tr::content::WriteVehiclePictures(pictures);
    // Detaches Prefs before the store dies at the end of the block. It comes ahead of the test of
    // code so that a failed run detaches too.
    tr::Prefs::Use(nullptr);
    if (code != 0) return code;
  }
  return 0;
}
