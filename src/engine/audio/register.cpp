/*
 * Enters AudioSource in the component registry under that name.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"

namespace tr {

void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource>("AudioSource"); }

}  // namespace tr
