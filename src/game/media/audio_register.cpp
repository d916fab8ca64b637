/*
 * Sets up audio in one call: the engine's audio components, the game's clips, then the two
 * component types.
 */
#include "game/media/audio_register.h"

#include "engine/audio/register.h"
#include "game/media/audio_clips.h"
#include "game/media/audio_manager.h"

namespace tr {

void RegisterGameAudio() {
  RegisterAudioComponents();
  RegisterGameAudioClips();
  ComponentRegistry::Register<AudioManager>("AudioManager");
  ComponentRegistry::Register<AudioPlayer>("AudioPlayer");
}

}  // namespace tr
